/*
 * Tests for AchievementCatalogue::evaluate, which turns session records, a focus report, rank
 * progress, persisted rank state and a count of weeks into one AchievementSpec per catalogue row
 * with its texts, target, current value and project. The fixture sets the process-wide ICU default
 * locale to US before each test and restores the saved one afterwards, so the English expectations
 * do not depend on the machine. Tests fill the shared `sessions` vector with `add`, then read rows
 * by id through `find` and `earned`. The last test checks that `retrace` brings an AchievementWalk
 * up to date after sessions change project, so that it evaluates the same as a fresh walk.
 */
#include "DrevanCore/Progress/AchievementCatalogue.h"

#include "Support/ProgressTestSupport.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::focusAt;
using testing::makeSession;

// Monday 2024-01-01 00:00 UTC.
constexpr Instant kDay0 = 1704067200.0;
// Day 1 is kDay0 and `hours` is the time of day in UTC. For example, day(32, 12) is kDay0 + 31 *
// 86400 + 12 * 3600, which is noon on the 32nd day.
Instant day(int n, double hours = 10) {
    return kDay0 + (n - 1) * 86400.0 + hours * 3600.0;
}

// Two distinct project ids. The tie test below relies on kAlpha coming before kBeta in the report,
// as its comment says.
const UUID kAlpha = testing::idNumber(1, 0xa1);
const UUID kBeta = testing::idNumber(2, 0xb2);

class AchievementCatalogueTest : public ::testing::Test {
protected:
    // The grouping of the `time` sentences follows the user's locale; these tests read English.
    void SetUp() override {
        // The saved locale is what TearDown puts back. Without it, the US default would leak into
        // every later test in the process.
        saved_ = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }

    // An empty `rank` is replaced by RankProgress::initial(), and an empty `state.discovered` by
    // {0}. A caller passing its own rank therefore needs at least one discovered id for it to be
    // kept. The report covers kDistantPast to kDistantFuture in UTC, so every session counts.
    std::vector<AchievementSpec> evaluate(const std::vector<SessionRecord>& sessions, RankProgress rank = {},
                                          PersistedRank state = {}, std::int64_t weeks = 0) {
        const TimeZone utc = TimeZone::utc();
        if (rank.discoveredRankIDs.empty())
            rank = RankProgress::initial();
        if (state.discovered.empty())
            state.discovered = {0};
        const FocusReport report =
            ReportingService::report(sessions, kDistantPast, kDistantFuture, std::nullopt, utc);
        return AchievementCatalogue::evaluate(sessions, report, rank, state, weeks, utc);
    }
    // Throws rather than returning a default, so a missing or renamed id fails the test loudly.
    static const AchievementSpec& find(const std::vector<AchievementSpec>& specs, const std::string& id) {
        for (const auto& spec : specs)
            if (spec.id == id)
                return spec;
        throw std::runtime_error("no achievement " + id);
    }
    // A row counts as earned once current reaches target. For example, 3599 seconds against
    // not_a_meeting's 3600 is not earned.
    static bool earned(const std::vector<AchievementSpec>& specs, const std::string& id) {
        const AchievementSpec& spec = find(specs, id);
        return spec.current >= spec.target;
    }

    std::vector<SessionRecord> sessions;
    std::uint32_t next = 1;
    // Ids come from `next`, starting at 1, so sessions are numbered in the order they are added.
    // `sessions` keeps growing until a test clears it.
    void add(Instant start, std::int64_t seconds, std::optional<UUID> project = std::nullopt) {
        sessions.push_back(makeSession(next++, focusAt(start, seconds).withProject(project)));
    }

private:
    icu::Locale saved_;
};

// One expected catalogue row. `target` is in the row's own unit: seconds for the hour rows, days,
// ranks, weeks or a count.
struct Text {
    const char* id;
    const char* title;
    const char* requirement;
    const char* detail;
    double target;
};

// Listed in the exact order evaluate must return the rows. Hour targets are hours times 3600; for
// example, five_hours is 5 * 3600 = 18000.
const Text kCatalogue[] = {
    {"first_session", "First move", "Complete your first focus session.",
     "You finished a session. I timed it. Good first day for both of us.", 1},
    {"not_a_meeting", "Not a meeting", "Record 1 lifetime completed focus hour.",
     "An hour on the clock. No one needed to ask if you could see their screen.", 3600},
    {"five_hours", "Beyond the deck", "Record 5 lifetime completed focus hours.",
     "Five hours logged. Somewhere, a pitch deck is wondering where you went.", 18000},
    {"ten_hours", "Quiet capital", "Record 10 lifetime completed focus hours.",
     "Ten hours invested. I can confirm the hours. Please consult someone else about the returns.", 36000},
    {"skin_in_the_game", "Skin in the game", "Record 25 lifetime completed focus hours.",
     "Twenty-five hours. We may be past the free sample.", 90000},
    {"compound_interest", "Compound interest", "Record 50 lifetime completed focus hours.",
     "Fifty hours, accumulated in small amounts. Finally, a use for all my counting.", 180000},
    {"body_of_work", "Body of work", "Record 100 lifetime completed focus hours.",
     "One hundred hours. The timer is small. The number is getting less so.", 360000},
    {"long_game", "Long game", "Record 250 lifetime completed focus hours.",
     "Two hundred and fifty hours. This is an unusually thorough trial period.", 900000},
    {"quiet_force", "Quiet force", "Record 500 lifetime completed focus hours.",
     "Five hundred hours. I'd write a speech, but you probably came here to work.", 1800000},
    {"four_digits", "Four digits", "Record 1,000 lifetime completed focus hours.",
     "A thousand hours. I checked the counter. It's you.", 3600000},
    {"showing_up", "Return ticket", "Record at least one completed focus minute on 5 different days.",
     "Five different days. This is starting to look intentional.", 5},
    {"working_rhythm", "A working rhythm",
     "Record at least one completed focus minute on 5 days within 7 calendar days.",
     "Five days this week. The other two are none of my business.", 5},
    {"repeatable", "Repeatable",
     "Record at least one completed focus minute on 15 days within 30 calendar days.",
     "Fifteen days in a month. We can probably stop calling it a burst of motivation.", 15},
    {"twenty_days", "Part of the routine", "Record at least one completed focus minute on 20 different days.",
     "Twenty days logged. I seem to have survived the app cleanup.", 20},
    {"seasoned", "Seasoned", "Record at least one completed focus minute on 90 different days.",
     "Ninety days with a session on record. That Start button wasn't a phase.", 90},
    {"still_here", "Still here", "Record at least one completed focus minute on 180 different days.",
     "One hundred and eighty days. We have a routine. Fortunately, it doesn't involve small talk.", 180},
    {"first_stake", "First stake", "Record 1 completed focus hour on one project.",
     "This project has its first hour. The name can still be a working title.", 3600},
    {"project_dedication", "More than a tab", "Record 10 completed focus hours on one project.",
     "Ten hours on one project. Considerably more commitment than keeping its tab open.", 36000},
    {"more_than_an_idea", "More than an idea", "Record 40 completed focus hours on one project.",
     "Forty hours on one project. Was this the one you called a quick side project?", 144000},
    {"deep_roots", "Deep roots", "Record 100 completed focus hours on one project.",
     "One hundred hours on the same project. I assume the folder is still called final.", 360000},
    {"signature_work", "Signature work", "Record 200 completed focus hours on one project.",
     "Two hundred hours on one project. I'll leave the naming rights to you.", 720000},
    {"back_in_the_chair", "Back in the chair",
     "Complete a focus session of at least 15 minutes after 7 full inactive calendar days, with earlier "
     "completed history.",
     "You're back. I'll spare you the onboarding tour.", 1},
    {"second_wind", "Second wind", "Regain a previously held rank above Newcomer after a buffered demotion.",
     "You've held this rank before. No need to act surprised at the ceremony.", 1},
    {"unfinished_business", "Unfinished business",
     "Complete at least 25 focus minutes on a previously used project after 30 full calendar days without "
     "credited focus on it.",
     "An old project gets another session. Good thing we didn't delete the folder.", 1},
    {"full_circle", "Full circle", "Regain your highest recorded rank above Newcomer after a demotion.",
     "Back at your highest rank. I kept the nameplate.", 1},
    {"clearer_signal", "Clearer signal", "Discover 5 different ranks above Newcomer.",
     "Five names revealed. The remaining question marks declined to comment.", 5},
    {"new_territory", "New territory", "Discover 10 different ranks above Newcomer.",
     "Ten ranks discovered. Yes, someone had to name all of these.", 10},
    {"top_of_the_dial", "Top of the dial", "Reach Titan for the first time.",
     "You found the final rank. The timer remains impressed with its own supporting role.", 17},
    {"on_your_terms", "On your terms", "Meet your optional weekly target in one recorded week.",
     "You set the target and reached it. I'll resist moving it.", 1},
    {"built_to_repeat", "Built to repeat",
     "Meet optional weekly targets in 4 different recorded weeks; they need not be consecutive.",
     "Four weeks of meeting your target. This could have been a recurring meeting. You chose well.", 4},
};

// With no sessions every row is still returned, so a row's presence does not depend on progress.
// SCOPED_TRACE names the failing row.
TEST_F(AchievementCatalogueTest, TextsAndTargetsInCatalogueOrder) {
    const auto specs = evaluate({});
    ASSERT_EQ(specs.size(), std::size(kCatalogue));
    for (std::size_t i = 0; i < specs.size(); ++i) {
        SCOPED_TRACE(kCatalogue[i].id);
        EXPECT_EQ(specs[i].id, kCatalogue[i].id);
        EXPECT_EQ(specs[i].title, kCatalogue[i].title);
        EXPECT_EQ(specs[i].requirement, kCatalogue[i].requirement);
        EXPECT_EQ(specs[i].detail, kCatalogue[i].detail);
        EXPECT_EQ(specs[i].target, kCatalogue[i].target);
        // Nothing recorded: nothing reached, no project named.
        EXPECT_EQ(specs[i].current, 0);
        EXPECT_FALSE(specs[i].projectID);
    }
}

// With no sessions at all, these rows are earned from the rank, state and week count alone: 4
// weeks meets built_to_repeat's target of 4. first_session stays unearned because it reads
// sessions.
TEST_F(AchievementCatalogueTest, RankAndWeekRowsFollowTheirInputsAlone) {
    RankProgress rank = RankProgress::initial();
    rank.highestRank = FocusRank::all()[17];
    for (const auto& r : FocusRank::all())
        rank.discoveredRankIDs.insert(r.id);
    PersistedRank state;
    state.discovered = {0};
    state.regainedRank = true;
    state.regainedHighest = true;
    const auto specs = evaluate({}, rank, state, 4);
    for (const char* id : {"second_wind", "full_circle", "clearer_signal", "new_territory", "top_of_the_dial",
                           "on_your_terms", "built_to_repeat"})
        EXPECT_TRUE(earned(specs, id)) << id;
    // Every rank is inserted into discoveredRankIDs, and clearer_signal reports 17.
    EXPECT_EQ(find(specs, "clearer_signal").current, 17);
    EXPECT_FALSE(earned(specs, "first_session"));
}

TEST_F(AchievementCatalogueTest, LifetimeHoursAndActiveDays) {
    // One second short of an hour is not enough; the second run reaches exactly 3600.
    add(day(1), 3599);
    EXPECT_FALSE(earned(evaluate(sessions), "not_a_meeting"));
    sessions.clear();
    add(day(1), 3600);
    // A 59-second session still counts for first_session, which gives a current of 2. It does not
    // make day 2 active, because a day needs a completed minute, so showing_up stays at 1.
    add(day(2), 59); // listed, not active
    const auto specs = evaluate(sessions);
    EXPECT_TRUE(earned(specs, "not_a_meeting"));
    EXPECT_TRUE(earned(specs, "first_session"));
    EXPECT_EQ(find(specs, "first_session").current, 2);
    EXPECT_EQ(find(specs, "showing_up").current, 1);
}

// Days 1–4 and 7 fit within seven calendar days, giving 5. Days 1–4 and 8 span eight days, so the
// best window holds only 4.
TEST_F(AchievementCatalogueTest, BusiestSevenDays) {
    for (int d : {1, 2, 3, 4, 7}) // Monday to Thursday and Sunday
        add(day(d), 60);
    EXPECT_EQ(find(evaluate(sessions), "working_rhythm").current, 5);
    sessions.clear();
    for (int d : {1, 2, 3, 4, 8}) // Monday to Thursday and the following Monday
        add(day(d), 60);
    EXPECT_EQ(find(evaluate(sessions), "working_rhythm").current, 4);
}

// The earlier session is on day 1. A return on day 9 leaves days 2–8 empty, which is 7 full days,
// and 900 seconds meets the 15-minute floor. Returning on day 8 leaves only 6 empty days, and 899
// seconds is one second short.
TEST_F(AchievementCatalogueTest, ComebackAfterSevenEmptyDays) {
    struct Case {
        int returnDay;
        std::int64_t seconds;
        bool comeback;
    };
    for (const Case& c : {Case{9, 900, true}, Case{8, 900, false}, Case{9, 899, false}}) {
        sessions.clear();
        add(day(1), 1500);
        add(day(c.returnDay), c.seconds);
        EXPECT_EQ(earned(evaluate(sessions), "back_in_the_chair"), c.comeback)
            << "day " << c.returnDay << ", " << c.seconds << " s";
    }
    // A session with no earlier completed history is never a comeback, however long the gap before
    // it.
    sessions.clear();
    add(day(9), 1500);
    EXPECT_FALSE(earned(evaluate(sessions), "back_in_the_chair"));
}

// Days 2–31 are the 30 full days without alpha. The return on day 32 reaches 25 minutes only as a
// sum: 1000 + 500 = 1500 seconds across two sessions.
TEST_F(AchievementCatalogueTest, ProjectTakenUpAgainAfterAMonth) {
    add(day(1), 1500, kAlpha);
    add(day(32), 1000, kAlpha);
    add(day(32, 12), 500, kAlpha); // 1500 seconds since the return
    auto specs = evaluate(sessions);
    EXPECT_TRUE(earned(specs, "unfinished_business"));
    EXPECT_EQ(find(specs, "unfinished_business").projectID, kAlpha);

    // A return on day 31 leaves only 29 days without alpha, and beta's first use is not a return.
    // An unearned row names no project.
    sessions.clear();
    add(day(1), 1500, kAlpha);
    add(day(31), 1500, kAlpha);
    add(day(31, 12), 9000, kBeta); // first use, never a return
    specs = evaluate(sessions);
    EXPECT_FALSE(earned(specs, "unfinished_business"));
    EXPECT_FALSE(find(specs, "unfinished_business").projectID);
}

// Each project gets 30 * 3600 = 108000 seconds. That clears the 10-hour target of 36000 but not
// the 40-hour target of 144000.
TEST_F(AchievementCatalogueTest, HoursOnOneProjectCountTheBestProjectOnly) {
    for (int d = 1; d <= 30; ++d) {
        add(day(d), 3600, kAlpha);
        add(day(d, 14), 3600, kBeta);
    }
    // Counts only for lifetime hours: four_digits expects 60 * 3600 + 36000 = 252000 seconds.
    add(day(31), 36000); // without a project: lifetime hours only
    const auto specs = evaluate(sessions);
    EXPECT_FALSE(earned(specs, "more_than_an_idea"));
    EXPECT_TRUE(earned(specs, "project_dedication"));
    EXPECT_EQ(find(specs, "project_dedication").current, 108000);
    // A tie goes to the project the report lists first: the smaller UUID text.
    EXPECT_EQ(find(specs, "project_dedication").projectID, kAlpha);
    EXPECT_FALSE(earned(specs, "body_of_work"));
    EXPECT_EQ(find(specs, "four_digits").current, 60 * 3600 + 36000);
}

// A walk whose sessions changed project, walked again for the projects they left and joined, evaluates as
// a walk from the start over the changed history: a return after a month that a move makes, undoes or
// hands to another project, and the latest return named.
TEST_F(AchievementCatalogueTest, AWalkRetracedForMovedSessionsIsTheWalkOfTheChangedHistory) {
    const UUID kGamma = testing::idNumber(3, 0xc3);
    add(day(1), 1500, kAlpha);
    add(day(2), 1500, kBeta);
    add(day(40), 1500, kAlpha); // alpha's return
    add(day(41), 1500);
    add(day(45), 1500, kBeta); // beta's return, the latest
    add(day(46), 1500, kGamma);
    struct Move final {
        const char* name;
        std::vector<std::pair<std::size_t, std::optional<UUID>>> changes;
    };
    // Each change pairs an index into `sessions`, counting from 0, with the project that session
    // moves to. For example, index 4 is beta's return on day 45.
    const std::vector<Move> moves = {
        {"the latest return to no project", {{4, std::nullopt}}},
        {"the latest return to another project", {{4, kGamma}}},
        {"a session without a project into one, making a return", {{3, kBeta}}},
        {"the first session of a project away, undoing its return", {{0, kGamma}}},
        {"two sessions, the returns swapped", {{2, kBeta}, {4, kAlpha}}},
    };
    const TimeZone utc = TimeZone::utc();
    for (const Move& move : moves) {
        const FocusReport report =
            ReportingService::report(sessions, kDistantPast, kDistantFuture, std::nullopt, utc);
        // Evaluating with `walk` fills it from the unchanged history. It is then carried over to
        // the changed history.
        AchievementWalk walk;
        AchievementCatalogue::evaluate(sessions, report, RankProgress::initial(), {}, 0, utc, walk);
        std::vector<SessionRecord> changed = sessions;
        std::vector<UUID> projects;
        for (const auto& [index, project] : move.changes) {
            // Both the project a session leaves and the one it joins are passed to retrace; a
            // missing project on either side adds nothing.
            for (const std::optional<UUID>& touched : {changed[index].projectID, project})
                if (touched)
                    projects.push_back(*touched);
            changed[index].projectID = project;
        }
        // retrace must accept every move here; a false result stops that move with its name.
        ASSERT_TRUE(AchievementCatalogue::retrace(changed, projects, walk)) << move.name;
        const FocusReport changedReport =
            ReportingService::report(changed, kDistantPast, kDistantFuture, std::nullopt, utc);
        // `fresh` has never seen the old history, so it is the reference. Both the rows and the
        // latest returning project must match it.
        AchievementWalk fresh;
        EXPECT_EQ(
            AchievementCatalogue::evaluate(changed, changedReport, RankProgress::initial(), {}, 0, utc, walk),
            AchievementCatalogue::evaluate(changed, changedReport, RankProgress::initial(), {}, 0, utc,
                                           fresh))
            << move.name;
        EXPECT_EQ(walk.returningProject, fresh.returningProject) << move.name;
    }
}

} // namespace
} // namespace drevan
