#pragma once

#include <QRegion>

#include <cstdint>
#include <vector>

class QWindow;

namespace morvelle::platform {

// The window manager's blur of what lies behind parts of a window, where it has one (KWin's
// blur effect on X11). Elsewhere isAvailable() is false and requests do nothing.
class BlurBehind {
public:
    virtual ~BlurBehind() = default;
    // Asked afresh each time: the effect can be switched on and off while we run.
    virtual bool isAvailable() = 0;
    // Blurs behind the region (window coordinates in logical pixels, y down); an empty region
    // withdraws the request.
    virtual void setRegion(QWindow* window, const QRegion& region) = 0;

    static BlurBehind& shared();
    // Replaces the shared instance (tests); nullptr restores the real one.
    static void setShared(BlurBehind* blur);

    // The property's CARDINAL list: x, y, width, height of each rectangle, in device pixels.
    static std::vector<std::uint32_t> encodeRegion(const QRegion& region, double devicePixelRatio);
};

}  // namespace morvelle::platform
