#pragma once

#include <QRect>
#include <QRegion>

class QWindow;

// Window-manager state of the notch panel on X11 (no-ops elsewhere or without a connection).
namespace morvelle::platform::panelwindow {

// On every desktop, above other windows, out of the task bar and the pager. Call after the
// window is created (winId()) and again after it is mapped.
void setStickyAbove(QWindow* window);

// Restricts where the window takes pointer input (and, without a compositor, where it is drawn)
// to the region, in window coordinates (y down). An empty region takes no input at all.
void setShape(QWindow* window, const QRegion& region);

// Whether a compositing manager runs (translucent windows show what lies behind).
bool compositorRunning();

}  // namespace morvelle::platform::panelwindow
