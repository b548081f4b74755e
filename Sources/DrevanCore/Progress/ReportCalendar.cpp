#include "DrevanCore/Progress/ReportCalendar.h"

#include "DrevanCore/Model/DrevanError.h"

#include <date/date.h>

#include <cmath>

namespace drevan {

namespace {

constexpr std::int64_t kDay = 86400;

// Days from 1970-01-01 of a date the calendar produced, so always a real one.
std::int64_t daysSinceEpoch(const LocalDate& local) {
    const date::sys_days days{date::year{local.year} / date::month{local.month} / date::day{local.day}};
    return days.time_since_epoch().count();
}

} // namespace

std::optional<DayBounds> ReportCalendar::day(Instant instant) {
    if (!isSupportedInstant(instant))
        return std::nullopt;
    try {
        // Lying between a day's first instant and the next day's is not enough to belong to that day: where
        // the clocks are turned back across midnight (St. John's until 2010: 00:01 back to 23:01), an hour of
        // the earlier date follows the later date's first midnight. At the offset of the day's first instant
        // the local time runs on within the day.
        if (last_ && instant >= last_->start && instant < last_->end && offsetAt(instant) == lastStartOffset_)
            return last_;
        // Where one offset holds from well before the day's midnight to past the next one, both midnights
        // are plain arithmetic: each local time of the day occurs exactly once, at that offset. The margin
        // keeps the midnight clear of any earlier occurrence of the same wall-clock time under an earlier,
        // larger offset (offsets differ by well under two days), which `dayBounds` would pick instead.
        const std::int64_t offset = offsetAt(instant);
        const auto second = static_cast<std::int64_t>(std::floor(instant));
        const std::int64_t local = second + offset;
        const std::int64_t localDay = local / kDay - (local % kDay < 0 ? 1 : 0);
        const std::int64_t start = localDay * kDay - offset;
        const std::int64_t end = start + kDay;
        if (start - 2 * kDay >= span_.from && end < span_.to &&
            isSupportedInstant(static_cast<Instant>(start - 2 * kDay)) &&
            isSupportedInstant(static_cast<Instant>(end + 2 * kDay))) {
            last_ = DayBounds{static_cast<Instant>(start), static_cast<Instant>(end)};
            lastStartOffset_ = offset;
            return last_;
        }
        const DayBounds bounds = dayBounds(instant, zone_);
        if (!(bounds.end > bounds.start))
            return std::nullopt;
        lastStartOffset_ = offsetAt(bounds.start);
        last_ = bounds;
        return bounds;
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

std::int64_t ReportCalendar::offsetAt(Instant instant) {
    if (!hasSpan_ || !(instant >= static_cast<Instant>(span_.from) && instant < static_cast<Instant>(span_.to))) {
        span_ = zone_.offsetSpan(instant);
        hasSpan_ = true;
    }
    return span_.offset;
}

std::optional<Instant> ReportCalendar::startOfDayMoved(Instant instant, std::int64_t days) {
    if (!isSupportedInstant(instant))
        return std::nullopt;
    try {
        return startOfDay(addingDays(localDate(instant, zone_), days), zone_);
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

std::optional<std::pair<std::int64_t, double>> ReportCalendar::wallClock(Instant instant) {
    if (auto it = dayStartClocks_.find(instant); it != dayStartClocks_.end())
        return it->second;
    if (!isSupportedInstant(instant))
        return std::nullopt;
    try {
        const std::int64_t date = daysSinceEpoch(localDate(instant, zone_));
        const double clock = instant + static_cast<double>(zone_.secondsFromGMT(instant)) -
                             static_cast<double>(date) * 86400.0;
        std::pair<std::int64_t, double> result{date, clock};
        if (const auto bounds = day(instant); bounds && bounds->start == instant)
            dayStartClocks_.emplace(instant, result);
        return result;
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> ReportCalendar::dayDifference(Instant from, Instant to) {
    const auto a = wallClock(from);
    const auto b = wallClock(to);
    if (!a || !b)
        return std::nullopt;
    // Whole days on the wall clock, so that a 23- or 25-hour day, or a day that starts at 01:00, counts
    // as a calendar counts it.
    std::int64_t days = b->first - a->first;
    if (days > 0 && b->second < a->second)
        --days;
    else if (days < 0 && b->second > a->second)
        ++days;
    return days;
}

std::optional<DayBounds> ReportCalendar::week(Instant instant) {
    if (!isSupportedInstant(instant))
        return std::nullopt;
    try {
        const LocalDate monday = startOfISOWeekDate(localDate(instant, zone_));
        return DayBounds{startOfDay(monday, zone_), startOfDay(addingDays(monday, 7), zone_)};
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

} // namespace drevan
