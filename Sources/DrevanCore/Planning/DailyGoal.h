#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drevan {

// The settings row of the daily session goal.
struct DailyGoalSettings final {
    bool enabled = false;
    std::int64_t sessions = 2; // completed focus sessions per day, 1 ... 99
    bool onboardingComplete = false;

    friend bool operator==(const DailyGoalSettings&, const DailyGoalSettings&) = default;
};

// One materialised day of the daily goal. Its zone, bounds, target and active flag are those of the
// program that materialised it first.
struct DailyGoalDay final {
    std::string id; // the day key in the zone of its first materialisation
    std::string timeZoneID;
    Instant start = 0;
    Instant end = 0; // exclusive: the start of the following day in that zone
    std::int64_t target = 2;
    bool active = false;
    std::int64_t completedSessions = 0;
    std::optional<Instant> achievedAt; // the end of the session whose credit reached the target

    // Met once the store has recorded the achievement; the credit count is not consulted. Never throws.
    bool isMet() const noexcept { return achievedAt.has_value(); }

    friend bool operator==(const DailyGoalDay&, const DailyGoalDay&) = default;
};

// The daily-goal state the application shows.
struct DailyGoalProgress final {
    DailyGoalSettings settings;
    std::optional<DailyGoalDay> today;
    std::vector<DailyGoalDay> days; // every stored day, ascending by key
    std::int64_t currentStreak = 0;
    std::int64_t longestStreak = 0;

    // True when today is met under a target other than the current setting: a met day keeps the target
    // it was met under, so the new one starts with tomorrow's record. Never throws.
    bool targetStartsTomorrow() const noexcept;

    // The active days of `days` that are over at `at` and lie in [from, to), by their keys in `zone`;
    // today's key is never included. Throws DrevanError::database for an unsupported instant.
    std::vector<DailyGoalDay> completedDays(Instant from, Instant to, Instant at, const TimeZone& zone) const;

    friend bool operator==(const DailyGoalProgress&, const DailyGoalProgress&) = default;
};

// How far the days have been materialised: the effective instant of the last reconciliation and its zone.
struct DailyGoalObservation final {
    Instant observedAt = 0;
    TimeZone timeZone = TimeZone::utc();
};

} // namespace drevan
