#pragma once

#include "Solvane/Panel/NotchShape.h"
#include "Solvane/ViewModel/NotchTheme.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace morvelle {

// One stop of a gradient of a single colour (black for the veil, white for the rim).
struct OpacityStop {
    double opacity = 0;
    double location = 0;
    bool operator==(const OpacityStop&) const = default;
};

// Everything the notch body's drawn layers depend on, in the values they are drawn with.
struct NotchBodyLook {
    QSizeF size;  // the body's frame
    NotchShape shape;
    double baseOpacity = 1;
    QList<GradientStop> wash;  // empty: no wash
    double washOpacity = 0;
    QList<OpacityStop> veil;
    double rimOpacity = 0;  // 0: no rim

    bool operator==(const NotchBodyLook&) const = default;
};

// Draws the layers above the backdrop, back to front: the black base filling the outline, the
// colour wash and the veil over the frame, and the rim stroked on the outline in the screen blend
// mode; then keeps only what lies inside the outline (the rim's outer half falls away).
class NotchBodyPainter {
public:
    // The rim's white gradient, top to bottom, before the look's rimOpacity.
    static const QList<OpacityStop>& rimStops();

    // Paints with the frame's top-left corner at origin; the flares reach topRadius to either
    // side. The painter's target must hold nothing else where the body goes (a cleared buffer):
    // the final cut clears everything outside the outline within that area.
    static void paint(QPainter& painter, const NotchBodyLook& look, QPointF origin);
};

}  // namespace morvelle
