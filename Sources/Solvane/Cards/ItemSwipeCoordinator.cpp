/*
 * Follows sideways scrolling over the hovered bullet and, on release, turns the distance into a
 * flag change. Cards report hover, which also registers the hub handler; samples then pass through
 * handle to the recognizer, and a release goes on to finish. The recognizer owns the swipe
 * distance, so code that changes it reads the old value first and lets publishSwipeX signal a
 * difference.
 */
#include "Solvane/Cards/ItemSwipeCoordinator.h"

#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Solvane/ViewModel/NotchUndo.h"

namespace morvelle {

namespace {
constexpr Spring kHoverSpring{0.28, 0.7};
}

ItemSwipeCoordinator::ItemSwipeCoordinator(ScrollSwipeHub& hub, QObject* parent) : QObject(parent), m_hub(hub) {}

// The registration stays with the hub until the column unregisters it; the handler then finds
// the coordinator gone and passes every event on.
ItemSwipeCoordinator::~ItemSwipeCoordinator() = default;

void ItemSwipeCoordinator::setHoveredItem(std::optional<BriefingItem> item) {
    if (item == m_hoveredItem) return;
    m_hoveredItem = std::move(item);
    emit hoveredItemChanged();
}

void ItemSwipeCoordinator::setSwipeX(double x) {
    const double before = swipeX();
    m_recognizer.setSwipeX(x);
    publishSwipeX(before);
}

void ItemSwipeCoordinator::publishSwipeX(double before) {
    if (swipeX() != before) emit swipeXChanged();
}

void ItemSwipeCoordinator::install() {
    // The token marks a live registration, so repeated pointer entries do not add a second
    // handler.
    if (m_token) return;
    m_hub.ensureMonitor();
    const QUuid t = QUuid::createUuid();
    QPointer<ItemSwipeCoordinator> self(this);
    m_hub.handlers.insert(m_hub.handlers.begin(),
                          {t, [self](const ScrollSample& e) { return self && self->handle(e); }});
    m_token = t;
}

void ItemSwipeCoordinator::uninstall() {
    m_hub.unregister(m_token);
    m_token.reset();
}

void ItemSwipeCoordinator::pointerEntered(const QString& key, const QString& markdown) {
    install();
    BriefingItem item;
    item.id = key;
    item.markdown = markdown;
    AnimationTransaction::withAnimation(Animation::fromSpring(kHoverSpring), [&] { setHoveredItem(item); });
}

void ItemSwipeCoordinator::pointerExited(const QString& key) {
    // When the pointer moves straight to another card, that card's entry may come before this
    // exit; the key check then keeps the new hover.
    if (!m_hoveredItem || m_hoveredItem->id != key) return;
    AnimationTransaction::withAnimation(Animation::fromSpring(kHoverSpring), [&] { clearHover(); });
}

void ItemSwipeCoordinator::clearHover() {
    const double before = swipeX();
    setHoveredItem(std::nullopt);
    m_recognizer.stopFollowing();
    publishSwipeX(before);
}

bool ItemSwipeCoordinator::handle(const ScrollSample& e) {
    // With no bullet hovered, the sample is passed on and the recognizer does not see it.
    if (!m_hoveredItem) return false;
    // A copy, so the release still acts on this bullet if the hover changes while signals run.
    const BriefingItem item = *m_hoveredItem;
    const double before = swipeX();
    const SwipeRecognizer::Outcome out = m_recognizer.handle(e);
    if (out.released) {
        QPointer<ItemFlagStore> f = m_flags;
        const double x = *out.released;
        AnimationTransaction::withAnimation(Animation::fromSpring(Spring::swipeRelease()), [&] { finish(item, x, f); });
    } else {
        // The card follows the fingers: no animation.
        publishSwipeX(before);
    }
    return out.swallow;
}

void ItemSwipeCoordinator::finish(const BriefingItem& item, double x, ItemFlagStore* f) {
    // Without a flag store nothing is committed and the card just springs back.
    if (f) {
        NotchUndo& undo = m_undo ? *m_undo : NotchUndo::shared();
        QPointer<ItemFlagStore> store(f);
        // Both comparisons are strict: 71 toggles PRIO, while exactly 70 or -70 changes nothing.
        if (x > releaseDistance) {
            f->togglePrio(item);
        } else if (x < -releaseDistance && f->isCleared(item.id)) {
            // The undo entry may outlive the store, so it holds a guarded pointer and does nothing
            // once the store is gone. The bullet is captured by value for the same reason.
            undo.push([store, item] {
                if (store) store->unhide(item);
            });
            f->hide(item);
        } else if (x < -releaseDistance) {
            undo.push([store, item] {
                if (store) store->unclear(item);
            });
            // The branch above took the cleared bullets, so this toggle starts from one that is
            // not cleared.
            f->toggleCleared(item);
        }
    }
    // The card springs back in the same animation as the flag change.
    setSwipeX(0);
}

}  // namespace morvelle
