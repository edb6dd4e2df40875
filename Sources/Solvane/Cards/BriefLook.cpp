/*
 * Computes the bullet and section card looks that QML binds to. Bullet calls go straight to
 * ItemBento, while the section values are worked out here from the arguments alone, with no state
 * kept.
 */
#include "Solvane/Cards/BriefLook.h"

#include "Solvane/Cards/ItemBento.h"

#include <algorithm>

namespace morvelle {

QColor BriefLook::bulletFill(double prio, double hover) {
    return ItemBento::fill(prio, hover);
}

QColor BriefLook::bulletStroke(double prio) {
    return ItemBento::stroke(prio);
}

double BriefLook::bulletTextOpacity(double cleared) {
    return ItemBento::textOpacity(cleared);
}

double BriefLook::bulletScale(double hover) {
    return ItemBento::scale(hover);
}

double BriefLook::xOffset(const QString& key, bool hovered, const QString& hoveredKey, double swipeX) {
    return ItemBento::xOffset(key, hovered, hoveredKey, swipeX);
}

QVariantMap BriefLook::swipeHint(double x, bool cleared) {
    // The struct becomes a map because QML reads the fields by name, so the keys must match those
    // used in the views.
    const ItemBento::SwipeHint h = ItemBento::swipeHint(x, cleared);
    return {{QStringLiteral("shown"), h.shown},   {QStringLiteral("leading"), h.leading},
            {QStringLiteral("symbol"), h.symbol}, {QStringLiteral("label"), h.label},
            {QStringLiteral("fill"), h.fill},     {QStringLiteral("labelColor"), h.labelColor}};
}

QColor BriefLook::sectionFill(bool open, double hover) {
    QColor c(Qt::white);
    // Closed, the alpha runs from 0.08 to 0.12 at full hover.
    c.setAlphaF(static_cast<float>(open ? 0.08 : 0.08 + 0.04 * std::clamp(hover, 0.0, 1.0)));
    return c;
}

double BriefLook::sectionTitleOpacity(double open) {
    // From 0.65 closed to 0.85 open.
    return 0.65 + 0.2 * std::clamp(open, 0.0, 1.0);
}

double BriefLook::chevronRotation(double open) {
    // Not clamped, so a spring overshoot shows: 1.1 gives 9 degrees.
    return -90 * (1 - open);
}

}  // namespace morvelle
