#pragma once

#include "DrevanApp/Platform/DesktopTheme.h"

namespace drevan::testing {

// The desktop's theme name as a test sets it; counts how often it was read.
class FakeDesktopTheme final : public DesktopTheme {
public:
    std::optional<QString> themeName() override {
        ++reads;
        return name;
    }

    // The desktop switches to `next` and says so, as an XSettings manager does.
    void change(std::optional<QString> next) {
        name = std::move(next);
        emit changed();
    }

    std::optional<QString> name;
    int reads = 0;
};

} // namespace drevan::testing
