#pragma once

#include "DrevanApp/Platform/TimeSource.h"

namespace drevan::testing {

// A clock that moves only when the test moves it, and a zone the test chooses.
class FakeTimeSource final : public TimeSource {
public:
    explicit FakeTimeSource(Instant start = 1788343200.0) : current(start) {} // 2026-09-02T10:00:00Z

    Instant now() const override { return current; }
    TimeZone timeZone() const override { return zone; }
    void advance(double seconds) { current += seconds; }

    Instant current;
    TimeZone zone = TimeZone::utc();
};

} // namespace drevan::testing
