#pragma once

#include <xcb/xcb.h>

// The X connection Qt opened, and the little every X11 backend here needs of it.
namespace morvelle::platform::x11 {

// Null when Qt does not run on X11 (offscreen, Wayland) or there is no application object.
xcb_connection_t* connection();
xcb_atom_t atom(xcb_connection_t* c, const char* name);
xcb_window_t rootOf(xcb_connection_t* c);

}  // namespace morvelle::platform::x11
