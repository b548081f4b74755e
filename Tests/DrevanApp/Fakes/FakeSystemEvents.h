#pragma once

#include "DrevanApp/Platform/SystemEvents.h"

namespace drevan::testing {

// System events the test raises.
class FakeSystemEvents final : public SystemEvents {
public:
    void simulateWake() { emit woke(); }
    void simulateActivation() { emit applicationActivated(); }
};

} // namespace drevan::testing
