/*
 * Shapes borderless windows and publishes their shadow margins over Qt's own X connection.
 * shared() hands out the installed override or else a desktop backend built on first use, and both
 * setters do nothing without a connection or a window. setShape() asks compositing() on each call,
 * because a missing compositor means the drawn area must be cut along with the input area. xcb
 * only queues requests, so both setters end with a flush.
 */
#include "Platform/Window/BorderlessWindows.h"
#include "Platform/Window/PanelWindowState.h"
#include "Platform/Window/X11Connection.h"

#include <QWindow>

#include <xcb/shape.h>

#include <atomic>
#include <vector>

namespace morvelle::platform {

namespace {

// Qt gives logical pixels and X wants device pixels. The casts drop the fraction: at a ratio of
// 1.5, x = 3 becomes 4 and a width of 5 becomes 7.
std::vector<xcb_rectangle_t> rectangles(const QRegion& region, double dpr) {
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region)
        rects.push_back({static_cast<int16_t>(r.x() * dpr), static_cast<int16_t>(r.y() * dpr),
                         static_cast<uint16_t>(r.width() * dpr), static_cast<uint16_t>(r.height() * dpr)});
    return rects;
}

class X11BorderlessWindows final : public BorderlessWindows {
public:
    bool compositing() override { return panelwindow::compositorRunning(); }

    void setShape(QWindow* window, const QRegion& region) override {
        xcb_connection_t* c = x11::connection();
        if (!c || !window) return;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shape_id);
        if (!ext || !ext->present) return;
        const auto w = static_cast<xcb_window_t>(window->winId());
        const bool cut = !compositing();
        // An empty region means "no shape": a mask of XCB_NONE puts both shapes back to the whole
        // window. panelwindow::setShape() differs, as it lets an empty region take no input.
        if (region.isEmpty()) {
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, w, 0, 0, XCB_NONE);
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, w, 0, 0, XCB_NONE);
        } else {
            const std::vector<xcb_rectangle_t> rects = rectangles(region, window->devicePixelRatio());
            const auto n = static_cast<uint32_t>(rects.size());
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, n,
                                 rects.data());
            // With a compositor the bounding shape is reset, so a cut made while none was running
            // does not linger.
            if (cut)
                xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, n,
                                     rects.data());
            else
                xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, w, 0, 0, XCB_NONE);
        }
        xcb_flush(c);
    }

    void setFrameExtents(QWindow* window, const QMargins& m) override {
        xcb_connection_t* c = x11::connection();
        if (!c || !window) return;
        const auto w = static_cast<xcb_window_t>(window->winId());
        // The property client-side-decorated windows use; the window managers that read it
        // (KWin, Mutter) treat the margin as shadow.
        const xcb_atom_t property = x11::atom(c, "_GTK_FRAME_EXTENTS");
        if (property == XCB_ATOM_NONE) return;
        if (m.isNull()) {
            xcb_delete_property(c, w, property);
        } else {
            const double dpr = window->devicePixelRatio();
            // The order is left, right, top, bottom, in device pixels: a margin of 10 at a ratio
            // of 1.5 is sent as 15.
            const uint32_t data[4] = {static_cast<uint32_t>(m.left() * dpr), static_cast<uint32_t>(m.right() * dpr),
                                      static_cast<uint32_t>(m.top() * dpr), static_cast<uint32_t>(m.bottom() * dpr)};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_CARDINAL, 32, 4, data);
        }
        xcb_flush(c);
    }
};

// Not owned: whoever installs a backend keeps it alive while it is in use.
std::atomic<BorderlessWindows*> g_override{nullptr};

}  // namespace

BorderlessWindows& BorderlessWindows::shared() {
    if (BorderlessWindows* o = g_override.load()) return *o;
    static X11BorderlessWindows desktop;
    return desktop;
}

void BorderlessWindows::setShared(BorderlessWindows* windows) {
    g_override.store(windows);
}

}  // namespace morvelle::platform
