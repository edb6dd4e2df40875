/*
 * Paints the notch body into a cleared buffer from a plain description of its look. The layers are
 * laid down as rectangles and a stroke that spill past the shape, and a last pass erases the
 * spill. The gradients run from the top of the frame to its bottom.
 */
#include "Solvane/Panel/NotchBodyPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace morvelle {

namespace {

QLinearGradient topToBottom(const QRectF& frame) {
    // Stop locations are fractions of the frame's height, 0 at the top and 1 at the bottom.
    QLinearGradient g(frame.topLeft(), frame.bottomLeft());
    g.setCoordinateMode(QGradient::LogicalMode);
    return g;
}

QLinearGradient opacityGradient(const QRectF& frame, const QList<OpacityStop>& stops, QColor colour, double scale) {
    QLinearGradient g = topToBottom(frame);
    for (const OpacityStop& s : stops) {
        // The scale multiplies each stop's opacity: 0.16 at location 0.3 with scale 0.5 gives
        // alpha 0.08 there.
        colour.setAlphaF(static_cast<float>(std::clamp(s.opacity * scale, 0.0, 1.0)));
        g.setColorAt(std::clamp(s.location, 0.0, 1.0), colour);
    }
    return g;
}

}  // namespace

const QList<OpacityStop>& NotchBodyPainter::rimStops() {
    // Values are opacity, then location. Two zero stops keep the top tenth free of rim; it peaks
    // at 0.3 and fades to 0.05 at the bottom.
    static const QList<OpacityStop> stops{{0, 0}, {0, 0.1}, {0.16, 0.3}, {0.08, 0.65}, {0.05, 1}};
    return stops;
}

void NotchBodyPainter::paint(QPainter& painter, const NotchBodyLook& look, QPointF origin) {
    if (look.size.width() <= 0 || look.size.height() <= 0) return;
    const QRectF frame(origin, look.size);
    const QPainterPath outline = look.shape.path(frame);
    const QRectF area = outline.boundingRect().adjusted(-1, -1, 1, 1);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Every layer covers more than the outline; one antialiased cut at the end shapes them all,
    // so no edge is softened twice.
    painter.fillRect(outline.boundingRect(),
                     QColor::fromRgbF(0, 0, 0, static_cast<float>(std::clamp(look.baseOpacity, 0.0, 1.0))));

    if (!look.wash.isEmpty() && look.washOpacity > 0) {
        QLinearGradient wash = topToBottom(frame);
        for (const GradientStop& s : look.wash) wash.setColorAt(std::clamp(s.location, 0.0, 1.0), s.color);
        painter.setOpacity(std::clamp(look.washOpacity, 0.0, 1.0));
        painter.fillRect(frame, wash);
        // Reset here, or the veil and rim would be faded by the wash's opacity too.
        painter.setOpacity(1);
    }

    if (!look.veil.isEmpty()) painter.fillRect(frame, opacityGradient(frame, look.veil, Qt::black, 1));

    if (look.rimOpacity > 0) {
        QPen rim(QBrush(opacityGradient(frame, rimStops(), Qt::white, look.rimOpacity)), 1, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        // Qt measures the miter from the join point, half of the tip-to-tip length the limit 10 means.
        rim.setMiterLimit(5);
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.strokePath(outline, rim);
    }

    QPainterPath outside;
    outside.addRect(area);
    outside.addPath(outline);
    // Points inside the outline lie in both shapes and count as even, so the fill covers just the
    // surroundings.
    outside.setFillRule(Qt::OddEvenFill);
    // This mode erases the target by the source's alpha; opaque black removes it fully, and the
    // colour itself is not drawn.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
    painter.restore();
}

}  // namespace morvelle
