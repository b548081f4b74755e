/*
 * Turns each report range into its English title and back, and into the span of instants it covers
 * in a time zone. Also formats focus seconds as hours and minutes.
 */
#include "DrevanApp/History/ReportRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace drevan {

namespace {

// Indexed by each case's numeric value, so this order must follow the enum's.
constexpr std::array<const char*, 5> kTitles = {"Today", "This week", "This month", "All time", "Custom"};

} // namespace

// An exact, case-sensitive match against these titles. Any other text gives nullopt.
std::optional<ReportRange> ReportRange::fromTitle(QStringView title) {
    for (const auto value : allCases()) {
        if (title == QLatin1String(kTitles[static_cast<std::size_t>(value)]))
            return ReportRange(value);
    }
    return std::nullopt;
}

QString ReportRange::title() const {
    return QString::fromLatin1(kTitles[static_cast<std::size_t>(value_)]);
}

DateInterval ReportRange::interval(Instant start, Instant end, Instant now, const TimeZone& zone) const {
    switch (value_) {
    case today: {
        const auto bounds = dayBounds(now, zone);
        return {bounds.start, bounds.end};
    }
    case week:
        return ReportingService::weekInterval(now, zone);
    case month: {
        const auto date = localDate(now, zone);
        const LocalDate first{date.year, date.month, 1};
        // December rolls over to January 1 of the next year.
        const LocalDate next = date.month == 12 ? LocalDate{date.year + 1, 1, 1}
                                                : LocalDate{date.year, date.month + 1, 1};
        return {startOfDay(first, zone), startOfDay(next, zone)};
    }
    case all:
        return {kDistantPast, kDistantFuture};
    case custom:
        // Reversed bounds are swapped, and whole days are covered. For example, start Mar 5 10:00
        // with end Mar 3 gives Mar 3 00:00 up to the start of Mar 6.
        return {startOfDay(std::min(start, end), zone), startOfNextDay(std::max(start, end), zone)};
    }
    // Reached only for a value outside the five cases.
    return {kDistantPast, kDistantFuture};
}

// 3725 s truncates to 62 minutes and, being at least 3600, gives "1h 2m". 59 s gives "0m", as do
// NaN and negative values.
QString focusDuration(double seconds) {
    // Counts past the 64-bit range only come from a corrupt record; saturate rather than convert out of range.
    std::int64_t whole = 0;
    if (std::isnan(seconds) || seconds <= 0)
        whole = 0;
    else if (seconds >= 9.2e18)
        whole = std::numeric_limits<std::int64_t>::max();
    else
        whole = static_cast<std::int64_t>(std::trunc(seconds));
    const std::int64_t minutes = whole / 60;
    if (whole >= 3600)
        return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1m").arg(minutes);
}

} // namespace drevan
