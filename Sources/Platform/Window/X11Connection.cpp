/*
 * Finds the X connection Qt already holds and looks up atoms and the root window on it; check
 * connection() for null first, as the other two use it unchecked.
 */
#include "Platform/Window/X11Connection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace morvelle::platform::x11 {

xcb_connection_t* connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 lets the server create a missing atom, so XCB_ATOM_NONE means the request failed.
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!r) return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

}  // namespace morvelle::platform::x11
