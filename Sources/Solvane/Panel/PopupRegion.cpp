#include "Solvane/Panel/PopupRegion.h"

namespace morvelle {

PopupRegion::PopupRegion(QObject* parent) : QObject(parent) {}

PopupRegion::~PopupRegion() = default;

void PopupRegion::setOverlay(QQuickItem* overlay) {
    if (overlay == m_overlay) return;
    disconnect(m_childrenConnection);
    m_overlay = overlay;
    if (overlay) m_childrenConnection = connect(overlay, &QQuickItem::childrenChanged, this, &PopupRegion::watchChildren);
    watchChildren();
    emit overlayChanged();
}

void PopupRegion::setRelativeTo(QQuickItem* item) {
    if (item == m_relativeTo) return;
    m_relativeTo = item;
    update();
    emit relativeToChanged();
}

void PopupRegion::watchChildren() {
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
