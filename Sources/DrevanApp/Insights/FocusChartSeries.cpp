/*
 * Turns session history into per-project day series and stacked chart columns, and works out the
 * chart's axis ticks and keyboard moves between its marks. focusChartSeries walks the sessions
 * once, skipping those not counted or not in the report, and sums each kept session's credited
 * seconds into its project's day buckets, splitting at local day boundaries. chartColumns merges
 * the series' days into one ascending list of columns, each stacking one segment per series with
 * an entry that day. minuteTicks and dateTicks pick round steps for the two axes, and
 * chartMarkAfter maps a keyboard step onto the marks' column-by-column numbering.
 */
#include "DrevanApp/Insights/FocusChartSeries.h"

#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/ReportCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace drevan {

namespace {

// Only completed focus sessions with at least one planned second add to the chart.
bool isCounted(const SessionRecord& session) {
    return session.phase == TimerPhase::focus && session.status == SessionStatus::completed &&
           session.plannedDurationSeconds >= 1;
}

// One project's days in the order first touched, found by their start. Sessions come in start order, so a
// project's days are mostly touched in ascending order: while they are, the days stay sorted and are found by
// a binary search (most often the last one, or a new one after it); from the first out of order on, by a
// hash map.
struct DayBucket final {
    std::vector<FocusDay> days;
    bool ascending = true; // `days` ascends and `index` is unused
    std::unordered_map<Instant, std::size_t> index;

    // Example with days 1, 2, 3 held: asking for 3 takes the first test, 4 is appended, 2 is found
    // by lower_bound, and 0 switches the bucket to the hash map for good.
    FocusDay& at(Instant dayStart) {
        if (!days.empty() && days.back().day == dayStart)
            return days.back();
        if (ascending) {
            if (days.empty() || dayStart > days.back().day) {
                days.push_back(FocusDay{dayStart, 0.0, 0});
                return days.back();
            }
            const auto it = std::lower_bound(days.begin(), days.end(), dayStart,
                                             [](const FocusDay& day, Instant start) { return day.day < start; });
            if (it != days.end() && it->day == dayStart)
                return *it;
            // From here on `days` is in first-touch order and `index` maps each day to its slot;
            // focusChartSeries sorts such buckets at the end.
            ascending = false;
            index.reserve(days.size() + 1);
            for (std::size_t i = 0; i < days.size(); ++i)
                index.emplace(days[i].day, i);
        }
        // A new day takes slot days.size() and is appended in the same step, keeping `index` and
        // `days` in line.
        auto [it, inserted] = index.try_emplace(dayStart, days.size());
        if (inserted)
            days.push_back(FocusDay{dayStart, 0.0, 0});
        return days[it->second];
    }
};

} // namespace

std::vector<ProjectDaySeries> focusChartSeries(std::span<const SessionRecord> sessions, DateInterval interval,
                                               const FocusReport& report, const TimeZone& zone) {
    std::vector<ProjectDaySeries> result;
    // An empty or backwards interval, or a report with no projects, gives no series.
    if (report.projects.empty() || !(interval.end > interval.start))
        return result;
    // Only the projects the report lists get a bucket; every other session is skipped at once.
    std::unordered_map<std::optional<UUID>, std::size_t> listed;
    for (const ProjectFocusTotal& total : report.projects)
        listed.emplace(total.projectID, listed.size());
    std::vector<DayBucket> buckets(listed.size());

    // The same walk as the report's, so each (project, day) sum adds the same segments in the same order.
    ReportCalendar calendar(zone);
    const Instant from = interval.start;
    const Instant to = interval.end;
    for (const SessionRecord& session : sessions) {
        if (!isCounted(session))
            continue;
        const auto found = listed.find(session.projectID);
        if (found == listed.end())
            continue;
        DayBucket& bucket = buckets[found->second];
        // A session counts as completed on the day it ended, and only if it ended inside the
        // interval; its time is credited separately by where it ran.
        if (session.endedAt >= from && session.endedAt < to) {
            if (auto day = calendar.day(session.endedAt))
                bucket.at(day->start).completedSessions += 1;
        }
        // Credit is the planned duration laid from startedAt, not the span to endedAt, clipped to
        // the interval and cut at each local day's end. Example: a 1200-second session starting
        // 600 seconds before midnight puts 600 seconds on each of the two days.
        const double credited = static_cast<double>(session.plannedDurationSeconds);
        Instant cursor = std::max(session.startedAt, from);
        const Instant clippedEnd = std::min(session.startedAt + credited, to);
        while (cursor < clippedEnd) {
            const auto day = calendar.day(cursor);
            // A day the calendar cannot find, or one not ending after the cursor, stops the walk,
            // so the loop cannot spin in place.
            if (!day || !(day->end > cursor))
                break;
            const Instant segmentEnd = std::min(day->end, clippedEnd);
            bucket.at(day->start).creditedSeconds += segmentEnd - cursor;
            cursor = segmentEnd;
        }
    }

    result.reserve(report.projects.size());
    for (const ProjectFocusTotal& total : report.projects) {
        DayBucket& bucket = buckets[listed.at(total.projectID)];
        // Buckets still in ascending mode are already sorted; only those that moved to the hash
        // map need sorting.
        if (!bucket.ascending)
            std::sort(bucket.days.begin(), bucket.days.end(),
                      [](const FocusDay& a, const FocusDay& b) { return a.day < b.day; });
        // The days are moved out, leaving the bucket empty.
        result.push_back(ProjectDaySeries{total.projectID, std::move(bucket.days)});
    }
    return result;
}

namespace {

// Equal neighbours fail as well as descents, so a series with a repeated day takes the hash path.
bool strictlyAscending(const std::vector<FocusDay>& days) {
    return std::adjacent_find(days.begin(), days.end(), [](const FocusDay& a, const FocusDay& b) {
               return !(a.day < b.day);
           }) == days.end();
}

// The columns by one hash map over every day of every series, then sorted: for any series.
std::vector<ChartColumn> hashedColumns(std::span<const ProjectDaySeries> series) {
    std::unordered_map<Instant, std::size_t> index;
    std::vector<ChartColumn> columns;
    // Segments go in series order because the outer loop runs over the series; columns start in
    // first-seen order.
    for (std::size_t s = 0; s < series.size(); ++s) {
        for (const FocusDay& day : series[s].days) {
            auto [it, inserted] = index.try_emplace(day.day, columns.size());
            if (inserted)
                columns.push_back(ChartColumn{day.day, 0, {}});
            ChartColumn& column = columns[it->second];
            const double minutes = day.creditedSeconds / 60.0;
            column.segments.push_back(ChartSegment{static_cast<int>(s), minutes, day.creditedSeconds});
            column.totalMinutes += minutes;
        }
    }
    // Column days are unique, so the unstable sort still gives a single order.
    std::sort(columns.begin(), columns.end(),
              [](const ChartColumn& a, const ChartColumn& b) { return a.day < b.day; });
    return columns;
}

} // namespace

std::vector<ChartColumn> chartColumns(std::span<const ProjectDaySeries> series) {
    // Series as focusChartSeries makes them (days strictly ascending) give the columns' days as the union of
    // their sorted days; each series then finds its columns in one forward walk. The segments go in in series
    // order, so columns, segments and sums are those of the hash map's, without hashing every day.
    std::size_t total = 0;
    // One series out of order sends the whole input to hashedColumns; `total` counts the segments
    // to come.
    for (const ProjectDaySeries& entry : series) {
        if (!strictlyAscending(entry.days))
            return hashedColumns(series);
        total += entry.days.size();
    }
    std::vector<Instant> days;
    std::vector<Instant> merged;
    // Merges each series into the running union. Example: a union of 1 and 3 with a series of 2, 3
    // and 5 gives 1, 2, 3, 5.
    for (const ProjectDaySeries& entry : series) {
        merged.clear();
        merged.reserve(days.size() + entry.days.size());
        auto day = days.begin();
        for (const FocusDay& next : entry.days) {
            while (day != days.end() && *day < next.day)
                merged.push_back(*day++);
            if (day != days.end() && !(next.day < *day))
                merged.push_back(*day++); // the same day: the first series' value stays
            else
                merged.push_back(next.day);
        }
        // Union days past the series' last day follow it unchanged.
        merged.insert(merged.end(), day, days.end());
        std::swap(days, merged);
    }

    // Each series day's column, and how many segments each column gets.
    std::vector<std::uint32_t> place;
    place.reserve(total);
    std::vector<std::uint32_t> counts(days.size(), 0);
    for (const ProjectDaySeries& entry : series) {
        std::size_t column = 0;
        // Every series day is in the union and both ascend, so this walk stops exactly on it and
        // never runs off the end.
        for (const FocusDay& day : entry.days) {
            while (days[column] < day.day)
                ++column;
            place.push_back(static_cast<std::uint32_t>(column));
            ++counts[column];
        }
    }
    std::vector<ChartColumn> columns(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        columns[i].day = days[i];
        // Reserving the counted segments lets each column fill without regrowth.
        columns[i].segments.reserve(counts[i]);
    }
    // `place` was filled in this same series-then-day order, so `next` walks it in step.
    std::size_t next = 0;
    for (std::size_t s = 0; s < series.size(); ++s) {
        for (const FocusDay& day : series[s].days) {
            ChartColumn& column = columns[place[next++]];
            const double minutes = day.creditedSeconds / 60.0;
            column.segments.push_back(ChartSegment{static_cast<int>(s), minutes, day.creditedSeconds});
            column.totalMinutes += minutes;
        }
    }
    return columns;
}

namespace {

// The smallest of 1, 2, 5 times a power of ten that is at least `raw`.
double niceStep(double raw) {
    // Zero, negative, NaN or infinite input gives a step of 1.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // Example: raw 37 gives magnitude 10; 10 and 20 fall short, so the step is 50. The 1e-9 slack
    // lets a raw a rounding error above 20 still give 20.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * magnitude >= raw - 1e-9 * magnitude)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

std::int64_t niceWholeStep(double raw) {
    // Truncated to whole units and raised to at least 1: raw 0.3 gives 0.5, which becomes 1.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(niceStep(raw)));
}

} // namespace

std::vector<AxisTick> minuteTicks(double maximum, int targetCount) {
    const double top = std::isfinite(maximum) && maximum > 0 ? maximum : 1;
    // Steps are at least one minute. Example: maximum 95 with 4 targets gives raw 23.75, step 50,
    // and ticks 0, 50 and 100.
    const double step = std::max(1.0, niceStep(top / std::max(1, targetCount)));
    std::vector<AxisTick> ticks;
    // Runs while value < top + step, so the last tick reaches or passes top.
    for (double value = 0; value < top + step - 1e-9; value += step)
        ticks.push_back(AxisTick{value, QString::number(static_cast<long long>(std::llround(value)))});
    return ticks;
}

std::vector<AxisTick> dateTicks(DateInterval domain, const TimeZone& zone, const QLocale& locale,
                                int targetCount) {
    std::vector<AxisTick> ticks;
    if (!(domain.end > domain.start) || targetCount < 1)
        return ticks;
    try {
        const LocalDate first = localDate(domain.start, zone);
        // The span in 86400-second days; `add` drops any tick that falls outside the domain.
        const double days = (domain.end - domain.start) / 86400.0;
        auto add = [&](const LocalDate& date, const QString& label) {
            const Instant at = startOfDay(date, zone);
            if (at >= domain.start && at < domain.end)
                ticks.push_back(AxisTick{at, label});
        };
        auto dayLabel = [&](const LocalDate& date) {
            return locale.toString(QDate(date.year, static_cast<int>(date.month), static_cast<int>(date.day)),
                                   QStringLiteral("MMM d"));
        };
        // Example: 7 days with target 6 gives step ceil(7/6) = 2 and ticks on days 0, 2, 4 and 6.
        if (days <= targetCount * 1.5) {
            const std::int64_t step =
                std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(days / targetCount)));
            for (std::int64_t d = 0; d < days; d += step) {
                const LocalDate date = addingDays(first, d);
                add(date, dayLabel(date));
            }
        } else if (days <= targetCount * 7 * 1.5) {
            const std::int64_t weeks = niceWholeStep(days / 7 / targetCount);
            // Starts from the first Monday on or after the domain's first day, then every `weeks`
            // Mondays.
            LocalDate monday = startOfISOWeekDate(first);
            if (monday < first)
                monday = addingDays(monday, 7);
            for (std::int64_t d = 0; d < days; d += 7 * weeks)
                add(addingDays(monday, d), dayLabel(addingDays(monday, d)));
        } else if (days <= targetCount * 6 * 30.44 * 1.2) {
            const double raw = days / 30.44 / targetCount;
            // Only 1, 2, 3 or 6 months, so with the rounding below, ticks fall on the months the
            // step divides.
            const std::int64_t months = raw <= 1 ? 1 : raw <= 2 ? 2 : raw <= 3 ? 3 : 6;
            // Months are counted as year*12 + (month-1); a start after the 1st moves on a month,
            // then rounds up to a multiple of the step. Example: a mid-month start in month 2 with
            // step 3 goes to month 3, then up to month 4.
            std::int64_t index = static_cast<std::int64_t>(first.year) * 12 + (first.month - 1);
            if (first.day != 1)
                ++index;
            index = (index + months - 1) / months * months;
            const LocalDate last = localDate(domain.end, zone);
            const std::int64_t lastIndex = static_cast<std::int64_t>(last.year) * 12 + (last.month - 1);
            for (; index <= lastIndex; index += months) {
                const int year = static_cast<int>(index / 12);
                const int month = static_cast<int>(index % 12) + 1;
                const QString label =
                    month == 1 || ticks.empty()
                        ? abbreviatedMonth(month, locale) + QLatin1Char(' ') + QString::number(year)
                        : abbreviatedMonth(month, locale);
                add(LocalDate{year, static_cast<std::uint32_t>(month), 1}, label);
            }
        } else {
            const std::int64_t years = niceWholeStep(days / 365.2425 / targetCount);
            const LocalDate last = localDate(domain.end, zone);
            // The first January 1 on or after the start, then rounded up to a multiple of the step
            // in years.
            std::int64_t year = first.month == 1 && first.day == 1 ? first.year : first.year + 1;
            year = (year + years - 1) / years * years;
            for (; year <= last.year; year += years)
                add(LocalDate{static_cast<std::int32_t>(year), 1, 1}, QString::number(year));
        }
    } catch (const DrevanError&) {
        // A domain at the calendar's edges simply gets the ticks made so far.
    }
    return ticks;
}

int chartMarkAfter(std::span<const int> firstMarks, int count, int index, GridStep step) {
    if (count <= 0 || firstMarks.empty())
        return -1;
    // An out-of-range index is first clamped onto a mark.
    index = std::clamp(index, 0, count - 1);
    // The column holding `index` and the marks it spans.
    const auto column = std::upper_bound(firstMarks.begin(), firstMarks.end(), index) - 1;
    const int bottom = *column;
    const int top = (column + 1 == firstMarks.end() ? count : *(column + 1)) - 1;
    switch (step) {
    case GridStep::back:
        return std::max(index - 1, 0);
    case GridStep::on:
        return std::min(index + 1, count - 1);
    case GridStep::up:
        return std::min(index + 1, top);
    case GridStep::down:
        return std::max(index - 1, bottom);
    case GridStep::first:
        return 0;
    case GridStep::last:
        return count - 1;
    }
    return index;
}

} // namespace drevan
