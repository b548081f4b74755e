/*
 * Checks a TimerSettings value against fixed ranges and returns an unchanged copy when all hold.
 * Otherwise it throws at the first failing rule: durations of 1 to 86400 seconds, a cadence of 1
 * to 100, a volume of 0 to 1.
 */
#include "DrevanCore/Model/TimerSettings.h"

#include "DrevanCore/Model/DrevanError.h"

#include <cmath>

namespace drevan {

namespace {

constexpr std::int64_t kLongestDuration = 86400;

bool isDuration(std::int64_t seconds) {
    return seconds >= 1 && seconds <= kLongestDuration;
}

} // namespace

TimerSettings TimerSettings::validated() const {
    if (!isDuration(focusDurationSeconds) || !isDuration(shortBreakDurationSeconds) ||
        !isDuration(longBreakDurationSeconds))
        throw DrevanError::invalidSettings("Durations must be between 1 second and 24 hours.");
    if (longBreakCadence < 1 || longBreakCadence > 100)
        throw DrevanError::invalidSettings("Long-break cadence must be between 1 and 100.");
    // isfinite comes first because a NaN volume fails both comparisons and would otherwise pass.
    if (!std::isfinite(volume) || volume < 0.0 || volume > 1.0)
        throw DrevanError::invalidSettings("Volume must be between 0 and 1.");
    return *this;
}

} // namespace drevan
