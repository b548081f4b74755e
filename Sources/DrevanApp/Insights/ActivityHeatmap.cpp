/*
 * Builds and describes one calendar year of the activity heatmap. `heatmapYear` lays the year out
 * first: its blank lead-in cells, its week columns, the local start of each day and the column of
 * each month. `heatmapData` then uses that layout's `dayStarts` and `year` to turn a report and
 * goal records into per-day vectors, with the same day index as the cells. The remaining functions
 * map a day's seconds to an opacity, and word its tooltip, the daily-goal summary, the earliest
 * reachable year and the footer.
 */
#include "DrevanApp/Insights/ActivityHeatmap.h"

#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/History/ReportRange.h"
#include "DrevanCore/Model/DrevanError.h"

#include <QStringList>

#include <date/date.h>

#include <algorithm>
#include <cmath>

namespace drevan {

namespace {

// A purely calendar count with no zone involved: 1970-01-01 gives 0. Callers subtract two counts
// to get a day index within a year.
std::int64_t daysSinceEpoch(const LocalDate& local) {
    const date::sys_days days{date::year{local.year} / date::month{local.month} / date::day{local.day}};
    return days.time_since_epoch().count();
}

} // namespace

HeatmapYear heatmapYear(int year, const TimeZone& zone) {
    if (year < 1 || year > 9999)
        throw DrevanError::database(std::string(kUnsupportedInstantMessage));
    HeatmapYear layout;
    layout.year = year;
    const LocalDate first{year, 1, 1};
    const bool leap = date::year{year}.is_leap();
    layout.count = leap ? 366 : 365;
    // With ISO numbering (Monday 1 … Sunday 7), a Wednesday 1 January gives 2 blank cells above it
    // in its first column.
    layout.offset = static_cast<int>(isoWeekday(first)) - 1;
    // Rounds blank cells plus days up to whole weeks: offset 0 with 365 days gives 371 / 7 = 53
    // columns, and offset 6 with 366 days gives 378 / 7 = 54.
    layout.columns = (layout.offset + layout.count + 6) / 7;
    layout.dayStarts.reserve(static_cast<std::size_t>(layout.count) + 1);
    // Each start is asked of the zone rather than stepped by 86400, because local days around a
    // clock change are shorter or longer.
    for (int d = 0; d < layout.count; ++d)
        layout.dayStarts.push_back(startOfDay(addingDays(first, d), zone));
    // The start of 10000-01-01 is past the calendar's range; the year then ends where its last day does.
    layout.dayStarts.push_back(year < 9999 ? startOfDay(LocalDate{year + 1, 1, 1}, zone)
                                           : layout.dayStarts.back() + 86400.0);
    layout.start = layout.dayStarts.front();
    layout.end = layout.dayStarts.back();
    const std::int64_t firstDay = daysSinceEpoch(first);
    for (std::uint32_t month = 1; month <= 12; ++month) {
        const auto index = static_cast<int>(daysSinceEpoch(LocalDate{year, month, 1}) - firstDay);
        // The same column formula as `HeatmapYear::column`. With offset 2, 1 February (index 31)
        // lands in column 33 / 7 = 4.
        layout.monthColumns.push_back((index + layout.offset) / 7);
    }
    return layout;
}

double heatmapFullWidth(int columns) {
    return std::max(636.0, 12.0 * columns - 3.0);
}

HeatmapData heatmapData(const HeatmapYear& layout, const SessionTimeline& timeline,
                        const std::optional<UUID>& projectID, std::span<const DailyGoalDay> goalDays,
                        const TimeZone& zone) {
    HeatmapData data;
    data.seconds.assign(static_cast<std::size_t>(layout.count), 0.0);
    data.goals.assign(static_cast<std::size_t>(layout.count), std::nullopt);
    const FocusReport report = ReportingService::report(timeline.candidates(layout.start, layout.end),
                                                        layout.start, layout.end, projectID, zone);
    for (const FocusDay& day : report.days) {
        // Searches every start except the trailing year end. Only a report day whose `day` equals
        // a stored day start exactly gets its seconds; any other day keeps 0.
        const auto it = std::lower_bound(layout.dayStarts.begin(), layout.dayStarts.end() - 1, day.day);
        if (it != layout.dayStarts.end() - 1 && *it == day.day)
            data.seconds[static_cast<std::size_t>(it - layout.dayStarts.begin())] = day.creditedSeconds;
    }
    const std::int64_t firstDay = daysSinceEpoch(LocalDate{layout.year, 1, 1});
    for (const DailyGoalDay& goal : goalDays) {
        // Goal records are placed by their key, not by instant; keys that don't parse or belong to
        // another year are skipped.
        const auto date = parseDayKey(goal.id);
        if (!date || date->year != layout.year)
            continue;
        const auto index = static_cast<std::size_t>(daysSinceEpoch(*date) - firstDay);
        // A date before 1 January would wrap to a huge unsigned index, so this bound drops it as
        // well as any index past the year's end.
        if (index < data.goals.size())
            data.goals[index] = goal;
    }
    return data;
}

double heatmapOpacity(double seconds) {
    // Negated so that NaN as well as zero and negative seconds count as no activity.
    if (!(seconds > 0))
        return 0;
    // Thresholds step upward: 2700 seconds fails the first test and passes the second, giving 0.5.
    if (seconds < 1800)
        return 0.3;
    if (seconds < 3600)
        return 0.5;
    if (seconds < 7200)
        return 0.75;
    return 1.0;
}

QString dayDetail(QDate date, double seconds, const std::optional<DailyGoalDay>& goal, Instant now,
                  const QLocale& locale) {
    QString text = abbreviatedDate(date, locale) + QStringLiteral(", ") + focusDuration(seconds) +
                   QStringLiteral(" of completed focus");
    if (!goal)
        return text;
    // Checked in order: an achieved goal reads as met even if it is now inactive, and only an
    // unachieved active goal whose end is still after `now` is in progress.
    const char* status = goal->achievedAt ? "daily goal met"
                         : !goal->active  ? "daily goal inactive"
                         : goal->end > now ? "daily goal in progress"
                                           : "daily goal not met";
    text += QStringLiteral(", %1 of %2 sessions, ").arg(goal->completedSessions).arg(goal->target);
    text += QLatin1String(status) + QStringLiteral(", all projects, recorded in ") +
            QString::fromStdString(goal->timeZoneID);
    return text;
}

bool legendShowsGoalMet(std::span<const DailyGoalDay> goalDays) {
    return std::any_of(goalDays.begin(), goalDays.end(), [](const DailyGoalDay& day) { return day.isMet(); });
}

QString dailySummary(const DailyGoalProgress& progress, DateInterval interval, Instant now,
                     const TimeZone& zone) {
    QStringList parts;
    const auto completed = progress.completedDays(interval.start, interval.end, now, zone);
    if (!completed.empty()) {
        const auto met = std::count_if(completed.begin(), completed.end(),
                                       [](const DailyGoalDay& day) { return day.isMet(); });
        parts << QStringLiteral("%1/%2 daily goals met").arg(met).arg(completed.size());
    }
    // The current streak shows only while daily goals are enabled; the longest streak shows
    // whenever it is positive.
    if (progress.settings.enabled && progress.currentStreak > 0)
        parts << QStringLiteral("%1-day streak").arg(progress.currentStreak);
    // "day" is singular only for a longest streak of exactly 1.
    if (progress.longestStreak > 0) {
        parts << QStringLiteral("Longest: %1 %2")
                     .arg(progress.longestStreak)
                     .arg(progress.longestStreak == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    }
    // No parts joins to an empty string.
    return parts.join(QStringLiteral(" · "));
}

int earliestHeatmapYear(std::span<const SessionRecord> sessions, const TimeZone& zone) {
    // Starts at infinity so that the first session always lowers it; with no sessions it stays
    // infinite.
    Instant first = HUGE_VAL;
    for (const SessionRecord& session : sessions)
        first = std::min(first, session.startedAt);
    if (!std::isfinite(first))
        return 1970;
    // An instant the calendar can't place gives year 1 if it lies before the epoch, else 1970.
    if (!isSupportedInstant(first))
        return first < 0 ? 1 : 1970;
    // Clamped from above as well, so a history that starts after 1970 still lets the button reach
    // 1970.
    return std::clamp(static_cast<int>(localDate(first, zone).year), 1, 1970);
}

QString heatmapFooter(bool projectSelected) {
    return QStringLiteral("Full year · ") +
           (projectSelected ? QStringLiteral("Selected project") : QStringLiteral("All projects")) +
           QStringLiteral(" · Monday at top, Sunday at bottom");
}

} // namespace drevan
