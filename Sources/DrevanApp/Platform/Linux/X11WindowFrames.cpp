#include "DrevanApp/Platform/Linux/X11WindowFrames.h"

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "DrevanApp/Platform/Linux/X11Session.h"

#include <xcb/xcb.h>

#include <cstring>

namespace drevan {

namespace {

using X11Session::Reply;

constexpr char kFrameExtents[] = "_NET_FRAME_EXTENTS";
// X coordinates and sizes are 16-bit: no frame, nor two sides of one, is larger.
constexpr std::uint64_t kLargestSide = 32767;

} // namespace

X11WindowFrames::X11WindowFrames() {
    x11_ = X11Session::connect();
    if (!x11_)
        return;
    frameExtents_ = X11Session::internAtom(x11_, kFrameExtents);
}

X11WindowFrames::~X11WindowFrames() {
    if (x11_)
        xcb_disconnect(x11_);
}

std::optional<QMargins> X11WindowFrames::frameOf(quintptr window) {
    if (!x11_ || xcb_connection_has_error(x11_) || frameExtents_ == XCB_ATOM_NONE || window == 0)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        x11_, xcb_get_property(x11_, 0, xcb_window_t(window), frameExtents_, XCB_ATOM_CARDINAL, 0, 4),
        &error));
    std::free(error);
    if (!property || property->format != 32 || property->value_len < 4)
        return std::nullopt;
    // Left, right, top, bottom. Any client may set the property to anything, 2^31 and more included, which
    // is no int: a frame larger than an X screen can be is none a window manager draws.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    if (std::uint64_t(extents[0]) + extents[1] > kLargestSide ||
        std::uint64_t(extents[2]) + extents[3] > kLargestSide)
        return std::nullopt;
    last_ = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    return last_;
}

} // namespace drevan
