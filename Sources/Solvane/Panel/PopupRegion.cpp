/*
 * Follows a chain from the item to its window, to the window's overlay and to the overlay's
 * children, and unites the visible children into one rectangle. Each step replaces the connections
 * of its own link and then runs the next step, so a change anywhere refreshes everything after it.
 */
#include "Solvane/Panel/PopupRegion.h"

#include <QQuickWindow>

namespace morvelle {

PopupRegion::PopupRegion(QObject* parent) : QObject(parent) {}

PopupRegion::~PopupRegion() = default;

void PopupRegion::setRelativeTo(QQuickItem* item) {
    if (item == m_relativeTo) return;
    disconnect(m_windowConnection);
    m_relativeTo = item;
    if (item) m_windowConnection = connect(item, &QQuickItem::windowChanged, this, &PopupRegion::findWindow);
    findWindow();
    emit relativeToChanged();
}

// Without an item or a window the search still goes on, which clears the overlay and empties the
// rectangle.
void PopupRegion::findWindow() {
    disconnect(m_contentConnection);
    QQuickWindow* window = m_relativeTo ? m_relativeTo->window() : nullptr;
    // The overlay is made with the window's first popup; looked for a turn later, since the new
    // child is announced from inside its constructor, before it is an overlay.
    if (window)
        m_contentConnection = connect(window->contentItem(), &QQuickItem::childrenChanged, this,
                                      &PopupRegion::findOverlay, Qt::QueuedConnection);
    findOverlay();
}

// The overlay is recognised by class name among the content item's direct children; if several
// match, the last one wins.
void PopupRegion::findOverlay() {
    QQuickItem* overlay = nullptr;
    if (QQuickWindow* window = m_relativeTo ? m_relativeTo->window() : nullptr)
        for (QQuickItem* child : window->contentItem()->childItems())
            if (child->inherits("QQuickOverlay")) overlay = child;
    setOverlay(overlay);
}

void PopupRegion::setOverlay(QQuickItem* overlay) {
    // The same overlay still needs an update, since relativeTo may be another item and the
    // coordinates differ with it.
    if (overlay == m_overlay) {
        update();
        return;
    }
    disconnect(m_childrenConnection);
    m_overlay = overlay;
    if (overlay)
        m_childrenConnection = connect(overlay, &QQuickItem::childrenChanged, this, &PopupRegion::watchChildren);
    watchChildren();
}

void PopupRegion::watchChildren() {
    // Old connections go first; otherwise a child that stays would be connected again and run
    // update() several times per change.
    for (const QMetaObject::Connection& c : m_childConnections) disconnect(c);
    m_childConnections.clear();
    if (m_overlay) {
        for (QQuickItem* child : m_overlay->childItems()) {
            for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::xChanged, &QQuickItem::yChanged,
                                &QQuickItem::widthChanged, &QQuickItem::heightChanged})
                m_childConnections.append(connect(child, signal, this, &PopupRegion::update));
        }
    }
    update();
}

// Uniting with a null rectangle returns the other one, so the first visible item sets the start.
// Items at (0, 0) sized 100x50 and at (80, 40) sized 40x40 give (0, 0) sized 120x80.
void PopupRegion::update() {
    QRectF rect;
    if (m_overlay) {
        for (QQuickItem* child : m_overlay->childItems()) {
            if (!child->isVisible() || child->width() <= 0 || child->height() <= 0) continue;
            const QRectF r = QRectF(0, 0, child->width(), child->height());
            rect = rect.united(m_relativeTo ? m_relativeTo->mapRectFromItem(child, r) : child->mapRectToScene(r));
        }
    }
    if (rect == m_rect) return;
    m_rect = rect;
    emit rectChanged();
}

}  // namespace morvelle
