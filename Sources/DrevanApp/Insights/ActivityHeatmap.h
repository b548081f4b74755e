#pragma once

#include "DrevanCore/Planning/DailyGoal.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace drevan {

// The grid of one calendar year: weeks as columns, Monday (row 0) to Sunday (row 6) from top to bottom.
struct HeatmapYear final {
    int year = 1970;
    Instant start = 0; // local midnight of 1 January
    Instant end = 0;   // local midnight of the next 1 January
    int count = 365;   // days of the year
    int offset = 0;    // blank cells before 1 January in its Monday-first week
    int columns = 53;
    std::vector<Instant> dayStarts; // count + 1 entries: the start of each day, then `end`
    std::vector<int> monthColumns;  // 12 entries: the week column holding each month's first day

    static constexpr int kRows = 7;

    // The day index of the cell, or -1 for a blank cell.
    int dayIndex(int row, int column) const noexcept {
        const int d = 7 * column + row - offset;
        return d >= 0 && d < count ? d : -1;
    }
    int row(int dayIndex) const noexcept { return (dayIndex + offset) % 7; }
    int column(int dayIndex) const noexcept { return (dayIndex + offset) / 7; }
};

// The layout of `year` in the zone. Throws DrevanError::database for a year the calendar cannot place
// (before 1 or after 9999).
HeatmapYear heatmapYear(int year, const TimeZone& zone);

// The width the grid asks for: 9-point cells 3 points apart, never less than 636. A card narrower than that
// gets a grid of smaller cells (HeatmapGeometry), never one that scrolls.
double heatmapFullWidth(int columns);

// What one year of the grid shows: a year's report and the daily-goal records that fall in it.
struct HeatmapData final {
    std::vector<double> seconds;                    // per day index; 0 where the report lists nothing
    std::vector<std::optional<DailyGoalDay>> goals; // per day index, by the day's key
};

// The report of the year, restricted to the project when one is given, and the daily-goal records of every
// project whose key falls in the year. `timeline` is the whole history. Never throws.
HeatmapData heatmapData(const HeatmapYear& layout, const SessionTimeline& timeline,
                        const std::optional<UUID>& projectID, std::span<const DailyGoalDay> goalDays,
                        const TimeZone& zone);

// The opacity of the blue for a day's credited seconds: 0 (the empty colour) for none, then 0.3, 0.5, 0.75
// and 1.0 from 1800, 3600 and 7200 seconds on.
double heatmapOpacity(double seconds);

// The seconds of the legend's five swatches, from "Less" to "More".
inline constexpr double kLegendSwatchSeconds[] = {0, 1, 1800, 3600, 7200};

// The text of a day's tooltip and accessible name: its date, focus and daily-goal status at `now`.
QString dayDetail(QDate date, double seconds, const std::optional<DailyGoalDay>& goal, Instant now,
                  const QLocale& locale);

// Whether the legend starts with "Daily goal met": some recorded day, any year, was met.
bool legendShowsGoalMet(std::span<const DailyGoalDay> goalDays);

// "2/3 daily goals met · 4-day streak · Longest: 6 days", over the completed days of the interval; empty when
// there is nothing to say. Throws DrevanError::database for an unsupported instant.
QString dailySummary(const DailyGoalProgress& progress, DateInterval interval, Instant now,
                     const TimeZone& zone);

// The earliest year the previous-year button reaches: 1970, or the first session's year when earlier, never
// before year 1. Never throws.
int earliestHeatmapYear(std::span<const SessionRecord> sessions, const TimeZone& zone);

// "Full year · All projects · Monday at top, Sunday at bottom".
QString heatmapFooter(bool projectSelected);

} // namespace drevan
