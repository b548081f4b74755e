/*
 * Opens an xcb connection of the caller's own to the display DISPLAY names, or gives null under
 * Wayland, without DISPLAY, or when connecting fails; a non-null one is the caller's to
 * disconnect.
 */
#include "DrevanApp/Platform/Linux/X11Session.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace drevan::X11Session {

xcb_connection_t* connect() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    // A non-empty WAYLAND_DISPLAY, or a session type of exactly "wayland", counts as Wayland.
    if ((wayland && *wayland) || (type && std::strcmp(type, "wayland") == 0))
        return nullptr;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect hands back a connection object even when it fails, so it is disconnected here.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

} // namespace drevan::X11Session
