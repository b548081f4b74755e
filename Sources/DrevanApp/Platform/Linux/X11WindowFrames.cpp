#include "DrevanApp/Platform/Linux/X11WindowFrames.h"

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "DrevanApp/Platform/Linux/X11Session.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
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
    events_.reset();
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
    // Events the reply came with are read already: the socket will not tell of them again.
    takeEvents();
    return last_;
}

void X11WindowFrames::watch(quintptr window, QObject* context, std::function<void()> changed) {
    if (!x11_ || xcb_connection_has_error(x11_) || frameExtents_ == XCB_ATOM_NONE || window == 0 || !context)
        return;
    if (!events_) {
        events_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x11_), QSocketNotifier::Read);
        QObject::connect(events_.get(), &QSocketNotifier::activated, events_.get(), [this] { takeEvents(); });
    }
    std::vector<Watcher>& watching = watchers_[window];
    std::erase_if(watching, [](const Watcher& watcher) { return !watcher.context; });
    watching.push_back({context, std::move(changed)});
    // A window destroyed with its sheet is never heard of again: its watchers go with the sheet.
    QObject::connect(context, &QObject::destroyed, events_.get(), [this, window](QObject* gone) {
        const auto found = watchers_.find(window);
        if (found == watchers_.end())
            return;
        std::erase_if(found->second,
                      [gone](const Watcher& watcher) { return !watcher.context || watcher.context == gone; });
        if (found->second.empty())
            watchers_.erase(found);
    });
    // This connection's own interest in the window's properties; the app's connection keeps its own.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x11_, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x11_);
}

void X11WindowFrames::takeEvents() {
    if (!x11_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x11_)) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const auto found = watchers_.find(quintptr(notify->window));
            if (notify->atom == frameExtents_ && found != watchers_.end()) {
                std::erase_if(found->second, [](const Watcher& watcher) { return !watcher.context; });
                // Later, not from inside a read of a frame: a watcher reads the frame again.
                for (const Watcher& watcher : found->second)
                    QMetaObject::invokeMethod(watcher.context, watcher.changed, Qt::QueuedConnection);
                if (found->second.empty())
                    watchers_.erase(found);
            }
        }
        // An error (a watched window gone) and every other event: nothing to do.
        std::free(event);
    }
}

} // namespace drevan
