/*
 * Keeps a panel window on all desktops and above others, limits where it takes input, and detects
 * a compositor. setStickyAbove() chooses between asking the window manager and writing the
 * property itself, by whether the window is visible. setShape() sets the input area in either case
 * and lets compositorRunning() decide whether drawing is clipped too. Each public function fetches
 * the connection itself and gives up quietly without one.
 */
#include "Platform/Window/PanelWindowState.h"
#include "Platform/Window/X11Connection.h"

#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace morvelle::platform::panelwindow {

namespace {
using x11::atom;
using x11::connection;
using x11::rootOf;

// _NET_WM_STATE change request for a mapped window (the window manager owns the property then).
void requestState(xcb_connection_t* c, xcb_window_t w, xcb_atom_t state, xcb_atom_t first, xcb_atom_t second) {
    // Zeroed first, so the fields not set below go out as zero.
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = state;
    ev.data.data32[0] = 1;  // add
    ev.data.data32[1] = first;
    ev.data.data32[2] = second;
    // Source indication: 1 marks the request as coming from a normal application.
    ev.data.data32[3] = 1;
    // Sent to the root window with these two masks, which is where a window manager listens; the
    // window meant is named inside the event.
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}
}  // namespace

void setStickyAbove(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(c, "_NET_WM_STATE_STICKY");
    const xcb_atom_t above = atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = atom(c, "_NET_WM_STATE_SKIP_PAGER");
    // One message carries at most two states, so the four need two requests. A window not yet
    // shown has its property written directly, and the replace mode drops any state already listed
    // there.
    if (window->isVisible()) {
        requestState(c, w, state, sticky, above);
        requestState(c, w, state, skipTaskbar, skipPager);
    } else {
        const xcb_atom_t atoms[] = {sticky, above, skipTaskbar, skipPager};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, 4, atoms);
    }
    // All desktops.
    const uint32_t all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &all);
    xcb_flush(c);
}

void setShape(QWindow* window, const QRegion& region) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    // This reply belongs to xcb's cache and must not be freed, unlike the one in
    // compositorRunning().
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shape_id);
    if (!ext || !ext->present) return;
    const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
    const qreal dpr = window->devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region) {
        // Device pixels with the fraction dropped: at a ratio of 1.25 a width of 10 becomes 12.
        rects.push_back({static_cast<int16_t>(r.x() * dpr), static_cast<int16_t>(r.y() * dpr),
                         static_cast<uint16_t>(r.width() * dpr), static_cast<uint16_t>(r.height() * dpr)});
    }
    // An empty region sends zero rectangles, which leaves no input area, so clicks pass through
    // the window.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
    // Without a compositor the transparent parts would show black: clip what is drawn too.
    if (!compositorRunning()) {
        if (rects.empty()) {
            // A single rectangle without area covers no pixel, so nothing of the window is drawn.
            xcb_rectangle_t none{0, 0, 0, 0};
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, 1,
                                 &none);
        } else {
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                                 static_cast<uint32_t>(rects.size()), rects.data());
        }
    }
    xcb_flush(c);
}

// A compositor announces itself by owning this selection. No connection or a failed reply counts
// as no compositor, which makes setShape() clip the drawing as well. Each call waits for the
// server's answer.
bool compositorRunning() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom(c, "_NET_WM_CM_S0")), nullptr);
    if (!owner) return false;
    const bool running = owner->owner != XCB_NONE;
    free(owner);
    return running;
}

}  // namespace morvelle::platform::panelwindow
