/*
 * Tests how ReportingService turns session records into a FocusReport over [from, to) in a time
 * zone. Credited time is split at local midnights, including days of 23 or 25 hours and days with
 * no midnight. A completion is counted on the day the session ends. It then checks the ordering of
 * project totals, the minute rule for active days, Monday-to-Monday weeks, and the sessions
 * credited on one day. It also checks that SessionTimeline candidates give the same sums as the
 * full list. The last test checks that RunningReport::moveProject either matches a recount of the
 * changed list or refuses and leaves the report as it was.
 */
#include "DrevanCore/Progress/ReportingService.h"

#include "Support/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

using testing::focusAt;
using testing::localInstant;
using testing::makeSession;
using testing::SessionSpec;
using testing::zoneNamed;

// Two fixed project ids, built so that A's text sorts before B's, which the tie test relies on.
const UUID kProjectA = testing::idNumber(1, 0xa0);
const UUID kProjectB = testing::idNumber(2, 0xb0);

// Expected row of one report day: the local date, the seconds credited on it and the sessions
// completed on it.
struct DayRow {
    int year;
    unsigned month;
    unsigned day;
    double seconds;
    std::int64_t completed;
};

// One table case: sessions built from specs in the named zone, the range, the expected day rows in
// order, and the report totals.
struct ReportCase {
    const char* name;
    const char* zone;
    std::vector<SessionSpec> sessions;
    Instant from;
    Instant to;
    std::vector<DayRow> days;
    double total;
    std::int64_t completed;
};

// Wall-clock time in the named zone, e.g. at("UTC", 2024, 5, 1, 23, 50) is 600 s before 2 May UTC.
Instant at(const char* zone, int y, unsigned m, unsigned d, int h = 0, int min = 0) {
    return localInstant(zoneNamed(zone), y, m, d, h, min);
}

class ReportTable : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTable, SplitsCreditedTimeAtLocalMidnights) {
    const ReportCase& c = GetParam();
    const TimeZone zone = zoneNamed(c.zone);
    std::vector<SessionRecord> sessions;
    // Ids are numbered from 1 in list order, so each session gets its own id.
    for (std::size_t i = 0; i < c.sessions.size(); ++i)
        sessions.push_back(makeSession(static_cast<std::uint32_t>(i + 1), c.sessions[i]));

    // nullopt means no project filter, so every session may count.
    const FocusReport report = ReportingService::report(sessions, c.from, c.to, std::nullopt, zone);

    ASSERT_EQ(report.days.size(), c.days.size());
    for (std::size_t i = 0; i < c.days.size(); ++i) {
        const DayRow& row = c.days[i];
        // Each row's day is the local start of that date, taken from the same helper the cases are
        // written with.
        EXPECT_EQ(report.days[i].day, localInstant(zone, row.year, row.month, row.day)) << "day " << i;
        EXPECT_DOUBLE_EQ(report.days[i].creditedSeconds, row.seconds) << "day " << i;
        EXPECT_EQ(report.days[i].completedSessions, row.completed) << "day " << i;
    }
    EXPECT_DOUBLE_EQ(report.creditedSeconds, c.total);
    EXPECT_EQ(report.completedSessions, c.completed);
    // The report names the zone it was cut in, which must be the zone the case passed in.
    EXPECT_EQ(report.timeZoneID, c.zone);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTable,
    ::testing::Values(
        ReportCase{"AcrossMidnight",
                   "Europe/Berlin",
                   {focusAt(at("Europe/Berlin", 2024, 5, 6, 23, 50))},
                   at("Europe/Berlin", 2024, 5, 1),
                   at("Europe/Berlin", 2024, 6, 1),
                   {{2024, 5, 6, 600, 0}, {2024, 5, 7, 900, 1}},
                   1500,
                   1},
        ReportCase{"StartsBeforeRange",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 23, 50))},
                   at("UTC", 2024, 5, 2),
                   at("UTC", 2024, 6, 1),
                   {{2024, 5, 2, 900, 1}},
                   900,
                   1},
        ReportCase{"EndsExactlyAtTo",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 23, 35))},
                   at("UTC", 2024, 5, 1),
                   at("UTC", 2024, 5, 2),
                   {{2024, 5, 1, 1500, 0}},
                   1500,
                   0},
        ReportCase{"EndsExactlyAtFrom",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 23, 35))},
                   at("UTC", 2024, 5, 2),
                   at("UTC", 2024, 5, 3),
                   {{2024, 5, 2, 0, 1}},
                   0,
                   1},
        ReportCase{"RunsPastTo",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 23, 50))},
                   at("UTC", 2024, 5, 1),
                   at("UTC", 2024, 5, 2),
                   {{2024, 5, 1, 600, 0}},
                   600,
                   0},
        ReportCase{"NothingButCredited",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 9)).cancelled(),
                    focusAt(at("UTC", 2024, 5, 1, 10), 300)
                        .asPhase(TimerPhase::shortBreak),
                    focusAt(at("UTC", 2024, 5, 1, 11), 0)},
                   at("UTC", 2024, 5, 1),
                   at("UTC", 2024, 5, 2),
                   {},
                   0,
                   0},
        ReportCase{"EmptyRange",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 9))},
                   at("UTC", 2024, 5, 2),
                   at("UTC", 2024, 5, 2),
                   {},
                   0,
                   0},
        ReportCase{"InvertedRange",
                   "UTC",
                   {focusAt(at("UTC", 2024, 5, 1, 9))},
                   at("UTC", 2024, 5, 2),
                   at("UTC", 2024, 5, 1),
                   {},
                   0,
                   0},
        // Spring forward: 31 March lasts 23 hours, so a day-long session leaves an hour for 1 April.
        ReportCase{"BerlinSpringForward",
                   "Europe/Berlin",
                   {focusAt(at("Europe/Berlin", 2024, 3, 30, 23, 50)),
                    focusAt(at("Europe/Berlin", 2024, 3, 31), 86400)},
                   at("Europe/Berlin", 2024, 3, 1),
                   at("Europe/Berlin", 2024, 5, 1),
                   {{2024, 3, 30, 600, 0}, {2024, 3, 31, 900 + 82800, 1}, {2024, 4, 1, 3600, 1}},
                   1500 + 86400,
                   2},
        // Fall back: 27 October lasts 25 hours.
        ReportCase{"BerlinFallBack",
                   "Europe/Berlin",
                   {focusAt(at("Europe/Berlin", 2024, 10, 27), 86400)},
                   at("Europe/Berlin", 2024, 10, 1),
                   at("Europe/Berlin", 2024, 11, 1),
                   {{2024, 10, 27, 86400, 1}},
                   86400,
                   1},
        // Santiago skips its midnight in September: 8 September begins at 01:00 and lasts 23 hours.
        ReportCase{"SantiagoMidnightSkipped",
                   "America/Santiago",
                   {focusAt(at("America/Santiago", 2024, 9, 7, 23, 50)),
                    focusAt(at("America/Santiago", 2024, 9, 8, 1), 86400)},
                   at("America/Santiago", 2024, 9, 1),
                   at("America/Santiago", 2024, 10, 1),
                   {{2024, 9, 7, 600, 0}, {2024, 9, 8, 900 + 82800, 1}, {2024, 9, 9, 3600, 1}},
                   1500 + 86400,
                   2},
        // ... and repeats 23:00 in April: 6 April lasts 25 hours.
        ReportCase{"SantiagoHourRepeated",
                   "America/Santiago",
                   {focusAt(at("America/Santiago", 2024, 4, 6), 90000)},
                   at("America/Santiago", 2024, 4, 1),
                   at("America/Santiago", 2024, 5, 1),
                   {{2024, 4, 6, 90000, 0}, {2024, 4, 7, 0, 1}},
                   90000,
                   1}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// Only the 23:50 session on 7 September falls in the unbounded range, so the report has two days
// and the second is 8 September.
TEST(ReportingServiceTest, SantiagoDayStartsAtTheFirstInstantItHas) {
    const TimeZone zone = zoneNamed("America/Santiago");
    const SessionRecord s = makeSession(1, focusAt(at("America/Santiago", 2024, 9, 7, 23, 50)));
    const FocusReport report =
        ReportingService::report(std::vector{s}, kDistantPast, kDistantFuture, std::nullopt, zone);
    ASSERT_EQ(report.days.size(), 2u);
    // 01:00 local, 04:00 UTC: there is no midnight that day.
    EXPECT_EQ(report.days[1].day, 1725768000.0);
}

// Totals: B has 600 + 1200 = 1800, A has 600 + 600 = 1200, and no project has 600 + 600 = 1200. So
// they sort by seconds descending, and the tie between A and no project goes to A.
TEST(ReportingServiceTest, ProjectsBySecondsThenIdTextWithNoneLast) {
    const TimeZone utc = TimeZone::utc();
    const Instant day = at("UTC", 2024, 5, 1);
    std::vector<SessionRecord> sessions = {
        makeSession(1, focusAt(day + 3600, 600)),
        makeSession(2, focusAt(day + 7200, 600).withProject(kProjectB)),
        makeSession(3, focusAt(day + 9000, 600).withProject(kProjectA)),
        makeSession(4, focusAt(day + 12000, 1200).withProject(kProjectB)),
        makeSession(5, focusAt(day + 15000, 600).withProject(kProjectA)),
    };
    // A second project-less session, so the no-project total ties with A's.
    sessions.push_back(makeSession(6, focusAt(day + 20000, 600)));

    const FocusReport all = ReportingService::report(sessions, day, day + 86400, std::nullopt, utc);
    ASSERT_EQ(all.projects.size(), 3u);
    EXPECT_EQ(all.projects[0], (ProjectFocusTotal{kProjectB, 1800}));
    EXPECT_EQ(all.projects[1], (ProjectFocusTotal{kProjectA, 1200}));
    EXPECT_EQ(all.projects[2], (ProjectFocusTotal{std::nullopt, 1200}));
    // The project-less total reports the id text "none".
    EXPECT_EQ(all.projects[2].id(), "none");
    // A project's id is its UUID in upper case.
    EXPECT_EQ(all.projects[0].id(), kProjectB.uppercased());

    // Equal seconds: ascending UUID text (A's id sorts before B's), the no-project total after them.
    sessions.pop_back();
    sessions.erase(sessions.begin() + 3, sessions.end());
    const FocusReport tied = ReportingService::report(sessions, day, day + 86400, std::nullopt, utc);
    ASSERT_EQ(tied.projects.size(), 3u);
    EXPECT_EQ(tied.projects[0], (ProjectFocusTotal{kProjectA, 600}));
    EXPECT_EQ(tied.projects[1], (ProjectFocusTotal{kProjectB, 600}));
    EXPECT_EQ(tied.projects[2], (ProjectFocusTotal{std::nullopt, 600}));

    // A filter keeps only that project's sessions; sessions without a project never match.
    const FocusReport onlyA = ReportingService::report(sessions, day, day + 86400, kProjectA, utc);
    EXPECT_EQ(onlyA.creditedSeconds, 600);
    EXPECT_EQ(onlyA.completedSessions, 1);
    ASSERT_EQ(onlyA.projects.size(), 1u);
    EXPECT_EQ(onlyA.projects[0].projectID, kProjectA);
}

// Session 1 credits 60 s on 1 May and session 2 credits 59 s on 2 May. Both days get a row, but
// only the one with a full minute counts as active.
TEST(ReportingServiceTest, ActiveDaysNeedAFullMinute) {
    const TimeZone utc = TimeZone::utc();
    const Instant day = at("UTC", 2024, 5, 1);
    const std::vector<SessionRecord> sessions = {makeSession(1, focusAt(day + 100, 60)),
                                                 makeSession(2, focusAt(day + 86500, 59))};
    const FocusReport report = ReportingService::report(sessions, day, day + 3 * 86400, std::nullopt, utc);
    ASSERT_EQ(report.days.size(), 2u);
    EXPECT_EQ(report.activeDays, 1);
}

// The week runs from the Monday midnight before the instant to the next one, in local time.
TEST(ReportingServiceTest, WeekRunsFromMondayMidnight) {
    const TimeZone berlin = zoneNamed("Europe/Berlin");
    // Sunday 2024-03-31 evening, in the week of the spring-forward change: 167 hours long.
    const DateInterval week = ReportingService::weekInterval(at("Europe/Berlin", 2024, 3, 31, 21), berlin);
    EXPECT_EQ(week.start, at("Europe/Berlin", 2024, 3, 25));
    EXPECT_EQ(week.end, at("Europe/Berlin", 2024, 4, 1));
    // The spring-forward day lasts 23 hours, so this week has 7 × 24 − 1 = 167 hours.
    EXPECT_EQ(week.end - week.start, 167 * 3600);
    const Instant monday = at("Europe/Berlin", 2024, 4, 1);
    // A Monday midnight itself opens its own week, not the one before.
    EXPECT_EQ(ReportingService::weekInterval(monday, berlin).start, monday);
}

// Lists the sessions that credit time on the instant's local day, newest start first.
TEST(ReportingServiceTest, ContributingSessionsOverlapTheDayNewestFirst) {
    const TimeZone utc = TimeZone::utc();
    const Instant day = at("UTC", 2024, 5, 2);
    std::vector<SessionRecord> sessions = {
        makeSession(1, focusAt(day - 600)),  // 23:50 the day before, 25 minutes
        makeSession(2, focusAt(day - 1500)), // ends exactly at midnight
        makeSession(3, focusAt(day + 3600)), // same start as 4
        makeSession(4, focusAt(day + 3600)),  makeSession(5, focusAt(day + 7200).cancelled()),
        makeSession(6, focusAt(day + 86400)), // the next day
    };
    // Any instant within the day selects it; noon is used here. Session 1 reaches 15 minutes into
    // the day and is kept. Session 2 ends at midnight and credits nothing, and the cancelled and
    // next-day sessions drop out.
    const auto result = ReportingService::contributingSessions(sessions, day + 43200, std::nullopt, utc);
    ASSERT_EQ(result.size(), 3u);
    // Sessions 3 and 4 share a start; the expected order puts 4 first.
    EXPECT_EQ(result[0].id, testing::idNumber(4));
    EXPECT_EQ(result[1].id, testing::idNumber(3));
    EXPECT_EQ(result[2].id, testing::idNumber(1));
    // None of the sessions has a project, so a project filter leaves nothing.
    EXPECT_TRUE(ReportingService::contributingSessions(sessions, day, kProjectA, utc).empty());
}

TEST(ReportingServiceTest, TimelineCandidatesGiveTheSameReport) {
    const TimeZone berlin = zoneNamed("Europe/Berlin");
    std::vector<SessionRecord> sessions;
    Instant start = at("Europe/Berlin", 2023, 1, 1, 8);
    // Starts advance 3 to 13 hours apart and carry 0.123 s fractions; durations run from 1500 to
    // 3300 s, so sessions cross midnights at uneven points.
    for (std::uint32_t i = 0; i < 400; ++i) {
        const std::optional<UUID> project =
            i % 3 == 0 ? std::optional<UUID>() : (i % 3 == 1 ? kProjectA : kProjectB);
        sessions.push_back(
            makeSession(i + 1, focusAt(start + 0.123 * i, 1500 + (i % 7) * 300).withProject(project)));
        start += 3600.0 * (3 + i % 11);
    }
    // Built once for all windows; each window asks it for candidates only.
    const SessionTimeline timeline(sessions);
    for (int w = 0; w < 40; ++w) {
        // Seven-day windows every five days, overlapping and starting 1234.5 s after a local
        // midnight, so ranges cut sessions mid-day.
        const Instant from = at("Europe/Berlin", 2023, 1, 1) + w * 5 * 86400.0 + 1234.5;
        const Instant to = from + 7 * 86400.0;
        const auto part = timeline.candidates(from, to);
        // Candidates must be a strict subset, yet give exactly the report of the whole list.
        EXPECT_LT(part.size(), sessions.size());
        EXPECT_EQ(ReportingService::report(part, from, to, std::nullopt, berlin),
                  ReportingService::report(sessions, from, to, std::nullopt, berlin));
        // An extra cut-off an hour before `to`, passed identically to both calls.
        const Instant endedBy = to - 3600;
        // Two separate calendars, so the comparison does not depend on what either has cached.
        ReportCalendar shared(berlin);
        ReportCalendar fresh(berlin);
        EXPECT_EQ(ReportingService::creditedSeconds(part, from, to, endedBy, shared),
                  ReportingService::creditedSeconds(sessions, from, to, endedBy, fresh));
    }
}

// A running report told that one session it holds now credits another project gives, where it takes the
// move, the report of the list with that session's project changed; it refuses where its sums might come out
// otherwise than a tally from the start, and then stays as it was.
TEST(ReportingServiceTest, ARunningReportTakesAMovedSessionAsATallyOfTheChangedListWould) {
    // A zone with daylight saving, so the session moved across a midnight is split by local days.
    const TimeZone berlin = zoneNamed("Europe/Berlin");
    // kOnly is given to one session only; kUnused to none.
    const UUID kOnly = testing::idNumber(9, 0xc3);
    const UUID kUnused = testing::idNumber(10, 0xd4);
    std::vector<SessionRecord> sessions;
    Instant start = at("Europe/Berlin", 2024, 3, 1, 8);
    // Same spacing as the timeline test, with 0.3 s fractions and 1500 s runs; sessions cycle
    // through no project, A and B by index.
    for (std::uint32_t i = 0; i < 60; ++i) {
        const std::optional<UUID> project =
            i % 3 == 0 ? std::optional<UUID>() : (i % 3 == 1 ? kProjectA : kProjectB);
        sessions.push_back(makeSession(i + 1, focusAt(start + 0.3 * i, 1500).withProject(project)));
        start += 3600.0 * (3 + i % 11);
    }
    // Across a midnight, alone in its project; a break and a cancelled run credit nothing.
    sessions.push_back(
        makeSession(61, focusAt(at("Europe/Berlin", 2024, 6, 1, 23, 40) + 0.7, 2400).withProject(kOnly)));
    sessions.push_back(
        makeSession(62, focusAt(start, 300).asPhase(TimerPhase::shortBreak).withProject(kProjectA)));
    // A cancelled focus run in A, which adds no credit however its project moves.
    sessions.push_back(makeSession(63, focusAt(start + 600, 1500).cancelled().withProject(kProjectA)));

    struct Move final {
        const char* name;
        std::size_t index;
        std::optional<UUID> to;
    };
    // Indexes refer to the vector: 0 to 59 are the generated sessions, 60 the midnight one, 61 the
    // break and 62 the cancelled run. Index 3 is project-less, so its move to none changes nothing
    // and must still be taken.
    const std::vector<Move> moves = {
        {"from one project to another", 1, kProjectB},
        {"from a project to none", 2, std::nullopt},
        {"from none to a project", 0, kProjectA},
        {"the only session of its project, across a midnight, to another", 60, kProjectA},
        {"to a project no session had", 4, kUnused},
        {"a break", 61, kProjectB},
        {"a cancelled run", 62, kProjectB},
        {"to the project it has", 3, std::nullopt},
    };
    for (const Move& move : moves) {
        // A new report per move, so each move starts from the tally of the unchanged list.
        RunningReport running(kDistantPast, kDistantFuture, berlin);
        running.add(sessions);
        std::vector<SessionRecord> changed = sessions;
        // The expected list differs from the original only in this session's project.
        changed[move.index].projectID = move.to;
        // The record as the report received it is passed with the new project.
        EXPECT_TRUE(running.moveProject(sessions[move.index], move.to)) << move.name;
        EXPECT_EQ(running.report(),
                  ReportingService::report(changed, kDistantPast, kDistantFuture, std::nullopt, berlin))
            << move.name;
    }

    // A session of 1990 whose start's last bit is finer than 2^-22 s, split at its midnight: sums with its
    // lengths may round, so no move is taken, and the report stays as it was.
    std::vector<SessionRecord> older = sessions;
    // Inserted at the front, so older[2] is the generated session at index 1, in A; the refusal
    // comes from the 1990 session anywhere in the report, not from the one being moved.
    older.insert(
        older.begin(),
        makeSession(64, focusAt(at("Europe/Berlin", 1990, 5, 2, 23, 50) + 0.1, 1500).withProject(kProjectB)));
    RunningReport running(kDistantPast, kDistantFuture, berlin);
    running.add(older);
    const FocusReport before = running.report();
    // Refused, and the report must equal what it was before the call.
    EXPECT_FALSE(running.moveProject(older[2], kProjectB));
    EXPECT_EQ(running.report(), before);
}

} // namespace
} // namespace drevan
