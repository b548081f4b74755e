#include "DrevanApp/Platform/Linux/X11PanelStruts.h"

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "DrevanApp/Platform/Linux/X11Session.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace drevan {

namespace {

using X11Session::internAtom;
using X11Session::Reply;

// Waits for the answer to a request; an error (the window is gone by now) counts as no answer.
template <typename Cookie, typename T>
Reply<T> answer(xcb_connection_t* x11, T* (*wait)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(wait(x11, cookie, &error));
    std::free(error);
    return reply;
}

// The 32-bit values of a property, none unless there are at least `count`.
const std::uint32_t* values(const Reply<xcb_get_property_reply_t>& property, std::uint32_t count) {
    if (!property || property->format != 32 || property->value_len < count)
        return nullptr;
    return static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
}

// The four edges' struts: depths left, right, top, bottom, then each edge's span (start, end) in the
// same order; a plain _NET_WM_STRUT has no spans and reserves every edge's whole length. Any client may
// set any 32-bit values, which need not fit an int: a depth is at most the screen across that edge, a span
// is cut to the edge's length, and a span that ends before it starts, or starts past the edge, reserves
// nothing.
void addStruts(const std::uint32_t* depths, const std::uint32_t* spans, QSize screen,
               std::vector<PanelStrut>& struts) {
    constexpr PanelStrut::Edge edges[] = {PanelStrut::Edge::left, PanelStrut::Edge::right,
                                          PanelStrut::Edge::top, PanelStrut::Edge::bottom};
    if (screen.isEmpty())
        return;
    for (int i = 0; i < 4; ++i) {
        const auto across = std::uint32_t(i < 2 ? screen.width() : screen.height());
        const auto length = std::uint32_t(i < 2 ? screen.height() : screen.width());
        const std::uint32_t start = spans ? spans[2 * i] : 0;
        const std::uint32_t end = spans ? spans[2 * i + 1] : length - 1;
        if (depths[i] == 0 || end < start || start >= length)
            continue;
        struts.push_back(
            {edges[i], int(std::min(depths[i], across)), int(start), int(std::min(end, length - 1))});
    }
}

} // namespace

X11PanelStruts::X11PanelStruts() {
    x11_ = X11Session::connect();
    if (!x11_)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data->root;
    clientList_ = internAtom(x11_, "_NET_CLIENT_LIST");
    strutPartial_ = internAtom(x11_, "_NET_WM_STRUT_PARTIAL");
    strut_ = internAtom(x11_, "_NET_WM_STRUT");
}

X11PanelStruts::~X11PanelStruts() {
    if (x11_)
        xcb_disconnect(x11_);
}

std::optional<PanelStruts::Reading> X11PanelStruts::read() {
    if (!x11_ || xcb_connection_has_error(x11_))
        return std::nullopt;
    // The root window's size now: RandR may have changed it since the connection was made.
    const auto rootGeometry = xcb_get_geometry(x11_, root_);
    const auto clientList = xcb_get_property(x11_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 4096);
    const auto geometry = answer(x11_, xcb_get_geometry_reply, rootGeometry);
    if (!geometry)
        return std::nullopt;
    Reading reading{QSize(geometry->width, geometry->height), {}};

    std::vector<xcb_window_t> windows;
    if (const auto clients = answer(x11_, xcb_get_property_reply, clientList);
        clients && clients->format == 32 && clients->value_len > 0) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
        windows.assign(ids, ids + clients->value_len);
    } else if (const auto tree = answer(x11_, xcb_query_tree_reply, xcb_query_tree(x11_, root_))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }

    // Every request first, then every answer: one wait for the lot.
    struct Asked final {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t whole;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t window : windows)
        asked.push_back({xcb_get_window_attributes(x11_, window),
                         xcb_get_property(x11_, 0, window, strutPartial_, XCB_ATOM_CARDINAL, 0, 12),
                         xcb_get_property(x11_, 0, window, strut_, XCB_ATOM_CARDINAL, 0, 4)});
    for (const Asked& request : asked) {
        const auto attributes = answer(x11_, xcb_get_window_attributes_reply, request.attributes);
        const auto partial = answer(x11_, xcb_get_property_reply, request.partial);
        const auto whole = answer(x11_, xcb_get_property_reply, request.whole);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (const std::uint32_t* strut = values(partial, 12))
            addStruts(strut, strut + 4, reading.screen, reading.struts);
        else if (const std::uint32_t* plain = values(whole, 4))
            addStruts(plain, nullptr, reading.screen, reading.struts);
    }
    return reading;
}

} // namespace drevan
