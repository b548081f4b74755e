#pragma once

#include "DrevanApp/Platform/PanelStruts.h"

namespace drevan::testing {

// The desktop's panels as the test sets them; none read (as under Wayland) until it does.
class FakePanelStruts final : public PanelStruts {
public:
    std::optional<Reading> read() override { return reading; }

    std::optional<Reading> reading;
};

} // namespace drevan::testing
