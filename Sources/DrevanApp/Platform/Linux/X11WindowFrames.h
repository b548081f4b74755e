#pragma once

#include "DrevanApp/Platform/WindowFrames.h"

#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace drevan {

// The frames as the window manager announces them on each window it frames (_NET_FRAME_EXTENTS), read on a
// connection of its own from the local X server, which also follows the changes of the windows watched:
// each is read once it is framed and again only when the window manager announces another, never on a
// move. Nothing under Wayland.
class X11WindowFrames final : public WindowFrames {
public:
    X11WindowFrames();
    ~X11WindowFrames() override;
    X11WindowFrames(const X11WindowFrames&) = delete;
    X11WindowFrames& operator=(const X11WindowFrames&) = delete;

    std::optional<QMargins> frameOf(quintptr window) override;
    std::optional<QMargins> likelyFrame() const override { return last_; }
    void watch(quintptr window, QObject* context, std::function<void()> changed) override;
    // How many windows have a watcher: none is held once the watchers are gone.
    std::size_t watchedWindows() const noexcept { return watchers_.size(); }

private:
    struct Watcher final {
        QPointer<QObject> context;
        std::function<void()> changed;
    };

    // Hands on the changes of frames among the events the connection has read, and drops the rest.
    void takeEvents();

    xcb_connection_t* x11_ = nullptr;
    std::uint32_t frameExtents_ = 0;
    std::optional<QMargins> last_;
    std::map<quintptr, std::vector<Watcher>> watchers_;
    // Made with the first watch, once the application's event loop is there to tell it.
    std::unique_ptr<QSocketNotifier> events_;
};

} // namespace drevan
