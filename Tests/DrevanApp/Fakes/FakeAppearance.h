#pragma once

#include "DrevanApp/Platform/Appearance.h"

#include <vector>

namespace drevan::testing {

class FakeAppearance final : public Appearance {
public:
    void apply(AppearancePreference preference) override { applied.push_back(preference); }

    std::vector<AppearancePreference> applied;
};

} // namespace drevan::testing
