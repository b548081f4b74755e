// Goals and the daily goal as the timer drives them: the run context of a start, the goal moved to today,
// and the daily goal reconciled inside the transaction that stores a session.
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"
#include "Support/GoalTestSupport.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using namespace testing::goals;

// The fixture pins the process zone to UTC and backs the store with a file. The timer reads the
// mutable `clock` member, so tests move time by assigning to it.
class GoalTimerTest : public ::testing::Test {
protected:
    // Local days are computed in UTC, so "today" does not depend on the machine's zone.
    ScopedProcessZone processZone{"UTC"};
    testing::TemporaryFolder folder;
    SQLiteStore store{folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite};
    Instant clock = utc(2024, 3, 10, 9);
    // Declared after `store` and `clock`, which it uses. The lambda reads `clock` on every call.
    TimerService timer{store, [this] { return clock; }};

    // Runs one focus session to its planned end and returns the session the timer stored.
    SessionRecord completeFocus(const std::optional<UUID>& goalID = std::nullopt) {
        const TimerStatus started = timer.startFocus(std::nullopt, std::nullopt, goalID);
        // Jumping to the planned end makes the next `reconcile` complete the focus run.
        clock = *started.plannedEndAt;
        const TimerTransition transition = timer.reconcile();
        EXPECT_EQ(transition.outcome, TransitionOutcome::completed);
        // Stopping ends the break that follows, so the next call can start a new focus run. The
        // clock then moves on so sessions do not share times.
        timer.stop();
        clock += 600;
        return *transition.finalizedSession;
    }
};

// With a target of two sessions, the second completed session meets the goal. The third adds to
// the count but is not announced again.
TEST_F(GoalTimerTest, TheSessionThatMeetsTheDailyGoalIsAnnouncedOnce) {
    // The second argument 2 is the number of sessions the test later finds meeting the goal.
    store.setDailyGoal(true, 2, true, clock, TimeZone::utc());
    const SessionRecord first = completeFocus();
    const SessionRecord second = completeFocus();
    const SessionRecord third = completeFocus();

    const DailyGoalProgress progress = store.dailyGoalProgress(clock, TimeZone::utc());
    ASSERT_TRUE(progress.today);
    EXPECT_EQ(progress.today->completedSessions, 3);
    EXPECT_EQ(progress.today->achievedAt, second.endedAt);
    EXPECT_EQ(progress.currentStreak, 1);
    // Only the session that met the goal announces it, and consuming the announcement a second
    // time returns false.
    EXPECT_FALSE(store.consumeDailyGoalNotification(first.id));
    EXPECT_FALSE(store.consumeDailyGoalNotification(third.id));
    EXPECT_TRUE(store.consumeDailyGoalNotification(second.id));
    EXPECT_FALSE(store.consumeDailyGoalNotification(second.id));
}

// A goal planned three days earlier is started: its planned date becomes today, it becomes the
// selection, the stored session carries its title, and it is counted once.
TEST_F(GoalTimerTest, AStartedGoalMovesToTodayAndCountsItsSession) {
    const FocusGoal goal = store.createGoal("Earlier", std::nullopt, std::nullopt, utc(2024, 3, 7, 9), false);
    const SessionRecord session = completeFocus(goal.id);
    EXPECT_EQ(session.goalTitle, "Earlier");
    EXPECT_EQ(store.goal(goal.id)->plannedLocalDate, "2024-03-10");
    EXPECT_EQ(store.goalSessionCounts().at(goal.id), 1);
    EXPECT_EQ(store.preferences().selectedGoalID, goal.id);
}

// The run columns of the timer row through one cycle, compared whole: what a start, a completed focus run,
// the focus run after the break and a stop each write.
struct RowColumns final {
    // Only the run columns: ids, times and the version are checked separately.
    std::optional<TimerPhase> phase;
    std::optional<UUID> goalID;
    std::optional<std::string> goalTitle;
    std::optional<UUID> projectID;
    std::optional<std::string> projectLabel;
    std::optional<UUID> continuationGoalID;
    std::optional<UUID> continuationProjectID;
    std::int64_t cycleFocusCount = 0;

    // The defaulted comparison checks every field, so a wrong value in any column fails the whole
    // row.
    friend bool operator==(const RowColumns&, const RowColumns&) = default;
};

RowColumns columns(const TimerStatus& status) {
    return RowColumns{status.phase,
                      status.goalID,
                      status.goalTitle,
                      status.projectID,
                      status.projectLabel,
                      status.continuationGoalID,
                      status.continuationProjectID,
                      status.cycleFocusCount};
}

// Follows one goal with a project through start, break, the next focus run and stop, checking the
// whole set of run columns at each step.
TEST_F(GoalTimerTest, EachTransitionWritesTheRunColumnsOfItsKindOfRun) {
    const UUID project = UUID::random();
    insertProject(store, project, "Thesis");
    const FocusGoal goal = store.createGoal("Chapter", std::nullopt, project, clock, false);
    const auto focus = [&](std::optional<std::string> title, std::optional<std::string> label,
                           std::int64_t count) {
        // In a focus run the goal and project fill both the run columns and the continuation
        // columns. `count` is the cycle's count of finished focus runs.
        return RowColumns{TimerPhase::focus, goal.id, title, project, label, goal.id, project, count};
    };

    const TimerStatus started = timer.startFocus(std::nullopt, std::nullopt, goal.id);
    EXPECT_EQ(columns(started), focus("Chapter", "Thesis", 0));

    clock = *started.plannedEndAt;
    // Reconciling at the focus run's planned end moves the row to a short break and raises the
    // cycle count to 1.
    const TimerStatus onBreak = timer.reconcile().status;
    // The break keeps the label; the goal and project wait in the continuation columns.
    EXPECT_EQ(columns(onBreak), (RowColumns{TimerPhase::shortBreak, std::nullopt, std::nullopt, std::nullopt,
                                            "Thesis", goal.id, project, 1}));

    // Renamed during the break: the next focus run reads the current rows.
    FocusGoal renamed = *store.goal(goal.id);
    renamed.title = "Chapter, revised";
    store.updateGoal(renamed);
    // The goal and the project are renamed while the break runs.
    store.runSQL("UPDATE projects SET name='Dissertation' WHERE id=?", {Value::uuid(project)});
    clock = *onBreak.plannedEndAt;
    // Reaching the break's end starts the next focus run by itself, with a new id and `startedAt`
    // set to the current clock. Its title and label are read afresh.
    const TimerStatus resumed = timer.reconcile().status;
    EXPECT_EQ(columns(resumed), focus("Chapter, revised", "Dissertation", 1));
    EXPECT_EQ(resumed.startedAt, clock);
    EXPECT_NE(resumed.id, onBreak.id);

    const TimerStatus stopped = timer.stop().status;
    EXPECT_EQ(columns(stopped), RowColumns{});
    EXPECT_FALSE(stopped.id);
    EXPECT_FALSE(stopped.startedAt);
    EXPECT_FALSE(stopped.plannedEndAt);
    EXPECT_FALSE(stopped.plannedDurationSeconds);
    // Start writes version v; the break is v+1, the resumed focus run v+2, and the stop v+3.
    EXPECT_EQ(stopped.version, started.version + 3);
}

// The trigger aborts the timer row update, the last write of a start. The goal's earlier planned
// date, the selection and the recent labels must all be as before, and no timer is running.
TEST_F(GoalTimerTest, AStartThatFailsAtItsLastWriteLeavesGoalSelectionAndLabelsAsTheyWere) {
    const UUID project = UUID::random();
    insertProject(store, project, "Thesis");
    const FocusGoal goal = store.createGoal("Earlier", std::nullopt, project, utc(2024, 3, 7, 9), false);
    // Snapshot of the preferences taken before the failing start, to compare whole afterwards.
    const AppPreferences preferences = store.preferences();
    store.execute("CREATE TEMP TRIGGER refuse_run BEFORE UPDATE ON timer_state "
                  "BEGIN SELECT RAISE(ABORT,'run refused'); END");

    EXPECT_THROW(timer.startFocus(std::nullopt, std::nullopt, goal.id), DrevanError);

    EXPECT_EQ(store.goal(goal.id), goal);
    EXPECT_EQ(store.preferences(), preferences);
    EXPECT_TRUE(store.recentProjectLabels(10).empty());
    EXPECT_FALSE(store.timerStatus(clock).isRunning());
}

} // namespace
} // namespace drevan
