#pragma once

#include "DrevanApp/Platform/WindowFrames.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace drevan::testing {

// The window manager's frame as the test sets it, the same around every window; none (no window manager)
// until it does. Counts the reads a window manager would be asked for, and tells the windows watched when
// the test announces another frame.
class FakeWindowFrames final : public WindowFrames {
public:
    std::optional<QMargins> frameOf(quintptr window) override {
        ++reads;
        if (window != 0 && frame)
            seen = frame;
        return window != 0 ? frame : std::nullopt;
    }
    std::optional<QMargins> likelyFrame() const override { return seen; }
    void watch(quintptr window, QObject* context, std::function<void()> changed) override {
        if (window != 0)
            watchers.push_back({context, std::move(changed)});
    }

    // The window manager framed the watched windows otherwise: each is told, as its events are taken.
    void announce() {
        for (const auto& [context, changed] : watchers)
            if (context)
                QMetaObject::invokeMethod(context, changed, Qt::QueuedConnection);
    }

    std::optional<QMargins> frame;
    std::optional<QMargins> seen;
    int reads = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
};

} // namespace drevan::testing
