#pragma once

#include "DrevanApp/Platform/LauncherEntry.h"

namespace drevan::testing {

class FakeLauncherEntry final : public LauncherEntry {
public:
    void registerApplication() override { ++registrations; }

    int registrations = 0;
};

} // namespace drevan::testing
