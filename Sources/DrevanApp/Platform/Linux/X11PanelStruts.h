#pragma once

#include "DrevanApp/Platform/PanelStruts.h"

#include <cstdint>

struct xcb_connection_t;

namespace drevan {

// The panels' struts as the X server holds them: _NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT, of each mapped
// window the window manager lists as a client (_NET_CLIENT_LIST), or of each top-level window where no
// window manager keeps that list. One round of requests on a connection of its own, answered by the local
// X server; no X server under Wayland, where it reads nothing.
class X11PanelStruts final : public PanelStruts {
public:
    X11PanelStruts();
    ~X11PanelStruts() override;
    X11PanelStruts(const X11PanelStruts&) = delete;
    X11PanelStruts& operator=(const X11PanelStruts&) = delete;

    std::optional<Reading> read() override;

private:
    xcb_connection_t* x11_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t clientList_ = 0;
    std::uint32_t strutPartial_ = 0;
    std::uint32_t strut_ = 0;
};

} // namespace drevan
