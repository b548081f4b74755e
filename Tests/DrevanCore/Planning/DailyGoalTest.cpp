/*
 * Unit tests for the daily-goal value types: the default progress, when a day counts as met, when
 * a changed session target is deferred until tomorrow, and which days completedDays returns for a
 * range and a moment. Each test builds its days with dayOf, which makes one UTC-labelled window
 * starting at a chosen instant.
 */
#include "DrevanCore/Planning/DailyGoal.h"
#include "Support/GoalTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::goals::utc;

// The built day spans exactly 86400 seconds from start and starts with zero completed sessions. It
// is unmet unless achievedAt is passed, and its target defaults to 2.
DailyGoalDay dayOf(const std::string& key, Instant start, bool active = true, std::int64_t target = 2,
                   std::optional<Instant> achievedAt = std::nullopt) {
    return DailyGoalDay{key, "UTC", start, start + 86400, target, active, 0, achievedAt};
}

TEST(DailyGoalTest, DefaultsAreOffWithTwoSessionsAndNoDays) {
    const DailyGoalProgress progress;
    EXPECT_EQ(progress.settings, (DailyGoalSettings{false, 2, false}));
    EXPECT_EQ(progress.today, std::nullopt);
    EXPECT_TRUE(progress.days.empty());
    EXPECT_EQ(progress.currentStreak, 0);
    EXPECT_EQ(progress.longestStreak, 0);
    EXPECT_EQ(progress, DailyGoalProgress());
}

TEST(DailyGoalTest, ADayIsMetOnlyOnceItsAchievementIsRecorded) {
    DailyGoalDay day = dayOf("2024-03-10", utc(2024, 3, 10));
    day.completedSessions = 5;
    // Five sessions against a target of two are not enough, because isMet looks at achievedAt
    // rather than at the count.
    EXPECT_FALSE(day.isMet());
    day.achievedAt = utc(2024, 3, 10, 9);
    EXPECT_TRUE(day.isMet());
}

TEST(DailyGoalTest, ANewTargetStartsTomorrowOnlyWhenTodayWasMetUnderAnother) {
    struct Case {
        std::optional<DailyGoalDay> today;
        std::int64_t setting;
        bool enabled;
        bool expected;
    };
    // A start of 0 keeps these days free of any calendar date. met3 differs from unmet3 only by
    // having an achievement time.
    const DailyGoalDay unmet3 = dayOf("2024-03-10", 0, true, 3);
    const DailyGoalDay met3 = dayOf("2024-03-10", 0, true, 3, 10.0);
    // The expected value is true only in rows where today exists and is met and the setting
    // differs from today's target of 3. A missing day, an unmet day or a matching target gives
    // false.
    const std::vector<Case> cases{
        {std::nullopt, 2, true, false}, {unmet3, 2, true, false}, {met3, 3, true, false},
        {met3, 2, true, true},          {met3, 4, true, true},    {met3, 2, false, true},
    };
    for (const Case& c : cases) {
        DailyGoalProgress progress;
        progress.settings = {c.enabled, c.setting, true};
        progress.today = c.today;
        EXPECT_EQ(progress.targetStartsTomorrow(), c.expected) << c.setting << " " << c.enabled;
    }
}

TEST(DailyGoalTest, CompletedDaysAreTheActiveDaysOverBeforeTodayInTheRange) {
    DailyGoalProgress progress;
    progress.days = {
        dayOf("2024-03-07", utc(2024, 3, 7)),
        dayOf("2024-03-08", utc(2024, 3, 8), false, 2, utc(2024, 3, 8, 9)), // inactive, even met
        dayOf("2024-03-09", utc(2024, 3, 9), true, 2, utc(2024, 3, 9, 9)),
        dayOf("2024-03-10", utc(2024, 3, 9, 20)), // today's key, though its end has passed
    };
    const TimeZone zone = TimeZone::utc();
    const auto keys = [&](Instant from, Instant to, Instant at) {
        std::vector<std::string> result;
        for (const DailyGoalDay& day : progress.completedDays(from, to, at, zone))
            result.push_back(day.id);
        return result;
    };
    // At 22:00 on the 10th, the day keyed 2024-03-10 has ended but is still left out because it
    // carries today's key. The inactive 8th is dropped even though met, while the unmet 7th stays,
    // so "completed" means over, not achieved.
    const Instant now = utc(2024, 3, 10, 22);
    EXPECT_EQ(keys(utc(2024, 3, 1), utc(2024, 3, 31), now),
              (std::vector<std::string>{"2024-03-07", "2024-03-09"}));
    // The 9th starts exactly at `to` and falls outside this range.
    EXPECT_EQ(keys(utc(2024, 3, 7), utc(2024, 3, 9), now), std::vector<std::string>{"2024-03-07"});
    EXPECT_TRUE(keys(utc(2024, 3, 9, 1), utc(2024, 3, 9, 23), now).empty()); // from and to on one day
    // A day whose end equals `at` is over; one ending a second later is not.
    EXPECT_EQ(keys(utc(2024, 3, 9), utc(2024, 3, 31), utc(2024, 3, 10)),
              std::vector<std::string>{"2024-03-09"});
    // Pushing the 9th's end one second past `at` means it is not yet over, so the same query now
    // returns nothing.
    progress.days[2].end += 1;
    EXPECT_TRUE(keys(utc(2024, 3, 9), utc(2024, 3, 31), utc(2024, 3, 10)).empty());
}

} // namespace
} // namespace drevan
