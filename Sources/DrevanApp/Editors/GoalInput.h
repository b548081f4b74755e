#pragma once

#include <QString>

#include <optional>

namespace drevan {

// The one rule for a goal's estimated sessions as typed: every field that takes an estimate accepts and
// refuses the same texts with the same message.
namespace GoalInput {

inline constexpr int kLeastEstimate = 1;
inline constexpr int kGreatestEstimate = 99;

struct Estimate final {
    std::optional<int> value; // none with no error: the goal has no estimate
    std::optional<QString> error;

    friend bool operator==(const Estimate&, const Estimate&) = default;
};

// Trims white space; empty gives neither value nor error; an optionally signed whole decimal number from 1
// to 99 gives its value; anything else gives "Enter 1–99 sessions, or leave it empty.". Never throws.
Estimate estimate(const QString& text);

// The estimate stepped by +1 or −1 as plain decimal text; none when the text is refused, the step is not
// ±1, or the result would leave 1 ... 99. An empty text steps up to "1". Never throws.
std::optional<QString> steppedEstimate(const QString& text, int step);

} // namespace GoalInput

// A typed focus length: trimmed ASCII digits only (leading zeros allowed), 1 ... 1440 minutes.
std::optional<int> validMinutes(const QString& text);

} // namespace drevan
