/*
 * Connects a Qt Quick item to the body painter: a new root state, a changed look or a new margin
 * schedules a repaint with the current look.
 */
#include "Solvane/Panel/NotchBodyItem.h"

#include "Solvane/Panel/NotchRootState.h"

#include <QPainter>

namespace morvelle {

NotchBodyItem::NotchBodyItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void NotchBodyItem::setRootState(NotchRootState* state) {
    if (state == m_state) return;
    // Without this, the previous state would go on triggering repaints.
    disconnect(m_connection);
    m_state = state;
    if (state) m_connection = connect(state, &NotchRootState::bodyLookChanged, this, [this] { update(); });
    update();
    emit rootStateChanged();
}

void NotchBodyItem::setMargin(double margin) {
    if (margin == m_margin) return;
    m_margin = margin;
    update();
    emit marginChanged();
}

void NotchBodyItem::paint(QPainter* painter) {
    if (!m_state) return;
    ++m_paintCount;
    // With a margin of 12 the body's left edge sits at x = 12, leaving room for the left flare.
    NotchBodyPainter::paint(*painter, m_state->bodyLook(), QPointF(m_margin, 0));
}

}  // namespace morvelle
