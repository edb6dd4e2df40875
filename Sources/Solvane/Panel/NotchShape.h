#pragma once

#include <QPainterPath>
#include <QRectF>

#include <utility>

namespace morvelle {

// The outline of the notch body: a rectangle with rounded bottom corners whose top corners flare
// outward into the edge it hangs from. Every corner is one quadratic curve whose control point
// is the rectangle's corner.
struct NotchShape {
    double bottomRadius = 0;  // reach of each bottom corner along both edges
    double topRadius = 0;     // how far each flare reaches beyond the side and down it

    // (bottomRadius, topRadius): what an animation interpolates between two shapes.
    using AnimatableData = std::pair<double, double>;
    AnimatableData animatableData() const { return {bottomRadius, topRadius}; }
    void setAnimatableData(AnimatableData data) {
        bottomRadius = data.first;
        topRadius = data.second;
    }

    // The closed outline in the rectangle's own coordinates (origin top left, y down), non-zero
    // fill. It is topRadius wider than the rectangle on each side along the top edge. The radii
    // are not limited: too large ones make the sides run backwards.
    QPainterPath path(const QRectF& rect) const;

    bool operator==(const NotchShape&) const = default;
};

}  // namespace morvelle
