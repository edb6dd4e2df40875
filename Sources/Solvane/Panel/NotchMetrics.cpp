#include "Solvane/Panel/NotchMetrics.h"

#include <algorithm>

namespace morvelle {

namespace {

// How far a bar along the screen's top edge pushes the work area down. Bars and docks at the other
// edges change nothing; a work area that leaves the screen nothing tells nothing about its top.
double barAbove(const platform::ScreenInfo& screen) {
    if (!screen.workArea || screen.workArea->isEmpty()) return 0;
    const double inset =
        (screen.frame.y() + screen.frame.height()) - (screen.workArea->y() + screen.workArea->height());
    return inset > 0 && inset < screen.frame.height() ? inset : 0;
}

}  // namespace

NotchMetrics::NotchMetrics(const platform::ScreenInfo& screen) {
    screenFrame = screen.frame;
    topInset = barAbove(screen);
    const double top = screen.safeAreaTopInset;
    double width = 200;
    if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
        const double leftMaxX = screen.auxiliaryTopLeftArea->x() + screen.auxiliaryTopLeftArea->width();
        width = std::max(screen.auxiliaryTopRightArea->x() - leftMaxX, 180.0);
    }
    const double height = top > 0 ? top : 32;
    notchSize = QSizeF(width, height);
    maxCardHeight = std::min(0.85 * (screenFrame.height() - topInset), 920.0);
    panelSize = QSizeF(780, height + maxCardHeight + 24);
    cardWidth = 720;
}

QRectF NotchMetrics::panelFrame() const {
    return QRectF(midX() - panelSize.width() * 0.5, top() - panelSize.height(), panelSize.width(), panelSize.height());
}

std::optional<platform::ScreenInfo> notchedScreen(const QList<platform::ScreenInfo>& screens) {
    for (const platform::ScreenInfo& s : screens)
        if (s.safeAreaTopInset > 0) return s;
    return std::nullopt;
}

}  // namespace morvelle
