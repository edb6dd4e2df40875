#pragma once

#include <QMargins>
#include <QRegion>

class QWindow;

namespace morvelle::platform {

// What the window manager does for an ordinary window of ours that draws its own frame: no
// decoration, a translucent background, maybe a shadow of its own in a margin around the frame.
// On X11 without a compositing manager translucent pixels show black, so the window is cut to
// its visible shape instead. Elsewhere (no X11) nothing is asked and compositing() is false.
class BorderlessWindows {
public:
    virtual ~BorderlessWindows() = default;
    // Whether translucent windows are blended over what lies behind them; asked afresh each
    // time, as a compositor can start and stop while we run.
    virtual bool compositing() = 0;
    // The part of the window that takes the pointer, in window coordinates (y down; empty: the
    // whole window). Without compositing the same region also bounds what is drawn.
    virtual void setShape(QWindow* window, const QRegion& region) = 0;
    // The transparent margin around the visible frame, where the window draws its shadow, so the
    // window manager places and snaps the frame rather than the margin (zero: none).
    virtual void setFrameExtents(QWindow* window, const QMargins& margins) = 0;

    static BorderlessWindows& shared();
    // Replaces the shared instance (tests); nullptr restores the desktop's.
    static void setShared(BorderlessWindows* windows);
};

}  // namespace morvelle::platform
