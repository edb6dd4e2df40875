#pragma once

#include "Foundation/Instant.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Cards/CardState.h"
#include "Solvane/Cards/ItemBento.h"
#include "Solvane/Cards/ItemSwipeCoordinator.h"
#include "Solvane/Cards/KeyedListModel.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace morvelle {

class NotchViewModel;

// What the brief column shows and does: the recap at the top (its intro and bullets), the other
// sections as an accordion of section cards keyed by section id, on today's brief the section of
// flagged priorities the brief no longer mentions, and the content height it reports to the view
// model. It owns the swipe coordinator of its bullets, registered with the scroll-swipe hub while
// the column shows sections.
//
// Bullet rows (recapBullets, each section's "bullets", missedBullets) are keyed by item key with
// the values of bulletRoles().
class BriefColumnState : public CardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(morvelle::ItemSwipeCoordinator* swipe READ swipe CONSTANT)
    // False: the empty state shows instead of the scroll view.
    Q_PROPERTY(bool hasSections READ hasSections NOTIFY changed)
    Q_PROPERTY(bool hasRecap READ hasRecap NOTIFY changed)
    Q_PROPERTY(QString recapIntro READ recapIntro NOTIFY changed)
    Q_PROPERTY(morvelle::KeyedListModel* recapBullets READ recapBullets CONSTANT)
    // Keyed by section id: "title", "intro", "count" (bullets shown), "open", "bullets" (a model).
    Q_PROPERTY(morvelle::KeyedListModel* sections READ sections CONSTANT)
    Q_PROPERTY(bool hasMissed READ hasMissed NOTIFY changed)
    Q_PROPERTY(bool missedOpen READ missedOpen NOTIFY changed)
    Q_PROPERTY(int missedCount READ missedCount NOTIFY changed)
    Q_PROPERTY(morvelle::KeyedListModel* missedBullets READ missedBullets CONSTANT)
    Q_PROPERTY(QString missedTitle READ missedTitle CONSTANT)
    Q_PROPERTY(int missedID READ missedID CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitleText CONSTANT)
    // The title's sun and its words apart: Qt 6.4 draws U+2600 from the text font even with
    // U+FE0F after it, so the sun is drawn with the emoji font.
    Q_PROPERTY(QString emptyTitleSymbol READ emptyTitleSymbol CONSTANT)
    Q_PROPERTY(QString emptyTitleWords READ emptyTitleWords CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessageText CONSTANT)

public:
    static constexpr int missedSectionID = -99;
    static inline const QString missedSectionTitle = QStringLiteral("\u26A1 Priorities the brief missed");
    static inline const QString emptyTitle = QStringLiteral("\u2600\uFE0F Morning Briefing");
    static inline const QString emptyMessage =
        QStringLiteral("No briefing yet \u2014 new ones land here automatically.");
    // Points per line of a notched wheel (Qt gives the lines per notch).
    static constexpr double wheelLineHeight = 20;

    explicit BriefColumnState(QObject* parent = nullptr);
    ~BriefColumnState() override;

    using IsHidden = std::function<bool(const QString& key)>;
    // The sections shown as section cards: not the recap, with an intro or a bullet not hidden.
    static QList<BriefingSection> visibleSections(const QList<BriefingSection>& sections, const IsHidden& isHidden);
    // The section of flagged texts whose topic the brief does not mention, on a brief dated today
    // only; its bullets are keyed by the flag's own key.
    static std::optional<BriefingSection> droppedPrioSection(const QList<BriefingSection>& sections,
                                                             std::optional<Instant> briefDate, Instant now,
                                                             const QHash<QString, QString>& prio,
                                                             const QString& zoneId = {});
    // The accordion step for the card with id k.
    static std::optional<int> toggled(std::optional<int> openID, int k);
    // The height to report for a measured one, when it differs enough from the reported one.
    static std::optional<double> heightToReport(double measured, double reported);
    // Where one wheel event takes the content: pixels where the platform gives them, else lines
    // per notch; never past either end, and nowhere when everything fits.
    static double scrolledContentY(double contentY, double contentHeight, double viewHeight, double pixelDeltaY,
                                   double angleDeltaY, int linesPerNotch);
    static QList<QByteArray> bulletRoles();

    ItemSwipeCoordinator* swipe() { return &m_swipe; }
    bool hasSections() const { return m_hasSections; }
    bool hasRecap() const { return m_hasRecap; }
    QString recapIntro() const { return m_recapIntro; }
    KeyedListModel* recapBullets() { return &m_recapBullets; }
    KeyedListModel* sections() { return &m_sections; }
    bool hasMissed() const { return m_hasMissed; }
    bool missedOpen() const { return m_openID == missedSectionID; }
    int missedCount() const { return m_missedBullets.count(); }
    KeyedListModel* missedBullets() { return &m_missedBullets; }
    QString missedTitle() const { return missedSectionTitle; }
    int missedID() const { return missedSectionID; }
    QString emptyTitleText() const { return emptyTitle; }
    QString emptyTitleSymbol() const { return emptyTitle.section(u' ', 0, 0); }
    QString emptyTitleWords() const { return emptyTitle.section(u' ', 1); }
    QString emptyMessageText() const { return emptyMessage; }
    std::optional<int> openID() const { return m_openID; }
    // The bullets model of a section card (tests).
    KeyedListModel* bulletsOf(int sectionID) const { return m_bulletModels.value(sectionID); }

    // Opens the card with this id and closes the open one, or closes it when it is the open one.
    Q_INVOKABLE void toggle(int id);

    // The content was laid out at this height. slot names a card whose height is still moving
    // towards its settled value, by remaining points; the report counts settled heights, so the
    // card frame takes its new size as the accordion starts to move, not after.
    Q_INVOKABLE void contentLaidOut(double height);
    Q_INVOKABLE void setSettlingHeight(const QString& slot, double remaining);

    // A bullet's context menu and drag.
    Q_INVOKABLE void copyBullet(const QString& key, const QString& markdown) const;
    Q_INVOKABLE void addBulletToTodos(const QString& key, const QString& markdown) const;
    Q_INVOKABLE QString dragPayload(const QString& key, const QString& markdown) const;
    Q_INVOKABLE void startBulletDrag(QObject* source, const QString& key, const QString& markdown) const;
    // A section intro's, as its raw markdown.
    Q_INVOKABLE void copyIntro(const QString& intro) const;
    Q_INVOKABLE void startIntroDrag(QObject* source, const QString& intro) const;
    Q_INVOKABLE static double scrolled(double contentY, double contentHeight, double viewHeight, double pixelDeltaY,
                                       double angleDeltaY);

signals:
    void changed();

protected:
    void attach(NotchEnvironment* environment) override;

private:
    void rebuild();
    void flagsChanged();
    QList<KeyedListModel::Row> bulletRows(const QList<BriefingItem>& items, bool filterHidden, Instant now) const;
    KeyedListModel* bulletModel(int sectionID);
    void setOnScreen(bool on);
    void report();

    ItemSwipeCoordinator m_swipe;
    KeyedListModel m_recapBullets;
    KeyedListModel m_sections;
    KeyedListModel m_missedBullets;
    QHash<int, KeyedListModel*> m_bulletModels;
    QPointer<NotchViewModel> m_vm;

    // The shown brief's sections, parsed again only when the brief changes, and what each bullet's
    // markdown shows (its text, its name for screen readers, its meeting link and time), read
    // once per brief.
    std::optional<Briefing> m_parsedBrief;
    QList<BriefingSection> m_parsed;
    struct BulletText {
        QString display;
        QString name;
        std::optional<QUrl> link;
        std::optional<ItemBento::ClockTime> time;
    };
    mutable QHash<QString, BulletText> m_bulletTexts;
    const BulletText& bulletText(const BriefingItem& item) const;
    // The flags the rows were last built from: a store's publish that changed none of them (one
    // edit publishes each of its maps) builds nothing.
    ItemFlagStore::TextMap m_builtPrio;
    ItemFlagStore::TextMap m_builtCleared;
    ItemFlagStore::KeySet m_builtHidden;

    std::optional<int> m_openID = 0;
    bool m_hasSections = false;
    bool m_hasRecap = false;
    QString m_recapIntro;
    bool m_hasMissed = false;
    int m_shownMissedCount = 0;
    bool m_shownMissedOpen = false;
    bool m_onScreen = false;

    double m_laidOut = 0;
    bool m_hasLaidOut = false;
    QHash<QString, double> m_settling;
};

}  // namespace morvelle
