/*
 * Draws the notch outline as one filled path, and repaints whenever a radius or the colour really
 * changes.
 */
#include "Solvane/Welcome/NotchMark.h"

#include "Solvane/Panel/NotchShape.h"

#include <QPainter>

namespace morvelle {

NotchMark::NotchMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void NotchMark::setBottomRadius(double radius) {
    if (radius == m_bottomRadius) return;
    m_bottomRadius = radius;
    emit shapeChanged();
    update();
}

void NotchMark::setTopRadius(double radius) {
    if (radius == m_topRadius) return;
    m_topRadius = radius;
    emit shapeChanged();
    update();
}

void NotchMark::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    emit shapeChanged();
    update();
}

void NotchMark::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The top radius is taken off both sides: a width of 40 with a radius of 6 leaves a frame from
    // 6 to 34. If nothing is left, nothing is drawn.
    const QRectF frame(m_topRadius, 0, width() - 2 * m_topRadius, height());
    if (frame.width() <= 0 || frame.height() <= 0) return;
    painter->fillPath(NotchShape{m_bottomRadius, m_topRadius}.path(frame), m_color);
}

}  // namespace morvelle
