#pragma once

#include "Platform/Desktop/DesktopEvents.h"

namespace morvelle::platform {

class FakeDesktopEvents final : public DesktopEvents {
    Q_OBJECT
public:
    using DesktopEvents::DesktopEvents;
    void mouseDown() { emit otherApplicationMouseDown(); }
    // A left or right press at a point (y-up global), told apart from our own as the X11 backend does.
    void press(const QPointF& p) {
        if (isOwnClick && isOwnClick(p)) return;
        emit otherApplicationMouseDown();
    }
    void activate() { emit applicationActivated(); }
    void changeSpace() { emit activeSpaceChanged(); }
    void wake() { emit didWake(); }
};

}  // namespace morvelle::platform
