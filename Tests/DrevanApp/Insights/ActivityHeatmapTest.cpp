/*
 * Checks the year heatmap. It covers the layout of a year's days into weekday rows and week
 * columns, the focus seconds and goal flag for each day, the opacity steps, and the texts for a
 * day, the daily summary and the footer. heatmapYear builds a layout that heatmapData fills from a
 * SessionTimeline, and the text helpers take plain values with a locale or zone.
 */
#include "DrevanApp/Insights/ActivityHeatmap.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "Support/LocalInstant.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using namespace testing;

TEST(ActivityHeatmapTest, YearLayouts) {
    const auto berlin = zoneNamed("Europe/Berlin");
    // offset is the weekday row of the year's first day, with Monday as 0, so a Sunday gives 6. A
    // year needs 54 columns only when its leading cells push the last day into a 54th week: 366
    // days + 6 leading cells = 372 cells, over 7 rows that is more than 53 columns. A 365-day year
    // starting on a Sunday needs 371 cells, exactly 53 columns, and 2024 (offset 0) fills 53
    // columns.
    const struct {
        int year, offset, count, columns;
    } cases[] = {
        {2017, 6, 365, 53}, // 1 January on a Sunday
        {2018, 0, 365, 53}, // on a Monday
        {2026, 3, 365, 53},
        {2040, 6, 366, 54}, // a leap year starting on a Sunday
        {2012, 6, 366, 54},
        {2024, 0, 366, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const auto layout = heatmapYear(c.year, berlin);
        EXPECT_EQ(layout.offset, c.offset);
        EXPECT_EQ(layout.count, c.count);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.start, localInstant(berlin, c.year, 1, 1));
        EXPECT_EQ(layout.end, localInstant(berlin, c.year + 1, 1, 1));
        // 1 January sits in column 0 at the row of its weekday; 31 December in the last column
        EXPECT_EQ(layout.dayIndex(c.offset, 0), 0);
        EXPECT_EQ(layout.column(c.count - 1), c.columns - 1);
        for (int row = 0; row < c.offset; ++row)
            EXPECT_EQ(layout.dayIndex(row, 0), -1);
        EXPECT_EQ(layout.monthColumns.front(), 0);
        // count − 31 is the index of the last month's first day, since that month has 31 days.
        EXPECT_EQ(layout.monthColumns.back(), layout.column(c.count - 31));
    }
    EXPECT_EQ(heatmapYear(2017, berlin).row(0), 6);
    // days across the clock changes are 23 and 25 hours long
    const auto layout = heatmapYear(2026, berlin);
    // Index 87, zero-based, is the Berlin day on which the clocks go forward, so its start lies
    // one hour short of a full day before the next day's start.
    const int march29 = 31 + 28 + 28;
    EXPECT_EQ(layout.dayStarts[march29 + 1] - layout.dayStarts[march29], 23 * 3600);
    // One more column adds 9 to the full width.
    EXPECT_EQ(heatmapFullWidth(53), 636);
    EXPECT_EQ(heatmapFullWidth(54), 645);
    // A far-off year in UTC is still laid out whole.
    EXPECT_EQ(heatmapYear(9999, TimeZone::utc()).count, 365);
}

TEST(ActivityHeatmapTest, ValuesOfTheProjectAndGoalsOfEveryProject) {
    const auto utc = TimeZone::utc();
    const auto a = projectNumber(1);
    // Session 3 starts 10 minutes before the year and runs 20, so only its last 600 seconds land
    // on day 0. Session 2 has no project. This gives day 0 a total of 1800 + 600 + 600 = 3000 for
    // all projects and 1800 + 600 for project a.
    const std::vector<SessionRecord> sessions = {
        focusSession(1, localInstant(utc, 2026, 1, 1, 8), 1800, a),
        focusSession(2, localInstant(utc, 2026, 1, 1, 9), 600),
        focusSession(3, localInstant(utc, 2025, 12, 31, 23, 50), 1200, a), // 10 minutes fall on 2026
        focusSession(4, localInstant(utc, 2026, 12, 31, 8), 60, a),
    };
    DailyGoalDay met;
    met.id = "2026-01-01";
    met.achievedAt = 1;
    DailyGoalDay otherYear;
    otherYear.id = "2025-01-01";
    // The other year's goal lies outside the layout and is dropped. `met` has day 0's id, so
    // goals[0] holds it under either project filter.
    const std::vector<DailyGoalDay> goals = {otherYear, met};
    const auto layout = heatmapYear(2026, utc);
    const SessionTimeline timeline(sessions);
    const auto all = heatmapData(layout, timeline, std::nullopt, goals, utc);
    EXPECT_EQ(all.seconds[0], 1800 + 600 + 600);
    EXPECT_EQ(all.seconds[364], 60);
    EXPECT_EQ(all.seconds[1], 0);
    const auto project = heatmapData(layout, timeline, a, goals, utc);
    EXPECT_EQ(project.seconds[0], 1800 + 600);
    // Goals pass through without the project filter, unlike the seconds.
    EXPECT_EQ(project.goals[0], met); // goals count every project
    EXPECT_FALSE(project.goals[1]);
}

TEST(ActivityHeatmapTest, OpacityThresholdsAreStrict) {
    const struct {
        double seconds, opacity;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0.3}, {1799, 0.3}, {1800, 0.5}, {3599, 0.5}, {3600, 0.75}, {7199, 0.75},
                 {7200, 1.0}, {90000, 1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(heatmapOpacity(c.seconds), c.opacity) << c.seconds;
    EXPECT_EQ(heatmapOpacity(std::nan("")), 0);
}

TEST(ActivityHeatmapTest, DayDetails) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate day(2026, 9, 1);
    const Instant now = 2000;
    DailyGoalDay goal;
    goal.timeZoneID = "Europe/Berlin";
    goal.completedSessions = 1;
    goal.target = 3;
    goal.active = true;
    goal.end = 1000;
    // With no goal, the text ends after the focus time, and 0 seconds reads "0m".
    EXPECT_EQ(dayDetail(day, 0, std::nullopt, now, us), "Sep 1, 2026, 0m of completed focus");
    const struct {
        std::optional<Instant> achievedAt;
        bool active;
        Instant end;
        const char* status;
    } cases[] = {
        {1, false, 5000, "daily goal met"},
        {std::nullopt, false, 5000, "daily goal inactive"},
        {std::nullopt, true, 5000, "daily goal in progress"},
        {std::nullopt, true, 2000, "daily goal not met"},
    };
    for (const auto& c : cases) {
        goal.achievedAt = c.achievedAt;
        goal.active = c.active;
        goal.end = c.end;
        // 5400 seconds reads "1h 30m".
        EXPECT_EQ(dayDetail(day, 5400, goal, now, us),
                  QString("Sep 1, 2026, 1h 30m of completed focus, 1 of 3 sessions, %1, all projects, recorded in "
                          "Europe/Berlin")
                      .arg(c.status));
    }
}

TEST(ActivityHeatmapTest, DailySummaries) {
    const auto utc = TimeZone::utc();
    auto day = [&](int d, bool met) {
        DailyGoalDay goal;
        goal.id = QString("2026-09-%1").arg(d, 2, 10, QChar('0')).toStdString();
        goal.timeZoneID = "UTC";
        goal.start = localInstant(utc, 2026, 9, d);
        goal.end = localInstant(utc, 2026, 9, d + 1);
        goal.active = true;
        if (met)
            goal.achievedAt = goal.start + 3600;
        return goal;
    };
    const Instant now = localInstant(utc, 2026, 9, 5, 10);
    const DateInterval week{localInstant(utc, 2026, 8, 31), localInstant(utc, 2026, 9, 7)};
    DailyGoalProgress progress;
    // An empty progress gives an empty summary and no goal-met legend entry.
    EXPECT_EQ(dailySummary(progress, week, now, utc), "");
    EXPECT_FALSE(legendShowsGoalMet(progress.days));

    // Day 5 is today, and its met goal is left out of the 0/3 count of past days, yet it still
    // brings in the goal-met legend entry. Day 4 has no record, so only three days count.
    progress.days = {day(1, false), day(2, false), day(3, false), day(5, true)}; // today is not completed
    EXPECT_EQ(dailySummary(progress, week, now, utc), "0/3 daily goals met");
    EXPECT_TRUE(legendShowsGoalMet(progress.days));

    progress.longestStreak = 1;
    // While settings.enabled is false, the current streak is left out and only the longest shows.
    // Once enabled, the streak appears. A count of 1 reads "day" and 2 reads "days".
    progress.currentStreak = 1; // the goal is off: no current streak
    EXPECT_EQ(dailySummary(progress, week, now, utc), "0/3 daily goals met · Longest: 1 day");
    progress.settings.enabled = true;
    progress.days[1] = day(2, true);
    progress.longestStreak = 2;
    EXPECT_EQ(dailySummary(progress, week, now, utc), "1/3 daily goals met · 1-day streak · Longest: 2 days");
}

TEST(ActivityHeatmapTest, EarliestYearAndFooter) {
    const auto utc = TimeZone::utc();
    // No sessions, or only sessions after 1970, give 1970. An older session moves the year back,
    // and a start of −1e13 seconds is held at year 1.
    EXPECT_EQ(earliestHeatmapYear({}, utc), 1970);
    const std::vector<SessionRecord> recent = {focusSession(1, localInstant(utc, 2020, 1, 1), 60)};
    EXPECT_EQ(earliestHeatmapYear(recent, utc), 1970);
    const std::vector<SessionRecord> old = {focusSession(1, localInstant(utc, 2020, 1, 1), 60),
                                            focusSession(2, localInstant(utc, 1950, 6, 1), 60)};
    EXPECT_EQ(earliestHeatmapYear(old, utc), 1950);
    const std::vector<SessionRecord> broken = {focusSession(1, -1e13, 60)};
    EXPECT_EQ(earliestHeatmapYear(broken, utc), 1);
    EXPECT_EQ(heatmapFooter(false), "Full year · All projects · Monday at top, Sunday at bottom");
    EXPECT_EQ(heatmapFooter(true), "Full year · Selected project · Monday at top, Sunday at bottom");
}

} // namespace
} // namespace drevan
