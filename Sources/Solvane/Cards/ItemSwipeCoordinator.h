#pragma once

#include "MorvelleCore/Briefs/Briefing.h"
#include "Solvane/Cards/ScrollSwipeHub.h"
#include "Solvane/Cards/SwipeRecognizer.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace morvelle {

class ItemFlagStore;
class NotchUndo;

// Turns a two-finger sideways swipe over the hovered bullet of the brief into a flag change: past
// releaseDistance to the right it toggles PRIO, to the left it clears the bullet (or hides one
// already cleared) with an undo entry. The bullet cards report hover; the handler registered with
// the scroll-swipe hub follows the swipe and publishes swipeX for the card to follow. One per
// brief column. Main thread only.
class ItemSwipeCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the brief column.")
    Q_PROPERTY(bool hovered READ hasHoveredItem NOTIFY hoveredItemChanged)
    Q_PROPERTY(QString hoveredKey READ hoveredKey NOTIFY hoveredItemChanged)
    Q_PROPERTY(double swipeX READ swipeX NOTIFY swipeXChanged)

public:
    // A release beyond this distance, either way, commits.
    static constexpr double releaseDistance = 70;

    explicit ItemSwipeCoordinator(ScrollSwipeHub& hub = ScrollSwipeHub::shared(), QObject* parent = nullptr);
    ~ItemSwipeCoordinator() override;

    const std::optional<BriefingItem>& hoveredItem() const { return m_hoveredItem; }
    bool hasHoveredItem() const { return m_hoveredItem.has_value(); }
    QString hoveredKey() const { return m_hoveredItem ? m_hoveredItem->id : QString(); }
    void setHoveredItem(std::optional<BriefingItem> item);
    double swipeX() const { return m_recognizer.swipeX(); }
    void setSwipeX(double x);
    bool active() const { return m_recognizer.active(); }
    bool rejected() const { return m_recognizer.rejected(); }

    ItemFlagStore* flags() const { return m_flags; }
    void setFlags(ItemFlagStore* flags) { m_flags = flags; }
    // Where left swipes push their undo entries (the process-wide stack when none is set).
    void setUndo(NotchUndo* undo) { m_undo = undo; }

    // Registers the handler with the hub unless it is registered already.
    Q_INVOKABLE void install();
    const std::optional<QUuid>& token() const { return m_token; }
    // The column's step when it leaves the screen: the registration goes, so that the next
    // install() registers anew.
    void uninstall();

    // The pointer entered a bullet card: registers if needed, and that bullet becomes the hovered
    // one (inside the hover spring).
    Q_INVOKABLE void pointerEntered(const QString& key, const QString& markdown);
    // The pointer left a bullet card: when it is the hovered one, a swipe in progress is dropped
    // and the card springs back.
    Q_INVOKABLE void pointerExited(const QString& key);
    // No bullet is hovered and nothing follows a swipe (the notch folded).
    void clearHover();

    // One scroll sample; true swallows it.
    bool handle(const ScrollSample& e);
    // The commit of a released swipe of x points over item, on the flag store f.
    void finish(const BriefingItem& item, double x, ItemFlagStore* f);

signals:
    void hoveredItemChanged();
    void swipeXChanged();

private:
    void publishSwipeX(double before);

    ScrollSwipeHub& m_hub;
    std::optional<BriefingItem> m_hoveredItem;
    SwipeRecognizer m_recognizer;
    QPointer<ItemFlagStore> m_flags;
    QPointer<NotchUndo> m_undo;
    std::optional<QUuid> m_token;
};

}  // namespace morvelle
