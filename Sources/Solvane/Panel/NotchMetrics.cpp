#include "Solvane/Panel/NotchMetrics.h"

#include <algorithm>

namespace morvelle {

NotchMetrics::NotchMetrics(const platform::ScreenInfo& screen) {
    screenFrame = screen.frame;
    const double top = screen.safeAreaTopInset;
    double width = 200;
    if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
        const double leftMaxX = screen.auxiliaryTopLeftArea->x() + screen.auxiliaryTopLeftArea->width();
        width = std::max(screen.auxiliaryTopRightArea->x() - leftMaxX, 180.0);
    }
    const double height = top > 0 ? top : 32;
    notchSize = QSizeF(width, height);
    maxCardHeight = std::min(0.85 * screenFrame.height(), 920.0);
    panelSize = QSizeF(780, height + maxCardHeight + 24);
    cardWidth = 720;
}

QRectF NotchMetrics::panelFrame() const {
    const double midX = screenFrame.x() + screenFrame.width() / 2;
    const double maxY = screenFrame.y() + screenFrame.height();
    return QRectF(midX - panelSize.width() * 0.5, maxY - panelSize.height(), panelSize.width(), panelSize.height());
}

std::optional<platform::ScreenInfo> notchedScreen(const QList<platform::ScreenInfo>& screens) {
    for (const platform::ScreenInfo& s : screens)
        if (s.safeAreaTopInset > 0) return s;
    return std::nullopt;
}

}  // namespace morvelle
