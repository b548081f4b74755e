#pragma once

#include <QMargins>
#include <QtGlobal>

#include <functional>
#include <optional>

class QObject;

namespace drevan {

// The frame a window manager draws around a top-level window (title bar and borders), which a window
// placed on a screen must fit in the screen beside the window itself.
class WindowFrames {
public:
    virtual ~WindowFrames() = default;

    // The frame around the window of native id `window` as the window manager has it now, in the X
    // server's pixels; none before the window manager frames it, or where there is none to ask.
    virtual std::optional<QMargins> frameOf(quintptr window) = 0;

    // The frame a window about to open will most likely get, before the window manager frames it: the last
    // one read, the window manager drawing the same around each of the app's windows.
    virtual std::optional<QMargins> likelyFrame() const = 0;

    // Calls `changed` each time the window manager announces another frame around the window of native id
    // `window`, on `context`'s thread once the events in hand are done, for as long as `context` lives.
    // Nothing where there is no window manager to ask.
    virtual void watch(quintptr window, QObject* context, std::function<void()> changed) = 0;
};

} // namespace drevan
