#pragma once

#include "DrevanApp/Platform/WindowFrames.h"

namespace drevan::testing {

// The window manager's frame as the test sets it, the same around every window; none (no window manager)
// until it does.
class FakeWindowFrames final : public WindowFrames {
public:
    std::optional<QMargins> frameOf(quintptr window) override {
        if (window != 0 && frame)
            seen = frame;
        return window != 0 ? frame : std::nullopt;
    }
    std::optional<QMargins> likelyFrame() const override { return seen; }

    std::optional<QMargins> frame;
    std::optional<QMargins> seen;
};

} // namespace drevan::testing
