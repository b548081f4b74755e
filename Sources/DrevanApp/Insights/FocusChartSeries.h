#pragma once

#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <QLocale>
#include <QString>

#include <span>
#include <vector>

namespace drevan {

// The day series of one project behind the stacked columns of "Focus over time": what a report over that
// project's sessions alone lists as its days.
struct ProjectDaySeries final {
    std::optional<UUID> projectID; // none: the sessions without a project
    std::vector<FocusDay> days;    // ascending

    friend bool operator==(const ProjectDaySeries&, const ProjectDaySeries&) = default;
};

// One series per total of `report.projects`, in that order, over [interval.start, interval.end). Built in one
// pass over `sessions` bucketed by (project, day): equal to one report per project over that project's
// sessions, without a pass per project. Never throws.
std::vector<ProjectDaySeries> focusChartSeries(std::span<const SessionRecord> sessions, DateInterval interval,
                                               const FocusReport& report, const TimeZone& zone);

// A segment of a day's column: which series (index into the series list) and how many minutes.
struct ChartSegment final {
    int series = 0;
    double minutes = 0;
    double seconds = 0;

    friend bool operator==(const ChartSegment&, const ChartSegment&) = default;
};

// One day's column, its segments stacked from the bottom in the order of the series list.
struct ChartColumn final {
    Instant day = 0;
    double totalMinutes = 0;
    std::vector<ChartSegment> segments;

    friend bool operator==(const ChartColumn&, const ChartColumn&) = default;
};

// The columns of the series, ascending by day; days without an entry have no column. Never throws.
std::vector<ChartColumn> chartColumns(std::span<const ProjectDaySeries> series);

// The mark the keyboard goes to from mark `index` by `step`: to the mark before or after in reading order, to
// the one above or below in the same day's column, to the first or the last. The marks are numbered column by column, from
// the earliest day, each column from the bottom; `firstMarks` holds each column's first mark, in order, and
// `count` is the number of marks. A step that leads nowhere (before the first mark, past the last, above a
// column's top or below its bottom) stays on `index`; -1 where there are no marks. Never throws.
int chartMarkAfter(std::span<const int> firstMarks, int count, int index, GridStep step);

// A labelled tick on an axis.
struct AxisTick final {
    double value = 0; // minutes on the y axis, an instant on the x axis
    QString label;

    friend bool operator==(const AxisTick&, const AxisTick&) = default;
};

// Round minute ticks from 0 to at least `maximum`: steps of 1, 2 or 5 times a power of ten, at most about
// `targetCount` of them. Never throws.
std::vector<AxisTick> minuteTicks(double maximum, int targetCount = 4);

// Date ticks over [domain.start, domain.end): days, weeks (Mondays), months or years, whichever unit keeps
// the count at most about `targetCount`, labelled in the locale. The work depends on the tick count, not on
// the length of the domain. Never throws.
std::vector<AxisTick> dateTicks(DateInterval domain, const TimeZone& zone, const QLocale& locale,
                                int targetCount = 6);

} // namespace drevan
