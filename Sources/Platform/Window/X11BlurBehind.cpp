/*
 * Requests blur by writing a list of rectangles into a property on the window, and tells whether
 * blur is on offer by looking for that property's atom among the hints the root window lists.
 * Without an X connection, availability is false and requests are dropped.
 */
#include "Platform/Window/BlurBehind.h"
#include "Platform/Window/X11Connection.h"

#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvelle::platform {

namespace {

constexpr char kBlurRegion[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

class X11BlurBehind final : public BlurBehind {
public:
    bool isAvailable() override {
        xcb_connection_t* c = x11::connection();
        if (!c) return false;
        // KWin lists the atom among the root window's supported hints while its blur effect runs.
        const xcb_atom_t wanted = x11::atom(c, kBlurRegion);
        const xcb_atom_t supported = x11::atom(c, "_NET_SUPPORTED");
        if (wanted == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) return false;
        // Waits for the server's answer. The length counts 32-bit units, so up to 4096 atoms are
        // read.
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, x11::rootOf(c), supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
        if (!reply) return false;
        bool found = false;
        // A property that does not exist answers with format 0 and counts as not supported.
        if (reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int n = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < n && !found; ++i) found = atoms[i] == wanted;
        }
        // The reply is allocated by xcb and belongs to the caller, so each path past the null
        // check must reach this.
        std::free(reply);
        return found;
    }

    void setRegion(QWindow* window, const QRegion& region) override {
        xcb_connection_t* c = x11::connection();
        if (!c || !window) return;
        const auto w = static_cast<xcb_window_t>(window->winId());
        const xcb_atom_t property = x11::atom(c, kBlurRegion);
        if (property == XCB_ATOM_NONE) return;
        // An empty property would mean the whole window: withdrawing is deleting it.
        if (region.isEmpty()) {
            xcb_delete_property(c, w, property);
        } else {
            const std::vector<std::uint32_t> data = encodeRegion(region, window->devicePixelRatio());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_CARDINAL, 32,
                                static_cast<uint32_t>(data.size()), data.data());
        }
        // xcb buffers requests; without the flush the change could sit unsent until something else
        // is.
        xcb_flush(c);
    }
};

BlurBehind* g_override = nullptr;

}  // namespace

BlurBehind& BlurBehind::shared() {
    static X11BlurBehind real;
    // The override is not owned: it must outlive its use or be reset with nullptr first.
    return g_override ? *g_override : real;
}

void BlurBehind::setShared(BlurBehind* blur) {
    g_override = blur;
}

std::vector<std::uint32_t> BlurBehind::encodeRegion(const QRegion& region, double devicePixelRatio) {
    std::vector<std::uint32_t> data;
    for (const QRect& r : region) {
        // Device pixels covering the whole logical rectangle, never negative.
        const long x0 = std::lround(std::floor(r.x() * devicePixelRatio));
        const long y0 = std::lround(std::floor(r.y() * devicePixelRatio));
        const long x1 = std::lround(std::ceil((r.x() + r.width()) * devicePixelRatio));
        const long y1 = std::lround(std::ceil((r.y() + r.height()) * devicePixelRatio));
        // Drops what lies wholly left of or above the window, and empty rectangles. At ratio 1.5,
        // x 1 and width 3 span 1.5 to 6, giving edges 1 and 6 and a width of 5.
        if (x1 <= 0 || y1 <= 0 || x1 <= x0 || y1 <= y0) continue;
        // Clipping moves the near edge only, so the far edge stays put: edges -3 and 10 become x 0
        // and width 10. A negative value would wrap to a huge unsigned one.
        const long cx = std::max(x0, 0L), cy = std::max(y0, 0L);
        data.push_back(static_cast<std::uint32_t>(cx));
        data.push_back(static_cast<std::uint32_t>(cy));
        data.push_back(static_cast<std::uint32_t>(x1 - cx));
        data.push_back(static_cast<std::uint32_t>(y1 - cy));
    }
    return data;
}

}  // namespace morvelle::platform
