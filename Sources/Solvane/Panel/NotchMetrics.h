#pragma once

#include "Platform/Screens/Screens.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace morvelle {

// Geometry of the panel on one screen, in global y-up points.
//
// The panel hangs from the top of the screen's work area: below a bar the desktop keeps along the
// top edge (a top panel's strut), so the bar's centre keeps its clock and its clicks; on a screen
// whose work area starts at its top edge, from that edge. Every rule measured from the top (the
// hover zone, the margin around the panel, the card's height cap) measures from top().
struct NotchMetrics {
    QRectF screenFrame;
    QSizeF notchSize;
    QSizeF panelSize;
    double cardWidth = 720;
    double maxCardHeight = 0;
    // Height of the desktop's bar above the work area; 0 without one.
    double topInset = 0;

    NotchMetrics() = default;
    explicit NotchMetrics(const platform::ScreenInfo& screen);

    // The edge the panel hangs from (y up).
    double top() const { return screenFrame.y() + screenFrame.height() - topInset; }
    double midX() const { return screenFrame.x() + screenFrame.width() / 2; }
    // The panel's frame: centred on the screen, its top edge on top().
    QRectF panelFrame() const;

    bool operator==(const NotchMetrics&) const = default;
};

// The first screen with a top safe-area inset above 0, in the system's order.
std::optional<platform::ScreenInfo> notchedScreen(const QList<platform::ScreenInfo>& screens);

}  // namespace morvelle
