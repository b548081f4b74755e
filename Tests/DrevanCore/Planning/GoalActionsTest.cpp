/*
 * Tests the store actions behind the goal panel: completing the goal the panel shows, and editing
 * a goal's estimate only from the value the panel last displayed. Each test writes the timer row
 * and the selected goal directly, runs the action, and compares the captured error with the
 * message constants below. The tests also check that a refused or failed action leaves goals,
 * selection and the timer row as they were. `complete` passes a timer version, and the store
 * checks that version before it looks at the goal.
 */
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/ErrorCapture.h"
#include "Support/GoalTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace drevan {
namespace {

using namespace testing::goals;
using testing::errorOf;

// Expected when the timer check fails: either a focus phase is running or the version passed
// differs from the timer row's version. `TheTimerIsCheckedBeforeTheGoal` shows that a stale
// version also gets this message.
const DrevanError kFinishFocus =
    DrevanError::invalidTransition("Finish or stop focus before marking the goal done.");
// Expected when the id passed is not the goal the panel shows. That goal is the selection, or the
// continuation goal during a break.
const DrevanError kSelectionChanged = DrevanError::invalidTransition("The selected goal changed. Try again.");
// Expected for an archived or unknown goal when completing. It is also expected for a goal already
// done when editing the estimate.
const DrevanError kNoLongerAvailable = DrevanError::invalidQuery("This goal is no longer available.");
// Expected when the estimate the caller last saw differs from the stored one, including when one
// of the two is empty and the other is not.
const DrevanError kEstimateChanged =
    DrevanError::invalidQuery("The estimate changed elsewhere. Cancel editing and try again.");
// Expected when editing an estimate while a focus phase or a long break is running.
const DrevanError kFinishSession =
    DrevanError::invalidTransition("Finish or stop the session before editing the estimate.");

// Adds helpers that set the selection and the timer row directly, so each test can build the state
// the panel would have shown before it acted.
class GoalActionsTest : public GoalStoreTest {
protected:
    // Every completion in these tests is stamped with this instant, noon of the test day. Goals
    // created earlier that day count as today's.
    const Instant now = utc(2024, 3, 10, 12);

    FocusGoal goal(const std::string& title, Instant created,
                   std::optional<std::int64_t> estimate = std::nullopt) {
        // The last argument false leaves the selection alone, so tests choose it explicitly with
        // `select`.
        return store.createGoal(title, estimate, std::nullopt, created, false);
    }
    void select(const std::optional<UUID>& id) {
        // Writes the preference row by raw SQL, so any goal can be selected even while a timer is
        // running.
        store.runSQL("UPDATE app_preferences SET selected_goal_id=? WHERE singleton_id=1",
                     {Value::optionalUUID(id)});
    }
    std::optional<UUID> selected() { return store.preferences().selectedGoalID; }
    // The default version 3 matches the version most tests give the timer through `setIdle(store,
    // 3)` or `runningPhase(..., 3)`. `errorOf` yields the thrown error, or nothing when the call
    // returned.
    std::optional<DrevanError> complete(const UUID& id, std::int64_t expectedVersion = 3) {
        return errorOf([&] { store.completePopoverGoal(id, expectedVersion, now); });
    }
    void setBreak(std::optional<UUID> runGoal, std::optional<UUID> continuation) {
        // `goalID` is the run's own goal, and `continuationGoalID` is the goal carried across the
        // break. A test sets either one to decide which goal the panel shows.
        RunningTimer timer = runningPhase("short_break", 3);
        timer.goalID = runGoal;
        timer.continuationGoalID = continuation;
        setRunning(store, timer);
    }
};

// The selection moves to the next open goal planned for today. Goals that are already done and
// goals from another day are skipped.
TEST_F(GoalActionsTest, CompletingTheSelectedGoalMovesTheSelectionToTodaysNextOpenGoal) {
    setIdle(store, 3);
    const FocusGoal earlier = goal("Yesterday's", utc(2024, 3, 9, 9));
    const FocusGoal shown = goal("Shown", utc(2024, 3, 10, 9));
    const FocusGoal done = goal("Done", utc(2024, 3, 10, 9, 30));
    // "Done" is finished before "Next" is created, so the next open goal after "Shown" has to skip
    // over it.
    store.setGoalDone(done.id, true, utc(2024, 3, 10, 10));
    const FocusGoal next = goal("Next", utc(2024, 3, 10, 10));
    select(shown.id);

    EXPECT_EQ(complete(shown.id), std::nullopt);
    const FocusGoal stored = *store.goal(shown.id);
    EXPECT_EQ(stored.doneAt, now);
    EXPECT_EQ(stored.updatedAt, now);
    // "Done" is skipped because it is finished, and "Yesterday's" because it belongs to another
    // day, which leaves "Next".
    EXPECT_EQ(selected(), next.id);

    EXPECT_EQ(complete(next.id), std::nullopt);
    EXPECT_EQ(selected(), std::nullopt); // only another day's goal is left
    // Completing goals never touches a goal planned for another day.
    EXPECT_FALSE(store.goal(earlier.id)->isDone());
}

// With no selection the panel shows nothing, so completing `g` is refused. With `h` selected,
// completing `g` is refused again. Neither attempt changes the goal or the selection.
TEST_F(GoalActionsTest, CompletingNeedsTheGoalThePanelShows) {
    setIdle(store, 3);
    const FocusGoal g = goal("G", utc(2024, 3, 10, 9));
    const FocusGoal h = goal("H", utc(2024, 3, 10, 10));
    EXPECT_EQ(complete(g.id), kSelectionChanged);
    select(h.id);
    EXPECT_EQ(complete(g.id), kSelectionChanged);
    EXPECT_FALSE(store.goal(g.id)->isDone());
    EXPECT_EQ(selected(), h.id);
}

// No `setIdle` runs first here: the focus row at version 3 is written directly.
TEST_F(GoalActionsTest, TheTimerIsCheckedBeforeTheGoal) {
    const FocusGoal g = goal("G", utc(2024, 3, 10, 9));
    select(g.id);
    setRunning(store, runningPhase("focus", 3));
    EXPECT_EQ(complete(g.id), kFinishFocus);
    // Even an unknown id gets the timer message rather than `kNoLongerAvailable`, which proves the
    // timer check comes first.
    EXPECT_EQ(complete(UUID::random()), kFinishFocus);
    setIdle(store, 4);
    // The timer is now idle at version 4, but the panel passes 3, so the timer check still
    // refuses.
    EXPECT_EQ(complete(g.id, 3), kFinishFocus); // the panel's version is stale
    EXPECT_FALSE(store.goal(g.id)->isDone());
    EXPECT_EQ(complete(g.id, 4), std::nullopt);
}

// During a break the panel shows the continuation goal `r` rather than the selection `s`, so
// completing `s` is refused and completing `r` succeeds.
TEST_F(GoalActionsTest, DuringABreakThePanelShowsTheRunsGoalWhileItIsOpen) {
    const FocusGoal r = goal("R", utc(2024, 3, 10, 9));
    const FocusGoal s = goal("S", utc(2024, 3, 10, 10));
    select(s.id);
    setBreak(std::nullopt, r.id);
    EXPECT_EQ(complete(s.id), kSelectionChanged);
    EXPECT_EQ(complete(r.id), std::nullopt);
    EXPECT_EQ(selected(), s.id);
    // Completing during a break updates only the goal, so the break row keeps version 3.
    EXPECT_EQ(scalar(store, "SELECT version FROM timer_state"), 3); // the timer row is never written

    // Once the run's goal is archived, the selection is what the panel shows.
    const FocusGoal t = goal("T", utc(2024, 3, 10, 11));
    // A break whose run goal is `t` and has no continuation. Once `t` is archived it is no longer
    // the shown goal, and completing the selected `s` is accepted.
    setBreak(t.id, std::nullopt);
    store.archiveGoal(t.id, utc(2024, 3, 10, 11));
    EXPECT_EQ(complete(s.id), std::nullopt);
}

// Archived and unknown ids get the same refusal. Completing a goal that is already done is
// accepted even though it is not the shown goal, and its first done time and the selection stay as
// they were.
TEST_F(GoalActionsTest, ArchivedGoalsAreRefusedAndDoneGoalsChangeNothing) {
    setIdle(store, 3);
    const FocusGoal archived = goal("Archived", utc(2024, 3, 10, 9));
    store.archiveGoal(archived.id, utc(2024, 3, 10, 10));
    EXPECT_EQ(complete(archived.id), kNoLongerAvailable);
    EXPECT_EQ(complete(UUID::random()), kNoLongerAvailable);

    const FocusGoal done = goal("Done", utc(2024, 3, 10, 9));
    store.setGoalDone(done.id, true, utc(2024, 3, 10, 10));
    const FocusGoal other = goal("Other", utc(2024, 3, 10, 11));
    select(other.id);
    EXPECT_EQ(complete(done.id), std::nullopt);
    EXPECT_EQ(store.goal(done.id)->doneAt, utc(2024, 3, 10, 10));
    EXPECT_EQ(selected(), other.id);
}

// The trigger aborts any write to `app_preferences`. Completing the selected goal has to clear or
// move the selection, so the write fails there. The goal staying open shows that both writes are
// undone together.
TEST_F(GoalActionsTest, ACompletionThatFailsHalfwayLeavesTheGoalOpen) {
    setIdle(store, 3);
    const FocusGoal g = goal("G", utc(2024, 3, 10, 9));
    select(g.id);
    store.execute("CREATE TEMP TRIGGER refuse_selection BEFORE UPDATE ON app_preferences "
                  "BEGIN SELECT RAISE(ABORT,'selection refused'); END");
    EXPECT_EQ(complete(g.id), DrevanError::database("selection refused"));
    EXPECT_FALSE(store.goal(g.id)->isDone());
}

// The third argument is the estimate the caller last saw. A write succeeds only when it equals the
// stored value. Trace: 3→5 with expected 3 succeeds; 5→6 with expected 3 or expected empty is
// refused; 5→empty with expected 5 succeeds; empty→2 with expected empty succeeds. `clock` stamps
// `updatedAt`.
TEST_F(GoalActionsTest, TheEstimateChangesOnlyFromWhatThePanelShowed) {
    const Clock clock = [] { return utc(2024, 3, 10, 13); };
    const FocusGoal three = goal("Three", utc(2024, 3, 10, 9), 3);
    store.updateGoalEstimate(three.id, 5, 3, clock);
    EXPECT_EQ(store.goal(three.id)->estimatedSessions, 5);
    EXPECT_EQ(store.goal(three.id)->updatedAt, utc(2024, 3, 10, 13));
    EXPECT_EQ(errorOf([&] { store.updateGoalEstimate(three.id, 6, 3, clock); }), kEstimateChanged);
    EXPECT_EQ(errorOf([&] { store.updateGoalEstimate(three.id, 6, std::nullopt, clock); }), kEstimateChanged);
    EXPECT_EQ(store.goal(three.id)->estimatedSessions, 5);
    store.updateGoalEstimate(three.id, std::nullopt, 5, clock);
    EXPECT_EQ(store.goal(three.id)->estimatedSessions, std::nullopt);
    store.updateGoalEstimate(three.id, 2, std::nullopt, clock);
    EXPECT_EQ(store.goal(three.id)->estimatedSessions, 2);
}

TEST_F(GoalActionsTest, TheEstimateIsRefusedWhileARunRunsOrTheGoalIsClosed) {
    const FocusGoal g = goal("G", utc(2024, 3, 10, 9), 3);
    // 100 is out of range and is refused while the timer is still idle.
    EXPECT_EQ(errorOf([&] { store.updateGoalEstimate(g.id, 100, 3); }),
              DrevanError::invalidQuery("Estimate must be 1–99 sessions or empty."));
    // Both a focus run and a long break refuse the edit.
    for (const char* phase : {"focus", "long_break"}) {
        setRunning(store, runningPhase(phase));
        EXPECT_EQ(errorOf([&] { store.updateGoalEstimate(g.id, 4, 3); }), kFinishSession);
    }
    // The timer is idle again at version 5, so the remaining refusal comes from the goal being
    // done.
    setIdle(store, 5);
    store.setGoalDone(g.id, true, utc(2024, 3, 10, 10));
    EXPECT_EQ(errorOf([&] { store.updateGoalEstimate(g.id, 4, 3); }), kNoLongerAvailable);
    // None of the refused edits changed the stored estimate of 3.
    EXPECT_EQ(store.goal(g.id)->estimatedSessions, 3);
}

} // namespace
} // namespace drevan
