#pragma once

#include "DrevanApp/Platform/WindowFrames.h"

#include <cstdint>

struct xcb_connection_t;

namespace drevan {

// The frames as the window manager announces them on each window it frames (_NET_FRAME_EXTENTS), read on a
// connection of its own from the local X server; nothing under Wayland.
class X11WindowFrames final : public WindowFrames {
public:
    X11WindowFrames();
    ~X11WindowFrames() override;
    X11WindowFrames(const X11WindowFrames&) = delete;
    X11WindowFrames& operator=(const X11WindowFrames&) = delete;

    std::optional<QMargins> frameOf(quintptr window) override;
    std::optional<QMargins> likelyFrame() const override { return last_; }

private:
    xcb_connection_t* x11_ = nullptr;
    std::uint32_t frameExtents_ = 0;
    std::optional<QMargins> last_;
};

} // namespace drevan
