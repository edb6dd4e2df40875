/*
 * Traces the outline from the tip of the left flare down, along the bottom and up to the right
 * flare; closing it draws the top edge.
 */
#include "Solvane/Panel/NotchShape.h"

namespace morvelle {

QPainterPath NotchShape::path(const QRectF& rect) const {
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    const double b = bottomRadius, r = topRadius;
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    // With a rectangle from x = 0 to 200 and topRadius 10, the path runs from -10 to 210.
    p.moveTo(minX - r, minY);
    p.quadTo(minX, minY, minX, minY + r);
    p.lineTo(minX, maxY - b);
    p.quadTo(minX, maxY, minX + b, maxY);
    p.lineTo(maxX - b, maxY);
    p.quadTo(maxX, maxY, maxX, maxY - b);
    p.lineTo(maxX, minY + r);
    p.quadTo(maxX, minY, maxX + r, minY);
    p.closeSubpath();
    return p;
}

}  // namespace morvelle
