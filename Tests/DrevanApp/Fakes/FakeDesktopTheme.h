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

    std::optional<QString> name;
    int reads = 0;
};

} // namespace drevan::testing
