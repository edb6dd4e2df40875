#pragma once

#include "Platform/Desktop/DesktopEvents.h"

namespace morvelle::platform {

class FakeDesktopEvents final : public DesktopEvents {
    Q_OBJECT
public:
    using DesktopEvents::DesktopEvents;
    void mouseDown() { emit otherApplicationMouseDown(); }
    void activate() { emit applicationActivated(); }
    void changeSpace() { emit activeSpaceChanged(); }
    void wake() { emit didWake(); }
};

}  // namespace morvelle::platform
