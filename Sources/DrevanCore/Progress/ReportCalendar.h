#pragma once

#include "DrevanCore/Model/Calendar.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace drevan {

// The Gregorian calendar of the progress features, set to one explicit zone (weeks from Monday, at least
// four days in the first week). It remembers the last local day it resolved: reports walk sessions in
// time order, so most look-ups land on the day just found and skip most of the zone arithmetic.
class ReportCalendar final {
public:
    explicit ReportCalendar(const TimeZone& zone) : zone_(zone) {}

    const TimeZone& zone() const noexcept { return zone_; }

    // The local day holding the instant, or nullopt when the calendar cannot place it. Never throws.
    std::optional<DayBounds> day(Instant instant);
    // The first instant of the local day `days` calendar days after (before, when negative) the day
    // holding `instant`; nullopt when it cannot be computed. Never throws.
    std::optional<Instant> startOfDayMoved(Instant instant, std::int64_t days);
    // Whole calendar days from `from` to `to`, counted the way a calendar difference counts them: the
    // local dates apart, less one when the local time of day of `to` has not yet reached that of `from`.
    // nullopt when either instant cannot be placed. Never throws.
    std::optional<std::int64_t> dayDifference(Instant from, Instant to);
    // The local date of the instant as days since 1970-01-01; nullopt when it cannot be placed. Never throws.
    std::optional<std::int64_t> dayNumber(Instant instant) {
        const auto clock = wallClock(instant);
        return clock ? std::optional<std::int64_t>(clock->first) : std::nullopt;
    }
    // The ISO week holding the instant: [Monday 00:00, next Monday 00:00) local. nullopt when it cannot
    // be placed. Never throws.
    std::optional<DayBounds> week(Instant instant);

private:
    // The local date (as days since 1970-01-01) and wall-clock time of day of an instant.
    std::optional<std::pair<std::int64_t, double>> wallClock(Instant instant);
    // The zone's offset at a supported instant, from the span of constant offset last looked up when it
    // holds the instant. Throws as TimeZone::secondsFromGMT does.
    std::int64_t offsetAt(Instant instant);

    TimeZone zone_;
    // The zone keeps `span_.offset` over [span_.from, span_.to); valid once hasSpan_ is set.
    TimeZone::OffsetSpan span_;
    bool hasSpan_ = false;
    std::optional<DayBounds> last_;
    std::int64_t lastStartOffset_ = 0; // seconds east of UTC at last_->start
    // Wall clocks of day starts already met: differences between day starts are the common case.
    std::unordered_map<Instant, std::pair<std::int64_t, double>> dayStartClocks_;
};

} // namespace drevan
