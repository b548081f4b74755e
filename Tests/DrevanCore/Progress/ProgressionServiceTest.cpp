/*
 * Checks the progress a store computes from its sessions: experience and level from credited focus
 * seconds, the rank, the achievement catalogue, weekly target records, and the reward feedback
 * that consumeRewardFeedback hands out once. Each test builds a history through the fixture
 * helpers or raw SQL and calls progress at a chosen instant. It then reads both the returned
 * FocusProgress and the rows left in feedback_state, weekly_target_records, earned_achievements
 * and rank_state. The table-driven tests open a fresh in-memory store per case so that cases
 * cannot see each other's sessions.
 */
#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/ProgressTestSupport.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace drevan {
namespace {

using testing::focusAt;
using testing::insertSession;
using testing::makeSession;
using testing::singleText;
using Value = SQLiteStore::DatabaseValue;

// Monday 2024-01-01 00:00 UTC.
constexpr Instant kDay0 = 1704067200.0;
// Instant n days and some hours after kDay0; for example day(2, 9) is kDay0 + 2 * 86400 + 9 *
// 3600, Wednesday 09:00 UTC.
Instant day(int n, double hours = 0) {
    return kDay0 + n * 86400.0 + hours * 3600.0;
}

// Two distinct project identifiers, inserted as the projects named Alpha and Beta.
const UUID kAlpha = testing::idNumber(1, 0xa1);
const UUID kBeta = testing::idNumber(2, 0xb2);

class ProgressionServiceTest : public testing::InMemoryStoreTest {
protected:
    const TimeZone utc = TimeZone::utc();
    // Session number handed to makeSession; focus increments it so every inserted session gets its
    // own number.
    std::uint32_t next = 1;

    // Stores a focus session of the given length starting at start, optionally tagged with a
    // project.
    void focus(Instant start, std::int64_t seconds, std::optional<UUID> project = std::nullopt) {
        insertSession(store, makeSession(next++, focusAt(start, seconds).withProject(project)));
    }
    // Writes a project row directly, reusing the name as its normalized name, with a fixed colour
    // and zero timestamps.
    void insertProject(const UUID& id, const std::string& name) {
        store.runSQL(
            "INSERT INTO projects(id,name,normalized_name,color,created_at,updated_at) VALUES(?,?,?,?,?,?)",
            {Value::uuid(id), Value::text(name), Value::text(name), Value::text("blue"), Value::real(0),
             Value::real(0)});
    }
    // Saves the preferences with a new weekly target at instant at; the tests below show the save
    // also updates the open week's target record.
    void setTarget(std::optional<double> hours, Instant at) {
        AppPreferences preferences = store.preferences();
        preferences.weeklyTargetHours = hours;
        store.updatePreferences(preferences, at, utc);
    }
    std::optional<std::string> text(const std::string& sql) { return singleText(store, sql); }
    // Throws when the id is absent, so a missing achievement fails the test instead of returning a
    // dangling reference.
    static const AchievementProgress& find(const FocusProgress& p, const std::string& id) {
        for (const auto& a : p.achievements)
            if (a.id == id)
                return a;
        throw std::runtime_error("no achievement " + id);
    }
};

// With no sessions: level 1, 100 XP to the next level, all 30 catalogue entries unearned, and no
// target.
TEST_F(ProgressionServiceTest, EmptyHistory) {
    const FocusProgress p = store.progress(utc, day(0, 12));
    EXPECT_EQ(p.xp, 0);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.levelXP, 0);
    EXPECT_EQ(p.nextLevelXP, 100);
    EXPECT_EQ(p.rank, "Newcomer");
    ASSERT_EQ(p.achievements.size(), 30u);
    for (const auto& a : p.achievements)
        EXPECT_FALSE(a.isEarned()) << a.id;
    EXPECT_EQ(p.weeklyCreditedSeconds, 0);
    EXPECT_FALSE(p.weeklyTargetHours);

    // Nothing new to celebrate, yet consuming still writes the current rank index as the stored
    // baseline.
    EXPECT_FALSE(store.consumeRewardFeedback(false, utc, day(0, 12)));
    EXPECT_EQ(text("SELECT value FROM feedback_state WHERE id='rank'"), "0");
}

// XP is credited seconds / 60, level is XP / 100 + 1, and levelXP is XP % 100: 5999 s gives 99 XP
// on level 1, while 6000 s gives 100 XP on level 2 with 0 into it.
TEST_F(ProgressionServiceTest, ExperienceAndLevelFromCreditedSecondsOnly) {
    struct Case {
        std::int64_t seconds;
        std::int64_t xp, level, levelXP;
    };
    for (const Case& c : {Case{5999, 99, 1, 99}, Case{6000, 100, 2, 0}}) {
        // A fresh store per case keeps the two cases' sessions apart.
        SQLiteStore fresh(":memory:", SQLiteAccessMode::readWrite);
        insertSession(fresh, makeSession(1, focusAt(day(1, 9), c.seconds)));
        // The cancelled focus and both breaks must add nothing; counting them would add (1500 +
        // 300 + 900) / 60 = 45 XP.
        insertSession(fresh, makeSession(2, focusAt(day(1, 12), 1500).cancelled()));
        insertSession(fresh, makeSession(3, focusAt(day(1, 14), 300).asPhase(TimerPhase::shortBreak)));
        insertSession(fresh, makeSession(4, focusAt(day(1, 15), 900).asPhase(TimerPhase::longBreak)));
        const FocusProgress p = fresh.progress(utc, day(2));
        EXPECT_EQ(p.xp, c.xp) << c.seconds;
        EXPECT_EQ(p.level, c.level) << c.seconds;
        EXPECT_EQ(p.levelXP, c.levelXP) << c.seconds;
    }
}

// The two planned durations sum to 2^63 seconds, one past the int64 range, so the credited total
// must stop at the largest int64.
TEST_F(ProgressionServiceTest, ExperienceStopsAtTheLargestTotal) {
    // Two planned durations of 2^62 seconds, stored by some other writer. They start just before the end of
    // all time, so that reports walk only a day of them.
    const std::int64_t huge = std::int64_t{1} << 62;
    for (std::uint32_t n = 1; n <= 2; ++n) {
        const Instant start = kDistantFuture - 86400.0;
        // The session ends 1500 s after it starts, but the expected XP shows that its planned 2^62
        // seconds are what gets credited.
        insertSession(store, makeSession(next++, focusAt(start, huge).endingAt(start + 1500)));
    }
    const FocusProgress p = store.progress(utc, day(1, 12));
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Level and levelXP are derived from the clamped total: largest / 6000 equals (largest / 60) /
    // 100.
    EXPECT_EQ(p.xp, largest / 60);
    EXPECT_EQ(p.level, largest / 6000 + 1);
    EXPECT_EQ(p.levelXP, (largest / 60) % 100);
}

// With a target of 2 hours (7200 s), 7199 s falls short and 7200 s meets it, so the comparison
// includes equality.
TEST_F(ProgressionServiceTest, WeeklyTargetMetAtExactlyItsHours) {
    for (std::int64_t seconds : {7199, 7200}) {
        SQLiteStore fresh(":memory:", SQLiteAccessMode::readWrite);
        AppPreferences preferences = fresh.preferences();
        preferences.weeklyTargetHours = 2;
        fresh.updatePreferences(preferences, day(0, 8), utc);
        insertSession(fresh, makeSession(1, focusAt(day(2, 9), seconds)));
        const FocusProgress p = fresh.progress(utc, day(3));
        EXPECT_EQ(p.weeklyCreditedSeconds, seconds);
        EXPECT_EQ(p.weeklyTargetHours, 2);
        // achieved_at is written only for the week whose target was met.
        const auto achieved = singleText(fresh, "SELECT achieved_at FROM weekly_target_records");
        EXPECT_EQ(achieved.has_value(), seconds == 7200) << seconds;
        bool earned = false;
        for (const auto& a : p.achievements)
            if (a.id == "on_your_terms")
                earned = a.isEarned();
        EXPECT_EQ(earned, seconds == 7200);
        // Feedback exists in both cases; only the weeklyTargetReached flag depends on the target.
        const auto feedback = fresh.consumeRewardFeedback(false, utc, day(3, 1));
        ASSERT_TRUE(feedback);
        EXPECT_EQ(feedback->weeklyTargetReached, seconds == 7200);
        if (seconds == 7200) {
            // The week's celebration is keyed by its Monday, and once marked it is not handed out
            // again.
            EXPECT_EQ(singleText(fresh, "SELECT value FROM feedback_state WHERE id='weekly:2024-01-01'"),
                      "1");
            const auto again = fresh.consumeRewardFeedback(false, utc, day(3, 2));
            EXPECT_FALSE(again);
        }
    }
}

TEST_F(ProgressionServiceTest, OpenWeeksWaitWhileTheTargetIsOff) {
    setTarget(10, day(0, 8));   // week 1: 10 hours
    focus(day(1, 9), 3 * 3600); // 3 hours in week 1
    // The target is switched off on Saturday of week 1.
    setTarget(std::nullopt, day(5));
    store.progress(utc, day(9)); // week 2, no target: week 1 stays open, unjudged
    EXPECT_EQ(text("SELECT COUNT(*) FROM weekly_target_records WHERE achieved_at IS NULL"), "1");
    // Recorded against its own target of 10 hours, week 1 stays open even with a lower target now.
    setTarget(2, day(9, 1));
    FocusProgress p = store.progress(utc, day(9, 2));
    EXPECT_EQ(text("SELECT COUNT(*) FROM weekly_target_records WHERE achieved_at IS NOT NULL"), "0");
    EXPECT_EQ(
        text("SELECT target_hours FROM weekly_target_records WHERE week_start=" + std::to_string(day(0))),
        "10.0");
    // Week 2 takes the new target while open, and keeps it once met.
    focus(day(9, 3), 2 * 3600);
    // achieved_at is the instant of the evaluation that found the target met, stored as a real.
    p = store.progress(utc, day(9, 6));
    EXPECT_EQ(
        text("SELECT achieved_at FROM weekly_target_records WHERE week_start=" + std::to_string(day(7))),
        std::to_string(static_cast<long long>(day(9, 6))) + ".0");
    // Raising the target after week 2 was met leaves its recorded 2 hours.
    setTarget(20, day(9, 7));
    EXPECT_EQ(
        text("SELECT target_hours FROM weekly_target_records WHERE week_start=" + std::to_string(day(7))),
        "2.0");
    // p comes from the evaluation at day(9, 6); the credited seconds count week 2 only.
    EXPECT_EQ(p.weeklyCreditedSeconds, 7200);
    // One record per week: week 1, still open, and week 2, met.
    EXPECT_EQ(text("SELECT COUNT(*) FROM weekly_target_records"), "2");
}

TEST_F(ProgressionServiceTest, SwitchingTheTargetBackOnJudgesEarlierWeeksWhole) {
    setTarget(2, day(0, 8));
    setTarget(std::nullopt, day(0, 9));
    // The session falls on day 5 while no target is set, so nothing judges week 1 yet.
    focus(day(5, 9), 7200); // Saturday of week 1, while the target is off
    store.progress(utc, day(6));
    EXPECT_EQ(text("SELECT COUNT(*) FROM weekly_target_records WHERE achieved_at IS NOT NULL"), "0");
    // Setting any target again lets the next evaluation judge week 1 against its own 2 hours,
    // counting the Saturday session made while the target was off.
    setTarget(3, day(10)); // week 2's target; week 1 keeps its 2 hours
    store.progress(utc, day(10, 1));
    EXPECT_EQ(
        text("SELECT achieved_at FROM weekly_target_records WHERE week_start=" + std::to_string(day(0))),
        std::to_string(static_cast<long long>(day(10, 1))) + ".0");
}

// A baseline consume marks the hour's achievements and rank as seen without returning them, so the
// next ordinary consume has nothing.
TEST_F(ProgressionServiceTest, BaselineMarksEverythingSeen) {
    focus(day(1, 9), 3600);
    EXPECT_FALSE(store.consumeRewardFeedback(true, utc, day(1, 12)));
    EXPECT_FALSE(store.consumeRewardFeedback(false, utc, day(1, 13)));
}

TEST_F(ProgressionServiceTest, AchievementsEarnedTogetherComeInCatalogueOrder) {
    // Progress and consume on the empty history record a baseline, so only what the hour of focus
    // earns shows up afterwards.
    store.progress(utc, day(1));
    EXPECT_FALSE(store.consumeRewardFeedback(false, utc, day(1)));
    focus(day(1, 9), 3600);
    const auto feedback = store.consumeRewardFeedback(false, utc, day(1, 11));
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->achievementTitles, (std::vector<std::string>{"First move", "Not a meeting"}));
    EXPECT_EQ(feedback->rankName, "Novice"); // and the rank rose with them
}

// One stored rank text and whether the first rank must be celebrated over it.
struct StoredRankCase {
    const char* name;
    const char* stored;
    bool rankCelebrated; // the first rank counts as a rise over what was stored
};

// Runs ReadsAsAWholeNumberOrZero once per StoredRankCase below.
class StoredRankValue : public ProgressionServiceTest,
                        public ::testing::WithParamInterface<StoredRankCase> {};

// The stored "rank" reads as a whole number with at most one sign; anything else counts as 0, so the first
// rank (index 0) is never a rise over it.
TEST_P(StoredRankValue, ReadsAsAWholeNumberOrZero) {
    // Pre-stores the rank text before any feedback is consumed.
    store.runSQL("INSERT INTO feedback_state(id,value) VALUES('rank',?)", {Value::text(GetParam().stored)});
    const auto feedback = store.consumeRewardFeedback(false, utc, day(1));
    EXPECT_EQ(feedback.has_value(), GetParam().rankCelebrated);
    // Consuming rewrites the stored rank to the current index, whatever was there before.
    EXPECT_EQ(text("SELECT value FROM feedback_state WHERE id='rank'"), "0");
}

// Only "-1" parses to a value below 0; "+0", a sign pair, a lone sign, leading space and a value
// beyond int64 all read as 0. Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredRankValue,
    ::testing::Values(StoredRankCase{"Negative", "-1", true}, StoredRankCase{"PlusMinus", "+-1", false},
                      StoredRankCase{"PlusZero", "+0", false}, StoredRankCase{"LonePlus", "+", false},
                      StoredRankCase{"Spaced", " -1", false},
                      StoredRankCase{"Overflowing", "-99999999999999999999", false}),
    [](const ::testing::TestParamInfo<StoredRankCase>& info) { return std::string(info.param.name); });

// The first_stake earning records the evaluation instant and the project that earned it.
TEST_F(ProgressionServiceTest, EarnedOnceAndNeverRevoked) {
    insertProject(kAlpha, "Alpha");
    insertProject(kBeta, "Beta");
    focus(day(1, 9), 3600, kAlpha);
    FocusProgress p = store.progress(utc, day(1, 11));
    const AchievementProgress first = find(p, "first_stake");
    ASSERT_TRUE(first.isEarned());
    EXPECT_EQ(*first.earnedAt, day(1, 11));
    EXPECT_EQ(first.projectID, kAlpha);

    // Beta becomes the top project: the stored earning keeps Alpha and its instant.
    focus(day(2, 9), 7200, kBeta);
    p = store.progress(utc, day(2, 12));
    EXPECT_EQ(find(p, "first_stake").earnedAt, day(1, 11));
    EXPECT_EQ(find(p, "first_stake").projectID, kAlpha);

    // The sessions go; what was earned stays.
    store.runSQL("DELETE FROM sessions", {});
    p = store.progress(utc, day(3));
    EXPECT_EQ(find(p, "first_session").current, 0);
    EXPECT_EQ(find(p, "first_session").earnedAt, day(1, 11));
    EXPECT_EQ(text("SELECT COUNT(*) FROM earned_achievements WHERE achievement_id='first_session'"), "1");
}

// A NaN instant and one far past any calendar both throw, and rank_state has no payload
// afterwards, so the check comes before any write.
TEST_F(ProgressionServiceTest, InstantOutsideTheCalendarIsRefusedBeforeAnythingIsStored) {
    EXPECT_THROW(store.progress(utc, std::nan("")), DrevanError);
    EXPECT_THROW(store.progress(utc, 1e300), DrevanError);
    EXPECT_FALSE(text("SELECT payload FROM rank_state"));
}

} // namespace
} // namespace drevan
