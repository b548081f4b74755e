#pragma once

#include "DrevanCore/Model/TimerSettings.h"

namespace drevan {

// The app's light or dark look.
class Appearance {
public:
    virtual ~Appearance() = default;

    // `system` follows the desktop's colour scheme; `light` and `dark` force one.
    virtual void apply(AppearancePreference preference) = 0;
};

} // namespace drevan
