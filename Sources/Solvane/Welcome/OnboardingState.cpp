/*
 * Runs the welcome tour as a step machine and derives from a few fields what the view shows. The
 * intro and footer actions go through setStep(), which starts the page transition and the dot
 * animations before it announces the change. The path and tab choices decide the prompt, its name
 * and the copy label together. The calendar card follows a cached authorisation status, re-read
 * when the done page appears and after an access request. Of the services, the runtime and the
 * clipboard must be set, as the constructor dereferences them; the others are tested before use.
 */
#include "Solvane/Welcome/OnboardingState.h"

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/UrlOpener.h"
#include "PlatformCore/Defaults/Settings.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Welcome/OB.h"
#include "Solvane/Welcome/Onboarding.h"

#include <QDir>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace morvelle {

using namespace onboardingtexts;
using platform::CalendarAuthorizationStatus;

namespace {

constexpr int kIntroPage = 0;
constexpr int kConnectPage = 1;
constexpr int kDonePage = 2;

// Takes a bullet array of whatever length and makes maps of it, because QML cannot read the fields
// of the plain Bullet struct.
template <size_t N>
QVariantList toList(const std::array<OnboardingState::Bullet, N>& bullets) {
    QVariantList list;
    for (const OnboardingState::Bullet& b : bullets)
        list.append(QVariantMap{{QStringLiteral("emoji"), b.emoji}, {QStringLiteral("text"), b.text}});
    return list;
}

}  // namespace

OnboardingServices OnboardingServices::standard() {
    OnboardingServices s;
    s.runtime = &Runtime::shared();
    s.defaults = &platform::UserDefaults::standard();
    s.clipboard = &platform::Clipboard::shared();
    s.urlOpener = &platform::UrlOpener::shared();
    s.calendarStore = &CalendarFallback::shared().store();
    s.ensureCalendarAccess = [](std::function<void(bool)> done) {
        CalendarFallback::shared().ensureAccess(std::move(done));
    };
    // A function instead of a stored path, so each prompt asks for the folder again.
    s.folderPath = [] { return FolderBriefingProvider::currentDirectory(); };
    s.calendarsFolder = [] { return platform::VdirCalendarStore::rootFolder(); };
    return s;
}

const std::array<OnboardingState::Bullet, 4>& OnboardingState::introBulletList() {
    static const std::array<Bullet, 4> bullets{{
        {QStringLiteral("\U0001F5B1\uFE0F"), QStringLiteral("Hover the notch to open it, move away to close it.")},
        {QStringLiteral("\U0001F449"), QStringLiteral("Swipe an item RIGHT to flag it as a priority.")},
        {QStringLiteral("\U0001F448"), QStringLiteral("Swipe LEFT to clear it. Cleared items never come back.")},
        {QStringLiteral("\U0001F9E0"),
         QStringLiteral("Every swipe lands in feedback.json. Tomorrow's brief reads it and gets smarter.")},
    }};
    return bullets;
}

const std::array<OnboardingState::Bullet, 4>& OnboardingState::skippedBulletList() {
    static const std::array<Bullet, 4> bullets{{
        {QStringLiteral("\U0001F4C5"),
         QStringLiteral("Your next meeting lives under the notch \u2014 with a Join button when it's time.")},
        {QStringLiteral("\u2705"),
         QStringLiteral("Todos: \u2303Space anywhere to capture one. Swipe right = priority, left = clear.")},
        {QStringLiteral("\U0001F3B5"),
         QStringLiteral("Whatever is playing \u2014 Spotify, Music, or a browser tab \u2014 gets a control strip.")},
        {QStringLiteral("\U0001F916"),
         QStringLiteral("Want AI briefs later? Settings has the two copy-paste prompts ready.")},
    }};
    return bullets;
}

const std::array<OnboardingState::Bullet, 3>& OnboardingState::connectedBulletList() {
    static const std::array<Bullet, 3> bullets{{
        {QStringLiteral("\U0001F4C4"),
         QStringLiteral("Your AI writes one markdown file a day. Morvelle does the rest.")},
        {QStringLiteral("\u2699\uFE0F"),
         QStringLiteral("Everything here lives in Settings too: folder, prompt, appearance.")},
        {QStringLiteral("\U0001F512"),
         QStringLiteral("No servers, no account. Your briefs never leave your machines.")},
    }};
    return bullets;
}

int OnboardingState::pageFor(int step) {
    if (step == 0) return kIntroPage;
    if (step == 1) return kConnectPage;
    return kDonePage;
}

double OnboardingState::dotWidthFor(int index, int step) {
    return index == step ? 26 : 16;
}

// At step 1 the dots 0 and 1 are filled and dot 2 is not, while the widths are 16, 26 and 16.
bool OnboardingState::dotFilledFor(int index, int step) {
    return index <= step;
}

// At progress 0.25 the new page stands at 0.75 and the old one at -0.25, so the two stay exactly
// one page width apart. Progress is not clamped here: a spring that overshoots to 1.05 puts the
// new page at -0.05. A leavingPage of -1 matches no page.
double OnboardingState::pageShift(int page, int shownPage, int leavingPage, double progress) {
    if (page == shownPage) return 1 - progress;
    if (page == leavingPage) return -progress;
    return 0;
}

// Clamped, unlike the shift, because an opacity outside 0 to 1 has no meaning: progress 1.05 gives
// 1 for the new page and 0 for the old. A page that takes no part has shift 0, so it is this 0
// that hides it.
double OnboardingState::pageOpacity(int page, int shownPage, int leavingPage, double progress) {
    if (page == shownPage) return std::clamp(progress, 0.0, 1.0);
    if (page == leavingPage) return std::clamp(1 - progress, 0.0, 1.0);
    return 0;
}

// m_services is declared before m_copyFeedback and m_transition and so is built first; keep that
// order, since both take references out of it. The transition starts at 1, its resting value, so
// the intro is in place without an entrance.
OnboardingState::OnboardingState(OnboardingServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_copyFeedback(*m_services.runtime, *m_services.clipboard, this),
      m_transition(*m_services.runtime, 1, 0.002, this) {
    m_copyFeedback.setAnimations(OB::springAnimation(), OB::tightSpringAnimation());
    for (int i = 0; i < 3; ++i) {
        // Children of the tour, so that the views (which get them from dotWidth() and dotFill())
        // never take them over and collect them.
        m_dotWidths[i] = std::make_unique<AnimatedValue>(*m_services.runtime, dotWidthFor(i, m_step), 0.1, this);
        m_dotFills[i] =
            std::make_unique<AnimatedValue>(*m_services.runtime, dotFilledFor(i, m_step) ? 1 : 0, 0.002, this);
    }
    // Later calls come only from a change of path or tab, so the first label has to be set here.
    updateCopyTitle();
    // Assigned without a signal, as nothing can be connected during construction. Without a store
    // the status stays NotDetermined and the card offers to connect.
    if (m_services.calendarStore) m_calStatus = m_services.calendarStore->authorizationStatus();
    // A folder chosen in the settings while the tour is open shows at once.
    if (m_services.defaults)
        connect(m_services.defaults, &platform::UserDefaults::changed, this, [this](const QString& key) {
            // The folder is not cached here, so announcing the change is enough: the next read of
            // currentPrompt() fetches the new path.
            if (key == settings::briefingsFolderPath.key()) emit promptChanged();
        });
}

// The unique_ptr members go before the QObject base does. Each dot value thus leaves its parent's
// list of children before the parent would delete them, and is freed once.
OnboardingState::~OnboardingState() = default;

// The index can come from QML, so one outside 0 to 2 gives null instead of a read past the array.
AnimatedValue* OnboardingState::dotWidth(int index) {
    return index >= 0 && index < 3 ? m_dotWidths[index].get() : nullptr;
}

AnimatedValue* OnboardingState::dotFill(int index) {
    return index >= 0 && index < 3 ? m_dotFills[index].get() : nullptr;
}

void OnboardingState::setStep(int step) {
    if (step == m_step) return;
    // Must be read before m_step changes, because page() is computed from it.
    const int leaving = page();
    m_step = step;
    // From step 0 to 1 the leaving page is 0. Two steps that share a page give -1, so that the
    // same page is not shown and leaving at once.
    m_leavingPage = page() == leaving ? -1 : leaving;
    // The page area and the dots move on the tour's spring whoever changed the step.
    const Animation spring = OB::springAnimation();
    // Back to 0 first, even in the middle of a transition: a finished one rests at 1, and the
    // target of 1 would then move nothing.
    m_transition.jumpTo(0);
    m_transition.setTarget(1, spring);
    for (int i = 0; i < 3; ++i) {
        m_dotWidths[i]->setTarget(dotWidthFor(i, m_step), spring);
        m_dotFills[i]->setTarget(dotFilledFor(i, m_step) ? 1 : 0, spring);
    }
    // Emitted last, so that a binding reading the new page finds the transition already restarted
    // and not at the end of the previous one.
    emit stepChanged();
    if (page() == kDonePage) refreshCalendarStatus();
}

void OnboardingState::setSkippedAI(bool skipped) {
    if (skipped == m_skippedAI) return;
    m_skippedAI = skipped;
    emit skippedAIChanged();
}

void OnboardingState::connectAI() {
    // Clears an earlier choice: the user may have skipped, come back to the intro and now want to
    // connect.
    setSkippedAI(false);
    AnimationTransaction::withAnimation(OB::springAnimation(), [this] { setStep(1); });
}

void OnboardingState::skipAI() {
    // Set before the step, so the done page has its skipped title and bullets from the moment it
    // appears. The step goes from 0 straight to 2, past the connect page.
    setSkippedAI(true);
    AnimationTransaction::withAnimation(OB::springAnimation(), [this] { setStep(2); });
}

void OnboardingState::next() {
    AnimationTransaction::withAnimation(OB::springAnimation(), [this] { setStep(m_step + 1); });
}

void OnboardingState::back() {
    if (m_step < 1) return;  // the intro has no "Back"
    AnimationTransaction::withAnimation(OB::springAnimation(), [this] { setStep(m_step - 1); });
}

void OnboardingState::finish() {
    // Written before the window closes; nothing of this object is used after closeWindow().
    if (m_services.defaults) settings::didCompleteOnboarding.write(true, *m_services.defaults);
    if (closeWindow) closeWindow();
}

void OnboardingState::close() {
    if (closeWindow) closeWindow();
}

void OnboardingState::defaultAction() {
    switch (page()) {
        case kIntroPage:
            // Goes through connectAI() and not next(), so that Return also clears an earlier skip.
            connectAI();
            break;
        case kConnectPage:
            next();
            break;
        default:
            finish();
            break;
    }
}

QString OnboardingState::pathExplanation() const {
    return m_path == AIPath::haveBrief ? haveBriefExplanation : needBriefExplanation;
}

// The tab counts only for needBrief. With haveBrief it is ignored but kept, so going back to the
// other path finds the same tab. Tab 0 is the morning, any other value the evening.
QString OnboardingState::currentPrompt() const {
    const QString folder = m_services.folderPath ? m_services.folderPath() : QString();
    if (m_path == AIPath::haveBrief) return Onboarding::deliveryBlock(folder);
    return m_briefTab == 0 ? Onboarding::morningTaskPrompt(folder) : Onboarding::eveningTaskPrompt(folder);
}

// Branches on path and tab exactly as currentPrompt() and promptName() do. Change the three
// together, or the button would name another text than the one it copies.
QString OnboardingState::copyTitle() const {
    if (m_path == AIPath::haveBrief) return copyDeliveryTitle;
    return m_briefTab == 0 ? copyMorningTitle : copyEveningTitle;
}

QString OnboardingState::promptName() const {
    if (m_path == AIPath::haveBrief) return QStringLiteral("Delivery block");
    return m_briefTab == 0 ? QStringLiteral("Morning task") : QStringLiteral("Evening task");
}

void OnboardingState::updateCopyTitle() {
    m_copyFeedback.setIdleLabel(copyTitle());
}

void OnboardingState::selectPath(AIPath path) {
    AnimationTransaction::withAnimation(OB::springAnimation(), [&] {
        if (path == m_path) return;
        m_path = path;
        // The state and the label are complete before the signals go out, as their receivers read
        // them back. The prompt has its own signal because it also changes with the folder.
        updateCopyTitle();
        emit pathChanged();
        emit promptChanged();
    });
}

void OnboardingState::selectBriefTab(int tab) {
    AnimationTransaction::withAnimation(OB::springAnimation(), [&] {
        if (tab == m_briefTab) return;
        m_briefTab = tab;
        updateCopyTitle();
        // The tab and the prompt's name are announced through pathChanged, so it is needed here
        // although the path stays the same.
        emit pathChanged();
        emit promptChanged();
    });
}

void OnboardingState::copyPrompt() {
    m_copyFeedback.copy(currentPrompt());
}

QVariantList OnboardingState::introBullets() const {
    return toList(introBulletList());
}

QVariantList OnboardingState::doneBullets() const {
    return m_skippedAI ? toList(skippedBulletList()) : toList(connectedBulletList());
}

// Write-only access counts as denied, since only FullAccess is shown as connected. NotDetermined
// is not a denial: there the user can still be asked.
bool OnboardingState::calDenied() const {
    return m_calStatus == CalendarAuthorizationStatus::Denied ||
           m_calStatus == CalendarAuthorizationStatus::Restricted ||
           m_calStatus == CalendarAuthorizationStatus::WriteOnly;
}

QString OnboardingState::calendarTitle() const {
    return m_calStatus == CalendarAuthorizationStatus::FullAccess ? calendarConnectedTitle : calendarOfferTitle;
}

QString OnboardingState::calendarText() const {
    if (m_calStatus == CalendarAuthorizationStatus::FullAccess) return calendarConnectedText;
    return calDenied() ? calendarDeniedText : calendarUndecidedText;
}

// Title, text and button all come from the same cached status: FullAccess has no button, the three
// denied states open the settings, and what remains offers to connect.
OnboardingState::CalendarAction OnboardingState::calendarAction() const {
    if (m_calStatus == CalendarAuthorizationStatus::FullAccess) return CalendarAction::none;
    return calDenied() ? CalendarAction::openSettings : CalendarAction::connect;
}

QString OnboardingState::calendarButtonTitle() const {
    switch (calendarAction()) {
        case CalendarAction::openSettings:
            return openSettingsTitle;
        case CalendarAction::connect:
            return connectCalendarTitle;
        case CalendarAction::none:
            break;
    }
    return {};
}

void OnboardingState::refreshCalendarStatus() {
    if (!m_services.calendarStore) return;
    const CalendarAuthorizationStatus status = m_services.calendarStore->authorizationStatus();
    // No signal for an unchanged status, so repeated checks cause no needless updates in the view.
    if (status == m_calStatus) return;
    m_calStatus = status;
    emit calStatusChanged();
}

void OnboardingState::windowDidShow() {
    // The other pages do not need this, because setStep() refreshes the status on reaching the
    // done page.
    if (page() == kDonePage) refreshCalendarStatus();
}

void OnboardingState::calendarButtonPressed() {
    // Once access is refused the request is left out and the settings target opens directly.
    if (calDenied()) {
        openSettingsPane(calendarPrivacyPane);
        return;
    }
    if (activate) activate();
    if (!m_services.ensureCalendarAccess) return;
    // Kept alive by the tour: an answer after the window closed still updates its state.
    QPointer<OnboardingState> self(this);
    // The answer itself is ignored. The status is read again, so the card and the decision to open
    // the settings rest on the same value. The guarded pointer turns null if the tour is destroyed
    // before the answer arrives.
    m_services.ensureCalendarAccess([self](bool) {
        if (!self) return;
        self->refreshCalendarStatus();
        if (self->m_calStatus != CalendarAuthorizationStatus::FullAccess) self->openSettingsPane(calendarPrivacyPane);
    });
}

void OnboardingState::addAccount() {
    openSettingsPane(internetAccountsPane);
}

QUrl OnboardingState::settingsTarget(const QString&) const {
    // Calendars are a folder of vdir calendars here, filled by a sync tool; both panes are that folder.
    const QString folder = m_services.calendarsFolder ? m_services.calendarsFolder() : QString();
    // An empty URL tells openSettingsPane() that there is nothing to open.
    if (folder.isEmpty()) return {};
    return QUrl::fromLocalFile(folder);
}

void OnboardingState::openSettingsPane(const QString& address) {
    const QUrl target = settingsTarget(address);
    // Tested before the folder is made, so without a target or an opener nothing is created on
    // disk. For a folder that already exists mkpath() simply succeeds.
    if (target.isEmpty() || !m_services.urlOpener) return;
    // So the file manager has a place to show: the sync tool fills it later.
    QDir().mkpath(target.toLocalFile());
    m_services.urlOpener->open(target);
}

}  // namespace morvelle
