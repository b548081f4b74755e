#pragma once

#include <chrono>
#include <functional>

namespace drevan {

// An instant is kept exactly as the database stores it: seconds since 1970-01-01T00:00:00Z as a double,
// so a record read twice compares equal.
using Instant = double;

// Seconds between 1970-01-01 and 2001-01-01, the reference date of the JSON documents that keep
// instants in the platform's default coding (presence files, the stored rank state).
inline constexpr double kReferenceDateOffset = 978307200.0;

inline double secondsSinceReferenceDate(Instant instant) { return instant - kReferenceDateOffset; }
inline Instant instantFromReferenceDate(double seconds) { return seconds + kReferenceDateOffset; }

// The system clock as an instant. Operations take their instant or a `Clock` from the caller so tests
// never depend on real time.
inline Instant systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

using Clock = std::function<Instant()>;

} // namespace drevan
