#pragma once

#include "Platform/Screens/Screens.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace morvelle {

// Geometry of the panel on one screen, in global y-up points.
struct NotchMetrics {
    QRectF screenFrame;
    QSizeF notchSize;
    QSizeF panelSize;
    double cardWidth = 720;
    double maxCardHeight = 0;

    NotchMetrics() = default;
    explicit NotchMetrics(const platform::ScreenInfo& screen);

    // The panel's frame: centred on the screen, its top edge on the screen's top edge.
    QRectF panelFrame() const;

    bool operator==(const NotchMetrics&) const = default;
};

// The first screen with a top safe-area inset above 0, in the system's order.
std::optional<platform::ScreenInfo> notchedScreen(const QList<platform::ScreenInfo>& screens);

}  // namespace morvelle
