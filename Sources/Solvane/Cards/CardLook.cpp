/*
 * Mixes the Join capsule's colours from the hover fraction, with one branch for an imminent
 * meeting and one for the rest.
 */
#include "Solvane/Cards/CardLook.h"

#include "Solvane/Style/ViewStyle.h"

#include <algorithm>

namespace morvelle {

namespace {
QColor withAlpha(QColor c, double a) {
    // A spring can overshoot: hover 1.2 mixes 0.8 and 1.0 to 1.04, which is cut to 1 here.
    c.setAlphaF(static_cast<float>(std::clamp(a, 0.0, 1.0)));
    return c;
}
double mix(double resting, double hovered, double hover) {
    return resting + (hovered - resting) * hover;
}
}  // namespace

QColor CardLook::joinLabelColor(bool imminent, double hover) {
    if (imminent) return withAlpha(Qt::black, 0.85);
    return withAlpha(Qt::white, mix(0.8, 1.0, hover));
}

QColor CardLook::joinFillColor(bool imminent, double hover) {
    if (imminent) return withAlpha(ViewStyle::shared().green(), mix(0.85, 1.0, hover));
    return withAlpha(Qt::white, mix(0.12, 0.2, hover));
}

}  // namespace morvelle
