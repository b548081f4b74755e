// The store's reports, rank evaluation, weekly targets and catalogue take shortcuts over the whole history
// (candidate ranges found by binary search, a day cache, merged event lists, dates for windows). These tests
// hold them to the plain model of ProgressReferenceModel.h, bit for bit, on generated histories in zones
// with daylight-saving changes, skipped and repeated midnights and a skipped date.

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/AchievementCatalogue.h"
#include "DrevanCore/Progress/FocusRank.h"
#include "DrevanCore/Progress/PersistedRank.h"
#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "ProgressReferenceModel.h"
#include "Support/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::CatalogueFigures;
using testing::insertSession;
using testing::localInstant;
using testing::modelCatalogue;
using testing::modelContributing;
using testing::modelReport;
using testing::RankModel;
using testing::singleText;
using testing::WeekModel;
using testing::zoneNamed;

std::map<Instant, WeekModel::Week> storedWeeks(SQLiteStore& store) {
    std::map<Instant, WeekModel::Week> weeks;
    for (
        auto& [start, week] : store.readRows<std::pair<Instant, WeekModel::Week>>(
            "SELECT week_start,time_zone,target_hours,achieved_at FROM weekly_target_records", {},
            [](const RowReader& row) {
                return std::pair{row.real(0), WeekModel::Week{row.text(1), row.real(2), row.optionalReal(3)}};
            }))
        weeks.emplace(start, std::move(week));
    return weeks;
}

// ---- Generated histories ----

const UUID kProjects[] = {testing::idNumber(1, 0xa0), testing::idNumber(2, 0xb0), testing::idNumber(3, 0x0c)};

struct Generated final {
    SessionRecord session;
    Instant storedAt; // when the session reaches the database: its end, or later for a late writer
};

std::vector<Generated> generateHistory(std::uint64_t seed, const TimeZone& zone, Instant begin, int days,
                                       Instant crowdedFrom) {
    std::mt19937_64 random(seed);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    static constexpr std::int64_t kDurations[] = {1,    59,   60,   300,  900,  1500,
                                                  1500, 1500, 2700, 3000, 5400, 14400};
    std::vector<Generated> history;
    Instant cursor = begin + uniform(0, 43200);
    const Instant end = begin + days * 86400.0;
    std::uint32_t number = 1;
    bool crowding = false;
    while (cursor < end) {
        SessionRecord s;
        s.id = testing::idNumber(static_cast<std::uint32_t>(random()), static_cast<std::uint8_t>(random()));
        s.timerId = testing::idNumber(number, 0x7e);
        s.phase = chance(0.85) ? TimerPhase::focus : TimerPhase::shortBreak;
        s.status = chance(0.9) ? SessionStatus::completed : SessionStatus::cancelled;
        s.plannedDurationSeconds = chance(0.1) ? static_cast<std::int64_t>(uniform(1, 30000))
                                               : kDurations[random() % std::size(kDurations)];
        // Fractions of a second everywhere, so that the order of every sum shows in its last bits.
        s.startedAt = cursor + uniform(0, 1);
        s.endedAt = s.startedAt + static_cast<double>(s.plannedDurationSeconds);
        if (chance(0.15))
            s.endedAt += uniform(0, 7200); // reconciled late
        else if (chance(0.05))
            s.endedAt -= uniform(0, static_cast<double>(s.plannedDurationSeconds));
        else if (chance(0.05))
            s.endedAt =
                std::max(s.startedAt, startOfNextDay(s.endedAt, zone)); // on a midnight, beside its day close
        else if (chance(0.05) && !history.empty() && history.back().session.endedAt >= s.startedAt)
            s.endedAt = history.back().session.endedAt; // ends with the one before
        s.actualDurationSeconds = static_cast<std::int64_t>(s.endedAt - s.startedAt);
        s.createdAt = s.endedAt;
        const auto pick = random() % 4;
        if (pick < 3)
            s.projectID = kProjects[pick];
        const Instant storedAt = chance(0.1) ? s.endedAt + uniform(0, 3 * 86400.0) : s.endedAt;
        history.push_back(Generated{s, storedAt});
        ++number;
        // Busy stretches, nights, quiet days and long pauses, so that ranks rise and fall.
        const double gap = chance(0.004)  ? uniform(4, 12) * 86400.0
                           : chance(0.08) ? uniform(6, 20) * 3600.0
                                          : uniform(0, 1800);
        cursor = s.startedAt + static_cast<double>(s.plannedDurationSeconds) + gap;
        // Then, around the day of the zone's change, overlapping sessions start every few minutes, so that
        // every odd hour of it holds some.
        if (!crowding && cursor >= end) {
            crowding = true;
            cursor = crowdedFrom + uniform(0, 600);
        } else if (crowding && s.startedAt < crowdedFrom + 3 * 86400.0) {
            cursor = s.startedAt + uniform(60, 900);
        }
    }
    return history;
}

// The credited sessions of the database in snapshot order.
std::vector<SessionRecord> creditedInSnapshotOrder(const std::vector<SessionRecord>& stored) {
    std::vector<SessionRecord> credited;
    for (const SessionRecord& s : stored) {
        if (s.creditedSeconds() > 0)
            credited.push_back(s);
    }
    std::stable_sort(credited.begin(), credited.end(), [](const SessionRecord& a, const SessionRecord& b) {
        if (a.startedAt != b.startedAt)
            return a.startedAt < b.startedAt;
        return a.id.lowercased() < b.id.lowercased();
    });
    return credited;
}

struct Scenario final {
    const char* name;
    const char* zone;
    int year;
    unsigned month;
    unsigned day;
    int days;
    std::uint64_t seed;
    // The local date whose neighbourhood is crowded with sessions: the zone's change.
    int changeYear;
    unsigned changeMonth;
    unsigned changeDay;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

const Scenario kScenarios[] = {
    {"UTC", "UTC", 2024, 1, 1, 60, 1017, 2024, 1, 20},
    {"BerlinSpring", "Europe/Berlin", 2024, 3, 10, 50, 2017, 2024, 3, 30},
    {"BerlinAutumn", "Europe/Berlin", 2024, 10, 5, 50, 3017, 2024, 10, 26},
    // Midnight skipped in September, 23:00 repeated in April.
    {"SantiagoSeptember", "America/Santiago", 2024, 8, 20, 50, 4017, 2024, 9, 7},
    {"SantiagoApril", "America/Santiago", 2024, 3, 20, 40, 5017, 2024, 4, 6},
    // Midnight skipped in March; in November 01:00 goes back to 00:00.
    {"HavanaMarch", "America/Havana", 2024, 2, 25, 40, 6017, 2024, 3, 9},
    {"HavanaNovember", "America/Havana", 2024, 10, 20, 40, 7017, 2024, 11, 2},
    // Until 2010 St. John's turned 00:01 back to 23:01 of the day before: an hour of one date after the
    // first midnight of the next.
    {"StJohnsNovember", "America/St_Johns", 2009, 10, 15, 40, 8017, 2009, 10, 31},
    {"StJohnsNovember2007", "America/St_Johns", 2007, 10, 20, 40, 9017, 2007, 11, 3},
    // Half-hour changes.
    {"LordHoweApril", "Australia/Lord_Howe", 2024, 3, 25, 40, 10017, 2024, 4, 6},
    // 30 December 2011 never happened in Samoa.
    {"ApiaDateline", "Pacific/Apia", 2011, 12, 10, 40, 11017, 2011, 12, 28},
    {"Kolkata", "Asia/Kolkata", 2024, 5, 1, 40, 12017, 2024, 5, 20},
};

class ReferenceModel : public ::testing::TestWithParam<Scenario> {};

TEST_P(ReferenceModel, ReportsAgreeWithThePlainWalk) {
    const Scenario& scenario = GetParam();
    const TimeZone zone = zoneNamed(scenario.zone);
    const Instant begin = localInstant(zone, scenario.year, scenario.month, scenario.day);
    const Instant crowded = localInstant(zone, scenario.changeYear, scenario.changeMonth, scenario.changeDay);
    std::vector<SessionRecord> sessions;
    for (const Generated& g : generateHistory(scenario.seed, zone, begin, scenario.days, crowded))
        sessions.push_back(g.session);
    const std::vector<SessionRecord> ordered = creditedInSnapshotOrder(sessions);
    const SessionTimeline timeline(ordered);

    std::mt19937_64 random(99);
    const Instant end = begin + scenario.days * 86400.0;
    // One calendar for every window, as the rank evaluation shares one: what it remembers must not leak.
    ReportCalendar calendar(zone);
    for (int i = 0; i < 60; ++i) {
        Instant from = begin - 86400.0 + std::uniform_real_distribution<double>(0, end - begin)(random);
        Instant to = from + std::uniform_real_distribution<double>(-3600, 20 * 86400.0)(random);
        if (i == 0) {
            from = kDistantPast;
            to = kDistantFuture;
        }
        std::optional<UUID> project;
        if (i % 3 == 1)
            project = kProjects[static_cast<std::size_t>(i) % 3];
        SCOPED_TRACE(::testing::Message() << "range " << i);
        EXPECT_EQ(ReportingService::report(sessions, from, to, project, zone),
                  modelReport(sessions, from, to, project, zone));
        const Instant endedBy = to - 1800;
        std::vector<SessionRecord> endedInTime;
        for (const SessionRecord& s : ordered) {
            if (s.endedAt <= endedBy)
                endedInTime.push_back(s);
        }
        EXPECT_EQ(
            ReportingService::creditedSeconds(timeline.candidates(from, to), from, to, endedBy, calendar),
            modelReport(endedInTime, from, to, std::nullopt, zone).creditedSeconds);
        if (i > 0) {
            EXPECT_EQ(ReportingService::contributingSessions(sessions, from, project, zone),
                      modelContributing(sessions, from, project, zone));
        }
    }
}

TEST_P(ReferenceModel, RankAndWeeksAgreeWithTheEventByEventReplay) {
    const Scenario& scenario = GetParam();
    const TimeZone zone = zoneNamed(scenario.zone);
    const TimeZone callers[] = {zone, TimeZone::utc(), zoneNamed("Pacific/Auckland"),
                                zoneNamed("America/Los_Angeles")};
    const Instant begin = localInstant(zone, scenario.year, scenario.month, scenario.day);
    const Instant crowded = localInstant(zone, scenario.changeYear, scenario.changeMonth, scenario.changeDay);
    const std::vector<Generated> history =
        generateHistory(scenario.seed + 1, zone, begin, scenario.days, crowded);

    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    RankModel model;
    WeekModel weekModel;
    std::vector<SessionRecord> stored;
    std::vector<bool> inserted(history.size(), false);
    std::mt19937_64 random(scenario.seed + 2);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };

    // A weekly target set before the first evaluation: its record's zone is the one the rank pins.
    constexpr double kTargetHours = 30;
    AppPreferences preferences = store.preferences();
    preferences.weeklyTargetHours = kTargetHours;
    store.updatePreferences(preferences, begin, zone);
    weekModel.record(kTargetHours, begin, zone);

    Instant now = begin + uniform(0, 3 * 86400.0);
    const Instant end = begin + (scenario.days + 12) * 86400.0;
    int step = 0;
    while (now < end) {
        for (std::size_t i = 0; i < history.size(); ++i) {
            if (!inserted[i] && history[i].storedAt <= now) {
                insertSession(store, history[i].session);
                stored.push_back(history[i].session);
                inserted[i] = true;
            }
        }
        const std::vector<SessionRecord> credited = creditedInSnapshotOrder(stored);
        // Now and then a caller whose clock is behind the last evaluation, or one exactly at a midnight.
        const Instant at =
            step % 7 == 6 ? now - uniform(0, 86400.0)
            : step % 7 == 3
                ? startOfDay(now, zoneNamed(model.state ? model.state->timeZoneID : scenario.zone))
                : now;
        const TimeZone& caller = callers[step % std::size(callers)];
        SCOPED_TRACE(::testing::Message() << "step " << step << " at " << std::fixed << at);

        const RankProgress expected = model.evaluate(credited, caller, at);
        const TimeZone pinned = zoneNamed(expected.timeZoneID);
        weekModel.evaluate(credited, kTargetHours, at, pinned);
        RankProgress actual;
        if (step % 3 == 2) {
            // Celebrating stores the rank that a later demotion lowers.
            store.consumeRewardFeedback(false, caller, at);
            model.feedbackRank = std::to_string(expected.currentRank.index);
            actual = store.progress(caller, at).rankProgress;
            EXPECT_EQ(model.evaluate(credited, caller, at), expected);
            weekModel.evaluate(credited, kTargetHours, at, pinned);
        } else {
            const FocusProgress progress = store.progress(caller, at);
            actual = progress.rankProgress;
            const DateInterval week = WeekModel::weekOf(at, pinned);
            EXPECT_EQ(progress.weeklyCreditedSeconds,
                      modelReport(credited, week.start, week.end, std::nullopt, pinned).creditedSeconds);
        }
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(singleText(store, "SELECT payload FROM rank_state"), model.state->encoded());
        EXPECT_EQ(singleText(store, "SELECT value FROM feedback_state WHERE id='rank'"), model.feedbackRank);
        EXPECT_EQ(storedWeeks(store), weekModel.weeks);
        if (::testing::Test::HasFailure())
            return;

        ++step;
        now += step % 5 == 0 ? uniform(3, 9) * 86400.0 : uniform(600, 36 * 3600.0);
    }
    EXPECT_GT(step, 20);
    // Some weeks met, some not.
    EXPECT_TRUE(std::any_of(weekModel.weeks.begin(), weekModel.weeks.end(),
                            [](const auto& week) { return week.second.achievedAt.has_value(); }));
    EXPECT_TRUE(std::any_of(weekModel.weeks.begin(), weekModel.weeks.end(),
                            [](const auto& week) { return !week.second.achievedAt.has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(Zones, ReferenceModel, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(ReferenceModel, CatalogueFiguresAgreeWithTheStepByStepScan) {
    const Scenario& scenario = GetParam();
    const TimeZone zone = zoneNamed(scenario.zone);
    // Half a year, with one project taken up only now and then, so that it comes back after a month away.
    const Instant begin = localInstant(zone, scenario.year, scenario.month, scenario.day) - 120 * 86400.0;
    const Instant crowded = localInstant(zone, scenario.changeYear, scenario.changeMonth, scenario.changeDay);
    std::mt19937_64 random(scenario.seed + 3);
    std::vector<SessionRecord> sessions;
    // Every other day or so left empty, so that busy windows and pauses vary.
    std::map<LocalDate, bool> quietDays;
    for (const Generated& g : generateHistory(scenario.seed + 3, zone, begin, 180, crowded)) {
        SessionRecord s = g.session;
        const auto [quiet, added] = quietDays.try_emplace(localDate(s.startedAt, zone), random() % 9 < 4);
        if (quiet->second)
            continue;
        if (s.projectID == kProjects[2] && random() % 60 != 0)
            s.projectID = kProjects[random() % 2];
        sessions.push_back(s);
    }
    const std::vector<SessionRecord> credited = creditedInSnapshotOrder(sessions);
    const FocusReport report =
        ReportingService::report(credited, kDistantPast, kDistantFuture, std::nullopt, zone);
    PersistedRank state;
    state.discovered = {0};
    const auto specs =
        AchievementCatalogue::evaluate(credited, report, RankProgress::initial(), state, 0, zone);
    const auto find = [&](const char* id) -> const AchievementSpec& {
        return *std::find_if(specs.begin(), specs.end(),
                             [&](const AchievementSpec& spec) { return spec.id == id; });
    };
    CatalogueFigures actual;
    actual.comeback = find("back_in_the_chair").current == 1;
    actual.returning = find("unfinished_business").projectID;
    actual.busiestWeek = static_cast<std::int64_t>(find("working_rhythm").current);
    actual.busiestMonth = static_cast<std::int64_t>(find("repeatable").current);
    EXPECT_EQ(actual, modelCatalogue(credited, report, zone));
}

TEST(ReferenceModelFixedCase, HourOfTheEarlierDateAfterTheLaterDatesFirstMidnight) {
    // St. John's, 1 November 2009: at 00:01 the clocks went back to 23:01 of 31 October, after 1 November
    // had begun. A session that runs through that first midnight is followed by one in the repeated hour.
    const TimeZone zone = zoneNamed("America/St_Johns");
    const Instant firstMidnight = localInstant(zone, 2009, 11, 1);
    ASSERT_EQ(localDate(firstMidnight + 1800, zone), (LocalDate{2009, 10, 31}));
    std::vector<SessionRecord> sessions = {
        testing::makeSession(1, testing::focusAt(firstMidnight - 600)),
        testing::makeSession(2, testing::focusAt(firstMidnight + 1800, 600)),
        testing::makeSession(3, testing::focusAt(firstMidnight + 4000, 600)),
    };
    const Instant from = localInstant(zone, 2009, 10, 30);
    const Instant to = localInstant(zone, 2009, 11, 3);
    const FocusReport report = ReportingService::report(sessions, from, to, std::nullopt, zone);
    EXPECT_EQ(report, modelReport(sessions, from, to, std::nullopt, zone));
    ReportCalendar calendar(zone);
    EXPECT_EQ(ReportingService::creditedSeconds(sessions, from, to, to, calendar),
              modelReport(sessions, from, to, std::nullopt, zone).creditedSeconds);
}

} // namespace
} // namespace drevan
