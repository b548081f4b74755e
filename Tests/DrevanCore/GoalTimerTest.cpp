// Goals and the daily goal as the timer drives them: the run context of a start, the goal moved to today,
// and the daily goal reconciled inside the transaction that stores a session.
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/TimerService.h"
#include "GoalTestSupport.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using namespace testing::goals;

class GoalTimerTest : public ::testing::Test {
protected:
    ScopedProcessZone processZone{"UTC"};
    testing::TemporaryFolder folder;
    SQLiteStore store{folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite};
    Instant clock = utc(2024, 3, 10, 9);
    TimerService timer{store, [this] { return clock; }};

    // Runs one focus session to its planned end and returns the session the timer stored.
    SessionRecord completeFocus(const std::optional<UUID>& goalID = std::nullopt) {
        const TimerStatus started = timer.startFocus(std::nullopt, std::nullopt, goalID);
        clock = *started.plannedEndAt;
        const TimerTransition transition = timer.reconcile();
        EXPECT_EQ(transition.outcome, TransitionOutcome::completed);
        timer.stop();
        clock += 600;
        return *transition.finalizedSession;
    }
};

TEST_F(GoalTimerTest, TheSessionThatMeetsTheDailyGoalIsAnnouncedOnce) {
    store.setDailyGoal(true, 2, true, clock, TimeZone::utc());
    const SessionRecord first = completeFocus();
    const SessionRecord second = completeFocus();
    const SessionRecord third = completeFocus();

    const DailyGoalProgress progress = store.dailyGoalProgress(clock, TimeZone::utc());
    ASSERT_TRUE(progress.today);
    EXPECT_EQ(progress.today->completedSessions, 3);
    EXPECT_EQ(progress.today->achievedAt, second.endedAt);
    EXPECT_EQ(progress.currentStreak, 1);
    EXPECT_FALSE(store.consumeDailyGoalNotification(first.id));
    EXPECT_FALSE(store.consumeDailyGoalNotification(third.id));
    EXPECT_TRUE(store.consumeDailyGoalNotification(second.id));
    EXPECT_FALSE(store.consumeDailyGoalNotification(second.id));
}

TEST_F(GoalTimerTest, AStartedGoalMovesToTodayAndCountsItsSession) {
    const FocusGoal goal = store.createGoal("Earlier", std::nullopt, std::nullopt, utc(2024, 3, 7, 9), false);
    const SessionRecord session = completeFocus(goal.id);
    EXPECT_EQ(session.goalTitle, "Earlier");
    EXPECT_EQ(store.goal(goal.id)->plannedLocalDate, "2024-03-10");
    EXPECT_EQ(store.goalSessionCounts().at(goal.id), 1);
    EXPECT_EQ(store.preferences().selectedGoalID, goal.id);
}

} // namespace
} // namespace drevan
