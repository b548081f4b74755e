/*
 * Checks the focus chart's data and axes. focusChartSeries splits a range's sessions into a
 * per-day series for each project in one pass, and chartColumns stacks those series into daily
 * columns. minuteTicks and dateTicks choose the axis marks, and chartMarkAfter moves keyboard
 * focus across the marks. The first test compares the one pass with a reference that runs a full
 * report per project.
 */
#include "DrevanApp/Insights/FocusChartSeries.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "DrevanApp/Insights/InsightsOverview.h"
#include "Support/LocalInstant.h"

#include <gtest/gtest.h>

#include <random>

namespace drevan {
namespace {

using namespace testing;

// The series as the page would get it with one report per project over that project's sessions alone.
std::vector<ProjectDaySeries> perProjectReports(const std::vector<SessionRecord>& sessions, DateInterval interval,
                                                const FocusReport& report, const TimeZone& zone) {
    // Walks the report's projects in order. For each, it keeps only that project's sessions and
    // takes the days of a ReportingService report over the interval with no project filter.
    std::vector<ProjectDaySeries> series;
    for (const ProjectFocusTotal& total : report.projects) {
        std::vector<SessionRecord> kept;
        for (const SessionRecord& session : sessions) {
            if (session.projectID == total.projectID)
                kept.push_back(session);
        }
        series.push_back({total.projectID,
                          ReportingService::report(kept, interval.start, interval.end, std::nullopt, zone).days});
    }
    return series;
}

TEST(FocusChartSeriesTest, OnePassEqualsOneReportPerProject) {
    const auto berlin = zoneNamed("Europe/Berlin");
    // The fixed seed makes the 600 sessions the same on every run. About one in nine is cancelled,
    // and project 0 stands for no project.
    std::mt19937 random(7);
    std::vector<SessionRecord> sessions;
    Instant start = localInstant(berlin, 2026, 3, 20, 6);
    for (std::uint32_t n = 0; n < 600; ++n) {
        const auto project = random() % 4;
        const std::int64_t seconds = 300 + random() % 7200;
        const auto status = random() % 9 == 0 ? SessionStatus::cancelled : SessionStatus::completed;
        sessions.push_back(focusSession(n, start, seconds,
                                        project == 0 ? std::nullopt : std::optional<UUID>(projectNumber(project)),
                                        status));
        start += static_cast<double>(seconds) + 600 + random() % 20000; // some cross midnight and clock changes
    }
    const Instant now = localInstant(berlin, 2026, 3, 30, 12);
    // The filters cover week, all, month, a custom range, and the whole range narrowed to one
    // project, so the equality must hold for each interval and filter.
    const std::vector<InsightsFilter> filters = {
        {ReportRange::week, 0, 0, std::nullopt},
        {ReportRange::all, 0, 0, std::nullopt},
        {ReportRange::month, 0, 0, std::nullopt},
        {ReportRange::custom, localInstant(berlin, 2026, 3, 28), localInstant(berlin, 2026, 4, 2), std::nullopt},
        {ReportRange::all, 0, 0, projectNumber(2)},
    };
    const SessionTimeline timeline(sessions);
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter.range.title().toStdString());
        const auto interval = insightsInterval(filter, now, berlin);
        const auto report = insightsReport(timeline, filter, now, berlin);
        ASSERT_FALSE(report.projects.empty());
        // The pass gets only timeline.candidates for the interval, while the reference gets every
        // session, so equal results also show that candidates leaves out nothing that counts.
        const auto series = focusChartSeries(timeline.candidates(interval.start, interval.end), interval, report, berlin);
        EXPECT_EQ(series, perProjectReports(sessions, interval, report, berlin));
    }
}

TEST(FocusChartSeriesTest, ColumnsStackInTheOrderOfTheRangesTotals) {
    const auto utc = TimeZone::utc();
    const auto a = projectNumber(1);
    const auto b = projectNumber(2);
    // b leads the range, while a leads the first day
    const std::vector<SessionRecord> sessions = {
        focusSession(1, localInstant(utc, 2026, 8, 31, 8), 3000, a),
        focusSession(2, localInstant(utc, 2026, 8, 31, 10), 600, b),
        focusSession(3, localInstant(utc, 2026, 9, 1, 10), 6000, b),
    };
    const DateInterval week{localInstant(utc, 2026, 8, 31), localInstant(utc, 2026, 9, 7)};
    // The report orders projects by range total. b has 6600 s against a's 3000, so b becomes
    // series 0 even though a leads the first day.
    const auto report = ReportingService::report(sessions, week.start, week.end, std::nullopt, utc);
    const auto series = focusChartSeries(sessions, week, report, utc);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].projectID, b);
    const auto columns = chartColumns(series);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].day, week.start);
    // b's 600 s (10 minutes) comes first and a's 3000 s (50 minutes) second, following series
    // order. The column totals 60 minutes.
    EXPECT_EQ(columns[0].segments, (std::vector<ChartSegment>{{0, 10, 600}, {1, 50, 3000}}));
    EXPECT_DOUBLE_EQ(columns[0].totalMinutes, 60);
    // Days without focus get no column, so only two of the week's seven days appear.
    EXPECT_EQ(columns[1].segments, (std::vector<ChartSegment>{{0, 100, 6000}}));
}

TEST(FocusChartSeriesTest, RoundMinuteTicks) {
    const struct {
        double maximum;
        std::vector<double> values;
    } cases[] = {
        {0, {0, 1}},
        {3, {0, 1, 2, 3}},
        {95, {0, 50, 100}},
        {250, {0, 100, 200, 300}},
        {1440, {0, 500, 1000, 1500}},
    };
    for (const auto& c : cases) {
        std::vector<double> values;
        for (const auto& tick : minuteTicks(c.maximum))
            values.push_back(tick.value);
        EXPECT_EQ(values, c.values) << c.maximum;
    }
    EXPECT_EQ(minuteTicks(95)[1].label, "50");
}

TEST(FocusChartSeriesTest, DateTicksByUnitAndBoundedWhateverTheDomain) {
    const auto utc = TimeZone::utc();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const DateInterval week{localInstant(utc, 2026, 8, 31), localInstant(utc, 2026, 9, 7)};
    // A week's ticks are days, labelled by month and day, and the first falls on the interval's
    // start.
    const auto days = dateTicks(week, utc, us);
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(days.front().label, "Aug 31");
    EXPECT_EQ(days.front().value, week.start);

    const DateInterval year{localInstant(utc, 2026, 1, 1), localInstant(utc, 2027, 1, 1)};
    const auto months = dateTicks(year, utc, us);
    ASSERT_FALSE(months.empty());
    EXPECT_EQ(months.front().label, "Jan 2026");
    // A year's ticks are months labelled with their year, at most 9 of them.
    EXPECT_LE(months.size(), 9u);

    // a stray session in 3000 stretches the domain, never the work
    const DateInterval stray{localInstant(utc, 2016, 1, 1), localInstant(utc, 3000, 1, 2)};
    const auto years = dateTicks(stray, utc, us);
    // A domain of nearly a thousand years still gets 3 to 9 ticks, each inside the interval.
    EXPECT_GE(years.size(), 3u);
    EXPECT_LE(years.size(), 9u);
    for (const auto& tick : years)
        EXPECT_TRUE(tick.value >= stray.start && tick.value < stray.end);
}

// The keys move through the marks numbered day by day, each day's column from the bottom: three days of
// two, one and three marks (0-1, 2, 3-5). Left and Right cross from day to day, Up and Down stay in the day,
// and no step goes past an end.
TEST(FocusChartSeriesTest, KeysMoveAlongTheMarksAndUpAndDownWithinADay) {
    // Each entry is the index of a day's first mark. With 6 marks in all, this gives days of marks
    // 0–1, 2 and 3–5.
    const std::vector<int> firstMarks{0, 2, 3};
    struct Step {
        int from;
        GridStep step;
        int to;
    };
    // Up and Down stop at the ends of a day: 1 up stays at 1, the lone mark 2 stays put, and 3
    // down stays at 3. Back and on move by index across days, and first and last go to 0 and 5.
    const Step steps[] = {
        {0, GridStep::on, 1},     {1, GridStep::on, 2},  {2, GridStep::back, 1},
        {0, GridStep::back, 0}, {5, GridStep::on, 5},  {0, GridStep::up, 1},
        {1, GridStep::up, 1},    {2, GridStep::up, 2}, {2, GridStep::down, 2},
        {4, GridStep::down, 3},    {3, GridStep::down, 3}, {4, GridStep::up, 5},
        {4, GridStep::first, 0},    {1, GridStep::last, 5},
    };
    for (const Step& step : steps)
        EXPECT_EQ(chartMarkAfter(firstMarks, 6, step.from, step.step), step.to)
            << "from " << step.from << " by " << static_cast<int>(step.step);
    // With no marks, a step gives -1.
    EXPECT_EQ(chartMarkAfter({}, 0, 0, GridStep::on), -1);
}

} // namespace
} // namespace drevan
