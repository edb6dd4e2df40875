/*
 * Answers the space queries on X11 from the root window's current desktop number. shared() prefers
 * the backend given to setShared() and otherwise builds the X11 one on first use. has() and
 * activeSpace() look up Qt's connection on each call, and without it has() reports every function
 * as missing.
 */
#include "Platform/WindowServer/WindowSpaces.h"

#include "Platform/Window/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <atomic>
#include <cstring>

namespace morvelle::platform {

namespace {
std::atomic<WindowSpaces*> g_shared{nullptr};
}  // namespace

WindowSpaces& WindowSpaces::shared() {
    if (WindowSpaces* s = g_shared.load()) return *s;
    static X11WindowSpaces x11;
    return x11;
}

void WindowSpaces::setShared(WindowSpaces* spaces) { g_shared.store(spaces); }

bool X11WindowSpaces::has(Function f) const {
    switch (f) {
    case Function::MainConnectionID:
    case Function::GetActiveSpace:
    case Function::SpaceGetType:
        return x11::connection() != nullptr;
    default:
        return false;
    }
}

std::uint64_t X11WindowSpaces::activeSpace(std::uint64_t) {
    xcb_connection_t* c = x11::connection();
    if (!c) return 0;
    // Looked up on the first call that has a connection, then reused.
    static const xcb_atom_t current = x11::atom(c, "_NET_CURRENT_DESKTOP");
    if (current == XCB_ATOM_NONE) return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return 0;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, current, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    if (!r) return 0;
    std::uint64_t space = 0;
    // An absent property arrives with format 0 and leaves space at 0. Desktop 0 becomes 1 and
    // desktop 2 becomes 3; widening before the addition keeps 0xFFFFFFFF from wrapping to 0.
    if (r->format == 32 && xcb_get_property_value_length(r) >= 4)
        space = static_cast<std::uint64_t>(*static_cast<const uint32_t*>(xcb_get_property_value(r))) + 1;
    free(r);
    return space;
}

}  // namespace morvelle::platform
