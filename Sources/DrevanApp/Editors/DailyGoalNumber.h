#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace drevan {

// The sessions-per-day number as typed in the daily-goal editors. Stricter than an estimate: nothing is
// trimmed and no sign is taken, so what the field shows is exactly what is saved.
namespace DailyGoalNumber {

inline constexpr std::int64_t kLeast = 1;
inline constexpr std::int64_t kGreatest = 99;
// What the stepper counts from while the draft is empty or invalid.
inline constexpr std::int64_t kStepperFallback = 2;

// ASCII digits only (leading zeros allowed), fitting 64 bits, 1 ... 99; none otherwise. Never throws.
std::optional<std::int64_t> value(const QString& text);

// The number the stepper shows: the draft's value, or 2 while the draft is invalid.
std::int64_t stepperValue(const QString& draft);

// The draft after one step of +1 or −1 from `stepperValue`, as plain decimal text; none when the step
// would leave 1 ... 99 or is not ±1.
std::optional<QString> stepped(const QString& draft, int step);

} // namespace DailyGoalNumber

// "session per day" for exactly one session (also "01"), "sessions per day" otherwise, invalid drafts too.
QString sessionsPerDayText(const QString& draft);

// A whole number of seconds as "1 hour 40 minutes", "1 minute 30 seconds", ...; parts of zero are left out,
// so 0 gives the empty text. Negative input counts as 0.
QString durationText(std::int64_t seconds);

// "50 minutes at 25 minutes each": the time `sessions` runs of `seconds` each take, then one run's length.
QString timeEquivalent(std::int64_t sessions, std::int64_t seconds);

} // namespace drevan
