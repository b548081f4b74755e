#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace drevan::X11Session {

// The atom the X server holds for `name`, made when it has none unless `onlyIfExists`; XCB_ATOM_NONE when the
// server has none to give or does not answer. Header-only, so the tests that play a desktop's own clients on
// their X server ask for atoms as the app does without linking the app's platform library.
inline xcb_atom_t internAtom(xcb_connection_t* x11, const char* name, bool onlyIfExists = false) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x11, xcb_intern_atom(x11, onlyIfExists ? 1 : 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace drevan::X11Session
