#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Calendar/CalendarStore.h"
#include "Solvane/Motion/AnimatedValue.h"
#include "Solvane/Welcome/CopyFeedback.h"
#include "Solvane/Welcome/OnboardingTexts.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <array>
#include <functional>

namespace morvelle {

namespace platform {
class Clipboard;
class UrlOpener;
class UserDefaults;
}  // namespace platform

// What the welcome tour's pages need of the rest of the system.
struct OnboardingServices {
    Runtime* runtime = nullptr;
    platform::UserDefaults* defaults = nullptr;
    platform::Clipboard* clipboard = nullptr;
    platform::UrlOpener* urlOpener = nullptr;
    // The calendar authorisation status is read from here.
    platform::CalendarStore* calendarStore = nullptr;
    // Asks for calendar access when it was never decided; answers whether it is held.
    std::function<void(std::function<void(bool granted)>)> ensureCalendarAccess;
    // The briefings folder's path now (no trailing slash).
    std::function<QString()> folderPath;
    // Where the calendar settings the tour points to live on this desktop: the calendars' folder.
    std::function<QString()> calendarsFolder;

    // The process's own: shared runtime, defaults, clipboard, opener and calendar gateway.
    static OnboardingServices standard();
};

// The state of the welcome tour's view and every decision it shows: the step machine, the
// connect step's path and tab, the prompt for the current folder, the done page's texts and the
// calendar card. The view (OnboardingView.qml) lays out and binds; the window controller shows
// and closes the window. Main thread only.
class OnboardingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tour's window controller.")

public:
    enum class AIPath { haveBrief, needBrief };
    Q_ENUM(AIPath)
    enum class CalendarAction { none, openSettings, connect };
    Q_ENUM(CalendarAction)

private:
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    // The page shown for the step (0 intro, 1 connect, 2 done) and the one the transition removes
    // (-1: none); transition runs from 0 to 1 along the tour's spring on every step change.
    Q_PROPERTY(int page READ page NOTIFY stepChanged)
    Q_PROPERTY(int leavingPage READ leavingPage NOTIFY stepChanged)
    Q_PROPERTY(morvelle::AnimatedValue* transition READ transition CONSTANT)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY stepChanged)
    Q_PROPERTY(bool skippedAI READ skippedAI NOTIFY skippedAIChanged)

    // 0 haveBrief, 1 needBrief.
    Q_PROPERTY(int pathIndex READ pathIndex NOTIFY pathChanged)
    Q_PROPERTY(int briefTab READ briefTab NOTIFY pathChanged)
    Q_PROPERTY(bool showsBriefTabs READ showsBriefTabs NOTIFY pathChanged)
    Q_PROPERTY(QString pathExplanation READ pathExplanation NOTIFY pathChanged)
    Q_PROPERTY(QString currentPrompt READ currentPrompt NOTIFY promptChanged)
    // What the prompt box holds, for screen readers.
    Q_PROPERTY(QString promptName READ promptName NOTIFY pathChanged)
    Q_PROPERTY(morvelle::CopyFeedback* copyFeedback READ copyFeedback CONSTANT)

    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY skippedAIChanged)
    Q_PROPERTY(QVariantList doneBullets READ doneBullets NOTIFY skippedAIChanged)

    Q_PROPERTY(int calStatus READ calStatus NOTIFY calStatusChanged)
    Q_PROPERTY(bool calDenied READ calDenied NOTIFY calStatusChanged)
    Q_PROPERTY(QString calendarTitle READ calendarTitle NOTIFY calStatusChanged)
    Q_PROPERTY(QString calendarText READ calendarText NOTIFY calStatusChanged)
    // Whether the card ends in a button (calendarButtonTitle), not the green check mark.
    Q_PROPERTY(bool showsCalendarButton READ showsCalendarButton NOTIFY calStatusChanged)
    Q_PROPERTY(QString calendarButtonTitle READ calendarButtonTitle NOTIFY calStatusChanged)

    // The fixed texts.
    Q_PROPERTY(QString introTitle READ introTitle CONSTANT)
    Q_PROPERTY(QString introText READ introText CONSTANT)
    Q_PROPERTY(QVariantList introBullets READ introBullets CONSTANT)
    Q_PROPERTY(QString connectTitle READ connectTitle CONSTANT)
    Q_PROPERTY(QString connectText READ connectText CONSTANT)
    Q_PROPERTY(QString haveBriefTitle READ haveBriefTitle CONSTANT)
    Q_PROPERTY(QString needBriefTitle READ needBriefTitle CONSTANT)
    Q_PROPERTY(QString morningTabTitle READ morningTabTitle CONSTANT)
    Q_PROPERTY(QString eveningTabTitle READ eveningTabTitle CONSTANT)
    Q_PROPERTY(QString connectAITitle READ connectAITitle CONSTANT)
    Q_PROPERTY(QString skipAITitle READ skipAITitle CONSTANT)
    Q_PROPERTY(QString footerNextTitle READ footerNextTitle CONSTANT)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
    Q_PROPERTY(QString finishTitle READ finishTitle CONSTANT)
    Q_PROPERTY(QString calendarEmoji READ calendarEmoji CONSTANT)
    Q_PROPERTY(QString calendarHint READ calendarHint CONSTANT)
    Q_PROPERTY(QString addAccountTitle READ addAccountTitle CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    // The step dots for screen readers: "Step 2 of 3".
    Q_PROPERTY(QString stepDescription READ stepDescription NOTIFY stepChanged)

public:
    // The fixed texts, for the view.
    static QString introTitle() { return onboardingtexts::introTitle; }
    static QString introText() { return onboardingtexts::introText; }
    static QString connectTitle() { return onboardingtexts::connectTitle; }
    static QString connectText() { return onboardingtexts::connectText; }
    static QString haveBriefTitle() { return onboardingtexts::haveBriefTitle; }
    static QString needBriefTitle() { return onboardingtexts::needBriefTitle; }
    static QString morningTabTitle() { return onboardingtexts::morningTabTitle; }
    static QString eveningTabTitle() { return onboardingtexts::eveningTabTitle; }
    static QString connectAITitle() { return onboardingtexts::connectAITitle; }
    static QString skipAITitle() { return onboardingtexts::skipAITitle; }
    static QString footerNextTitle() { return onboardingtexts::footerNextTitle; }
    static QString backTitle() { return onboardingtexts::backTitle; }
    static QString finishTitle() { return onboardingtexts::finishTitle; }
    static QString calendarEmoji() { return onboardingtexts::calendarEmoji; }
    static QString calendarHint() { return onboardingtexts::calendarHint; }
    static QString addAccountTitle() { return onboardingtexts::addAccountTitle; }
    static QString closeTitle() { return onboardingtexts::closeTitle; }
    static QString windowTitle() { return onboardingtexts::windowTitle; }

    struct Bullet {
        QString emoji;
        QString text;
    };
    static const std::array<Bullet, 4>& introBulletList();
    static const std::array<Bullet, 4>& skippedBulletList();
    static const std::array<Bullet, 3>& connectedBulletList();

    // The page a step shows: 0 the intro, 1 the connect step, any other the done page.
    static int pageFor(int step);
    // Step dot i: 26 wide on the current step, else 16; filled up to the current step.
    static double dotWidthFor(int index, int step);
    static bool dotFilledFor(int index, int step);
    // Horizontal shift (in page widths) and opacity of a page, the transition at progress t:
    // the new page comes in from the trailing edge fading in, the old one leaves toward the
    // leading edge fading out, whatever the direction of the move.
    Q_INVOKABLE static double pageShift(int page, int shownPage, int leavingPage, double progress);
    Q_INVOKABLE static double pageOpacity(int page, int shownPage, int leavingPage, double progress);

    explicit OnboardingState(OnboardingServices services = OnboardingServices::standard(), QObject* parent = nullptr);
    ~OnboardingState() override;

    // Closes the tour's window; set by the window controller.
    std::function<void()> closeWindow;
    // Brings the application in front of the others; set by the window controller.
    std::function<void()> activate;
    // Moves the window with the pointer after a press on the background; set by the controller.
    std::function<void()> moveWindow;

    int step() const { return m_step; }
    int page() const { return pageFor(m_step); }
    int leavingPage() const { return m_leavingPage; }
    AnimatedValue* transition() { return &m_transition; }
    bool showsBack() const { return m_step >= 1; }
    bool skippedAI() const { return m_skippedAI; }
    QString stepDescription() const { return QStringLiteral("Step %1 of 3").arg(page() + 1); }
    // The animated width (points) and fill (0 white 0.12, 1 accentSoft) of step dot i.
    Q_INVOKABLE morvelle::AnimatedValue* dotWidth(int index);
    Q_INVOKABLE morvelle::AnimatedValue* dotFill(int index);

    AIPath path() const { return m_path; }
    int pathIndex() const { return m_path == AIPath::haveBrief ? 0 : 1; }
    int briefTab() const { return m_briefTab; }
    bool showsBriefTabs() const { return m_path == AIPath::needBrief; }
    QString pathExplanation() const;
    // Built anew on every read, for the folder set at that moment.
    QString currentPrompt() const;
    QString copyTitle() const;
    QString promptName() const;
    CopyFeedback* copyFeedback() { return &m_copyFeedback; }

    QString doneTitle() const {
        return m_skippedAI ? onboardingtexts::skippedDoneTitle : onboardingtexts::connectedDoneTitle;
    }
    QVariantList doneBullets() const;
    QVariantList introBullets() const;

    int calStatus() const { return static_cast<int>(m_calStatus); }
    bool calDenied() const;
    QString calendarTitle() const;
    QString calendarText() const;
    CalendarAction calendarAction() const;
    bool showsCalendarButton() const { return calendarAction() != CalendarAction::none; }
    QString calendarButtonTitle() const;

    // Intro: "Connect your AI" and "Set up later in Settings".
    Q_INVOKABLE void connectAI();
    Q_INVOKABLE void skipAI();
    // The footer's forward button and every "Back".
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // "Start using Morvelle": records the finished tour, then closes the window.
    Q_INVOKABLE void finish();
    // The close button (and Escape): closes the window and changes nothing else.
    Q_INVOKABLE void close();
    // Return: the page's prominent button.
    Q_INVOKABLE void defaultAction();
    // A press on the tour's background, where no control took it.
    Q_INVOKABLE void backgroundPressed() {
        if (moveWindow) moveWindow();
    }

    void selectPath(AIPath path);
    // The path pill at this index (0 haveBrief, 1 needBrief).
    Q_INVOKABLE void choosePath(int index) { selectPath(index == 0 ? AIPath::haveBrief : AIPath::needBrief); }
    Q_INVOKABLE void selectBriefTab(int tab);
    // Copies the prompt for the folder of this moment.
    Q_INVOKABLE void copyPrompt();

    // "Open Settings" or "Connect", decided when pressed.
    Q_INVOKABLE void calendarButtonPressed();
    Q_INVOKABLE void addAccount();
    // The window came on screen: the calendar card re-reads the status when it shows.
    void windowDidShow();

    // Where a system-settings address leads here: the calendars' folder, for both panes.
    QUrl settingsTarget(const QString& address) const;

signals:
    void stepChanged();
    void skippedAIChanged();
    void pathChanged();
    void promptChanged();
    void calStatusChanged();

private:
    void setStep(int step);
    void setSkippedAI(bool skipped);
    void refreshCalendarStatus();
    void openSettingsPane(const QString& address);
    void updateCopyTitle();

    OnboardingServices m_services;
    int m_step = 0;
    int m_leavingPage = -1;
    bool m_skippedAI = false;
    AIPath m_path = AIPath::haveBrief;
    int m_briefTab = 0;
    platform::CalendarAuthorizationStatus m_calStatus = platform::CalendarAuthorizationStatus::NotDetermined;
    CopyFeedback m_copyFeedback;
    AnimatedValue m_transition;
    std::array<std::unique_ptr<AnimatedValue>, 3> m_dotWidths;
    std::array<std::unique_ptr<AnimatedValue>, 3> m_dotFills;
};

}  // namespace morvelle
