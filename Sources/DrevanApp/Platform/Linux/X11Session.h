#pragma once

#include <cstdlib>
#include <memory>

struct xcb_connection_t;

namespace drevan::X11Session {

// An xcb reply (or error), which the caller frees.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// A connection of our own to the X server of an X11 session; null under Wayland (where an X server, if
// any, serves only the X clients and sees no global input) or when no X server can be reached.
xcb_connection_t* connect();

} // namespace drevan::X11Session
