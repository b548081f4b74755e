/*
 * Tests the pure functions behind the Insights overview. `insightsReport` derives a `FocusReport`
 * from a `SessionTimeline` under a filter, clock and zone. `insightsTiles`, `chartInterval` and
 * `insightsFiguresLine` turn that report into tile texts, a chart domain and a spoken line.
 * `projectBarWidth` and the project and text helpers are checked against tables of cases. Every
 * test reads the fixture's fixed clock and UTC zone, so "this week" is always the same week.
 */
#include "DrevanApp/Insights/InsightsOverview.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "Support/LocalInstant.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using namespace testing;

class InsightsOverviewTest : public ::testing::Test {
protected:
    TimeZone zone = TimeZone::utc();
    // 10:00 on Wednesday 2 September 2026; the default filter's week then runs from Monday 31
    // August to Monday 7 September, as the chart test checks.
    Instant now = localInstant(zone, 2026, 9, 2, 10);
};

TEST_F(InsightsOverviewTest, OneLongSessionFillsTheTiles) {
    // 5400 seconds from 08:00 on 1 September is 1h 30m inside this week: one session on one active
    // day.
    const std::vector<SessionRecord> sessions = {focusSession(1, localInstant(zone, 2026, 9, 1, 8), 5400)};
    const SessionTimeline timeline(sessions);
    const auto report = insightsReport(timeline, InsightsFilter{}, now, zone);
    // Tiles read in order: focus time, completed sessions, active days.
    EXPECT_EQ(insightsTiles(report), (InsightsTiles{"1h 30m", "1", "1"}));
    // An empty report still formats its zeros, with "0m" for the time rather than an empty text.
    EXPECT_EQ(insightsTiles(FocusReport{}), (InsightsTiles{"0m", "0", "0"}));
}

TEST_F(InsightsOverviewTest, ASessionFinishingInTheRangeCountsWhileOnlyItsPartInsideIsTime) {
    // starts Sunday 23:00, ends Monday 00:30: this week holds 30 minutes of it and its completion
    const std::vector<SessionRecord> sessions = {focusSession(1, localInstant(zone, 2026, 8, 30, 23), 5400)};
    const SessionTimeline timeline(sessions);
    const auto report = insightsReport(timeline, InsightsFilter{}, now, zone);
    EXPECT_EQ(report.completedSessions, 1);
    EXPECT_EQ(report.creditedSeconds, 1800);
}

TEST_F(InsightsOverviewTest, CustomDatesInEitherOrderCoverTheWholeDays) {
    const std::vector<SessionRecord> sessions = {focusSession(1, localInstant(zone, 2026, 8, 10, 8), 600),
                                                 focusSession(2, localInstant(zone, 2026, 8, 12, 23), 600),
                                                 focusSession(3, localInstant(zone, 2026, 8, 13, 0), 600)};
    const SessionTimeline timeline(sessions);
    // `from` is later than `to` here. Covering whole days gives 10 August 00:00 up to 13 August
    // 00:00, so sessions 1 and 2 count, and session 3, starting exactly at 13 August 00:00, does
    // not.
    InsightsFilter filter{ReportRange::custom, localInstant(zone, 2026, 8, 12, 23, 59),
                          localInstant(zone, 2026, 8, 10, 12), std::nullopt};
    EXPECT_EQ(insightsReport(timeline, filter, now, zone).completedSessions, 2);
}

TEST_F(InsightsOverviewTest, ChartDomainOfAllTime) {
    InsightsFilter allTime{ReportRange::all, 0, 0, std::nullopt};
    // no history: today, from its start to the next
    EXPECT_EQ(chartInterval(FocusReport{}, allTime, now, zone),
              (DateInterval{localInstant(zone, 2026, 9, 2), localInstant(zone, 2026, 9, 3)}));

    // With history, the all-time domain starts at the earliest session's day, here 4 March 2021,
    // and spans that one day.
    const std::vector<SessionRecord> one = {focusSession(1, localInstant(zone, 2021, 3, 4, 8), 600)};
    const auto report = insightsReport(SessionTimeline(one), allTime, now, zone);
    EXPECT_EQ(chartInterval(report, allTime, now, zone),
              (DateInterval{localInstant(zone, 2021, 3, 4), localInstant(zone, 2021, 3, 5)}));

    // a stray session far ahead only moves the domain's end
    const std::vector<SessionRecord> stray = {focusSession(1, localInstant(zone, 2021, 3, 4, 8), 600),
                                              focusSession(2, localInstant(zone, 3000, 1, 1, 8), 600)};
    const auto strayReport = insightsReport(SessionTimeline(stray), allTime, now, zone);
    // The report keeps one entry per day that has sessions, not one per calendar day between them,
    // so two sessions centuries apart still give two days.
    EXPECT_EQ(strayReport.days.size(), 2u);
    // The end moves to the day after the stray session, while the start stays on the earliest day.
    EXPECT_EQ(chartInterval(strayReport, allTime, now, zone).end, localInstant(zone, 3000, 1, 2));

    // other ranges: the interval itself
    EXPECT_EQ(chartInterval(report, InsightsFilter{}, now, zone),
              (DateInterval{localInstant(zone, 2026, 8, 31), localInstant(zone, 2026, 9, 7)}));
}

TEST_F(InsightsOverviewTest, ProjectBarWidths) {
    // Expected width is track × project / total, or track × project when total is under one
    // second, never below 2. For example, 200 × 0.1 / 1000 = 0.02 becomes 2, and 200 × 0.004 = 0.8
    // also becomes 2.
    const struct {
        double track, project, total, width;
    } cases[] = {
        {200, 50, 100, 100}, {200, 100, 100, 200}, {200, 0.1, 1000, 2}, // a tiny share still shows
        {200, 0.5, 0.5, 100},                                          // a total under one second: W × P
        {200, 0.004, 0.004, 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(projectBarWidth(c.track, c.project, c.total), c.width);
}

TEST_F(InsightsOverviewTest, ProjectsAndTexts) {
    FocusProject writing;
    writing.id = projectNumber(1);
    writing.name = "Writing";
    // `old` copies `writing` and then overrides id and name. A nonzero `archivedAt` is what makes
    // its picker title gain " (archived)".
    FocusProject old = writing;
    old.id = projectNumber(2);
    old.name = "Old";
    old.archivedAt = 5;
    const std::vector<FocusProject> projects = {writing, old};
    EXPECT_EQ(projectPickerTitle(writing), "Writing");
    EXPECT_EQ(projectPickerTitle(old), "Old (archived)");
    // `projectWithID` returns the address of the matching element inside the vector. An unknown id
    // or `nullopt` yields `nullptr`.
    EXPECT_EQ(projectWithID(projects, projectNumber(2)), &projects[1]);
    EXPECT_EQ(projectWithID(projects, projectNumber(3)), nullptr);
    EXPECT_EQ(projectWithID(projects, std::nullopt), nullptr);
    EXPECT_EQ(rankButtonAccessibleName("Maker"), "Open rank details, Maker");
    EXPECT_EQ(insightsFooter("Europe/Berlin"), "Europe/Berlin · This computer · Completed focus only");
}

// The line told as a choice changes the figures reads the tiles as they show, each value with its tile's
// title as a word, in the singular for one; after the period, and the project where one is chosen.
TEST_F(InsightsOverviewTest, TheFiguresLineReadsTheTilesAfterThePeriodAndProject) {
    const struct {
        const char* period;
        std::optional<QString> project;
        InsightsTiles tiles;
        const char* line;
    } cases[] = {
        {"Today", std::nullopt, {"1h 15m", "3", "2"}, "Today. 1h 15m focus time, 3 sessions, 2 active days."},
        {"This week", std::nullopt, {"0m", "0", "0"}, "This week. 0m focus time, 0 sessions, 0 active days."},
        {"Today",
         QStringLiteral("Writing"),
         {"25m", "1", "1"},
         "Today, Writing. 25m focus time, 1 session, 1 active day."},
        {"All time",
         QStringLiteral("Old (archived)"),
         {"1m", "11", "21"},
         "All time, Old (archived). 1m focus time, 11 sessions, 21 active days."},
        // a name that ends a sentence of its own gets no second stop
        {"Custom",
         QStringLiteral("Ideas etc."),
         {"2h 0m", "4", "1"},
         "Custom, Ideas etc. 2h 0m focus time, 4 sessions, 1 active day."},
    };
    // Each count reads in the singular only when its tile text is exactly "1", and a project name
    // is joined to the period with a comma.
    for (const auto& c : cases)
        EXPECT_EQ(insightsFiguresLine(QString::fromUtf8(c.period), c.project, c.tiles),
                  QString::fromUtf8(c.line));
}

} // namespace
} // namespace drevan
