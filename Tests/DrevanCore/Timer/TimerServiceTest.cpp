/*
 * Drives `TimerService` against a file-backed `SQLiteStore`, with a clock the test sets by
 * assigning `now` and identifiers numbered by draw. Most tests start a focus run, move `now` to a
 * planned end or past it, and call `reconcile`, `stop`, `skipBreak` or `startFocus`. They then
 * check the returned transition, the row read straight from the store and the stored sessions. The
 * cases cover the 60-second grace, the long-break cadence, stop-after-break, goal continuation,
 * refusals and stale versions, and identifier draws. They also cover status and settings, the
 * update gate, overflowing counters, and daily-goal credit kept in one transaction with the
 * session.
 */
#include "DrevanCore/Timer/TimerService.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include "Support/ErrorCapture.h"
#include "Support/NumberedUUID.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace drevan {
namespace {

using Value = SQLiteStore::DatabaseValue;
using testing::captureError;

// Starting value of the test clock; each test moves `now` from here itself.
constexpr Instant kStart = 1'800'000'000.0;
constexpr const char* kUpdateInProgress =
    "An update is in progress. Finish or cancel it before starting a session.";

// A file database (the update gate needs a real path), a clock the test sets and identifiers it can predict.
class TimerServiceTest : public testing::FileStoreTest {
protected:
    // The clock lambda reads `now` on every call, so assigning it moves time for the service.
    Instant now = kStart;
    std::uint32_t idsDrawn = 0;
    // Each identifier request increments `idsDrawn` and returns `numberedID(idsDrawn)`, so the
    // number of draws per call can be checked.
    TimerService timer{store, [this] { return now; }, [this] { return numberedID(++idsDrawn); }};

    static UUID numberedID(std::uint32_t n) { return testing::numberedUUID(0x7e, n); }

    // Only cadence and stop-after-break differ from the `TimerSettings` defaults. `updateSettings`
    // validates and stores them for runs that start later.
    void configure(std::int64_t cadence, bool stopAfterBreak) {
        TimerSettings settings;
        settings.longBreakCadence = cadence;
        settings.stopAfterBreak = stopAfterBreak;
        timer.updateSettings(settings);
    }

    // Reads the stored row straight from the store at the current `now`, without going through the
    // service.
    TimerStatus row() { return store.timerStatus(now); }

    // Moves the clock to the running run's planned end and reconciles there.
    TimerTransition finishCurrentRun() {
        // Precondition: a run is active, because `plannedEndAt` is dereferenced.
        now = *row().plannedEndAt;
        return timer.reconcile();
    }

    std::int64_t count(const std::string& sql) {
        // Returns the first column of the first row; `at(0)` throws when the query yields no rows.
        return store.readRows<std::int64_t>(sql, {}, [](const RowReader& r) { return r.int64(0); }).at(0);
    }

    UUID insertProject(const std::string& name) {
        const UUID id = UUID::random();
        // Inserts the project row directly, using the name as its normalized name too.
        store.runSQL(
            "INSERT INTO projects(id,name,normalized_name,color,archived_at,created_at,updated_at) "
            "VALUES(?,?,?,'blue',NULL,?,?)",
            {Value::uuid(id), Value::text(name), Value::text(name), Value::real(now), Value::real(now)});
        return id;
    }
};

// ---- Reconciliation at the planned end and the grace after it ----

struct GraceCase {
    const char* name;
    double offset; // seconds after the planned end
    TransitionOutcome outcome;
    // `nullopt` when no session should be stored, that is, when the run is left unchanged.
    std::optional<SessionStatus> status;
    TimerRunState stateAfter;
    std::optional<TimerPhase> phaseAfter;
};

class TimerGraceTest : public TimerServiceTest, public ::testing::WithParamInterface<GraceCase> {};

TEST_P(TimerGraceTest, DecidesByLatenessAfterThePlannedEnd) {
    const GraceCase& c = GetParam();
    const TimerStatus started = timer.startFocus(std::string("Writing"));
    const Instant plannedEnd = *started.plannedEndAt;
    // Focus runs last 1500 seconds under the default settings, so the planned end is the start
    // plus 1500.
    now = plannedEnd + c.offset;

    const TimerTransition transition = timer.reconcile();

    EXPECT_EQ(transition.outcome, c.outcome);
    EXPECT_EQ(transition.status.state, c.stateAfter);
    EXPECT_EQ(transition.status.phase, c.phaseAfter);
    if (!c.status) {
        EXPECT_FALSE(transition.finalizedSession);
        EXPECT_EQ(transition.status.version, started.version);
        // With the clock at -0.5 from the planned end, 0.5 seconds remain, and that is reported as
        // 1 second.
        EXPECT_EQ(transition.status.remainingSeconds, 1); // 0.5 s left rounds up
        EXPECT_TRUE(store.allSessions().empty());
        return;
    }
    ASSERT_TRUE(transition.finalizedSession);
    const SessionRecord& session = *transition.finalizedSession;
    EXPECT_EQ(session.status, *c.status);
    EXPECT_EQ(session.timerId, *started.id);
    // A stored session is stamped with the time of the reconciliation, not with its planned end.
    EXPECT_EQ(session.createdAt, now);
    EXPECT_EQ(transition.status.version, started.version + 1);
    if (*c.status == SessionStatus::completed) {
        EXPECT_EQ(session.endedAt, plannedEnd);
        EXPECT_EQ(session.actualDurationSeconds, 1500);
        // The break starts at the reconciliation, not at the planned end it follows.
        EXPECT_EQ(transition.status.startedAt, now);
        EXPECT_EQ(transition.status.cycleFocusCount, 1);
    } else {
        // Missed: ended now, the whole seconds run (more than planned), and nothing follows.
        EXPECT_EQ(session.endedAt, now);
        // 1500 planned seconds plus 60.001 seconds late gives 1560.001, counted as 1560 whole
        // seconds.
        EXPECT_EQ(session.actualDurationSeconds, 1560);
        EXPECT_EQ(transition.status.cycleFocusCount, 0);
    }
    EXPECT_EQ(store.allSessions(), std::vector<SessionRecord>{session});
}

// The grace is inclusive: at 0 and at exactly 60 seconds late the run completes into a short
// break. At 60.001 it is cancelled and the timer goes idle.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TimerGraceTest,
    ::testing::Values(GraceCase{"HalfASecondEarly", -0.5, TransitionOutcome::unchanged, std::nullopt,
                                TimerRunState::running, TimerPhase::focus},
                      GraceCase{"AtThePlannedEnd", 0.0, TransitionOutcome::completed,
                                SessionStatus::completed, TimerRunState::running, TimerPhase::shortBreak},
                      GraceCase{"SixtySecondsLate", 60.0, TransitionOutcome::completed,
                                SessionStatus::completed, TimerRunState::running, TimerPhase::shortBreak},
                      GraceCase{"JustOverSixtySecondsLate", 60.001, TransitionOutcome::cancelled,
                                SessionStatus::cancelled, TimerRunState::idle, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerServiceTest, MissedBreakEndsIdleWithoutAFocusRun) {
    timer.startFocus();
    finishCurrentRun();
    // The break began at the focus end that `finishCurrentRun` moved to. Being 600 seconds past
    // the break's own planned end is far beyond the grace.
    now = *row().plannedEndAt + 600;
    const TimerTransition transition = timer.reconcile();
    EXPECT_EQ(transition.outcome, TransitionOutcome::cancelled);
    EXPECT_EQ(transition.finalizedSession->phase, TimerPhase::shortBreak);
    EXPECT_FALSE(transition.status.isRunning());
    // A missed break resets the cycle, just as a missed focus run does.
    EXPECT_EQ(transition.status.cycleFocusCount, 0);
}

TEST_F(TimerServiceTest, ClockWithoutAnInstantFinishesNothing) {
    const TimerStatus started = timer.startFocus();
    // The NaN clock gives no usable instant, so the run must be neither completed nor cancelled,
    // and the version stays the same.
    now = std::numeric_limits<double>::quiet_NaN();
    const TimerTransition transition = timer.reconcile();
    EXPECT_EQ(transition.outcome, TransitionOutcome::unchanged);
    EXPECT_EQ(transition.status.version, started.version);
    EXPECT_TRUE(store.allSessions().empty());
}

// ---- The cycle: cadence and the end of a break ----

TEST_F(TimerServiceTest, FourthFocusLeadsToALongBreakAndTheCountResetsAfterIt) {
    // With cadence 4, focus runs 1 to 3 lead to 300-second short breaks and the fourth to a
    // 900-second long break.
    configure(4, false);
    timer.startFocus();
    const std::vector<TimerPhase> breaks{TimerPhase::shortBreak, TimerPhase::shortBreak,
                                         TimerPhase::shortBreak, TimerPhase::longBreak};
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        SCOPED_TRACE(i);
        const TimerTransition focusEnd = finishCurrentRun();
        EXPECT_EQ(focusEnd.finalizedSession->phase, TimerPhase::focus);
        EXPECT_EQ(focusEnd.status.phase, breaks[i]);
        EXPECT_EQ(focusEnd.status.cycleFocusCount, static_cast<std::int64_t>(i + 1));
        const std::int64_t expectedDuration = breaks[i] == TimerPhase::longBreak ? 900 : 300;
        EXPECT_EQ(focusEnd.status.plannedDurationSeconds, expectedDuration);

        const TimerTransition breakEnd = finishCurrentRun();
        EXPECT_EQ(breakEnd.outcome, TransitionOutcome::completed);
        EXPECT_EQ(breakEnd.status.phase, TimerPhase::focus);
        // Completing a short break keeps the count of focus runs in the cycle; completing the long
        // break resets it to 0.
        EXPECT_EQ(breakEnd.status.cycleFocusCount,
                  i + 1 < breaks.size() ? static_cast<std::int64_t>(i + 1) : 0);
    }
    // Four focus runs and four breaks, each stored once.
    EXPECT_EQ(store.allSessions().size(), 8u);
}

struct BreakEndCase {
    const char* name;
    std::int64_t cadence;
    bool stopAfterBreak;
    TimerPhase breakPhase;
    // Whether a new focus run starts when the break completes.
    bool continues;
};

class TimerBreakEndTest : public TimerServiceTest, public ::testing::WithParamInterface<BreakEndCase> {};

TEST_P(TimerBreakEndTest, StopAfterBreakDecidesWhatFollows) {
    const BreakEndCase& c = GetParam();
    // Cadence 1 makes the very first focus run lead to a long break.
    configure(c.cadence, c.stopAfterBreak);
    timer.startFocus(std::string("Reading"));
    EXPECT_EQ(finishCurrentRun().status.phase, c.breakPhase);

    const TimerTransition transition = finishCurrentRun();

    EXPECT_EQ(transition.outcome, TransitionOutcome::completed);
    EXPECT_EQ(transition.finalizedSession->status, SessionStatus::completed);
    EXPECT_EQ(transition.status.isRunning(), c.continues);
    if (c.continues) {
        EXPECT_EQ(transition.status.phase, TimerPhase::focus);
        // The next focus run carries the label of the run before the break.
        EXPECT_EQ(transition.status.projectLabel, "Reading");
        // After a long break the count restarts at 0; after a short one it keeps the 1 focus run
        // already done.
        EXPECT_EQ(transition.status.cycleFocusCount, c.breakPhase == TimerPhase::longBreak ? 0 : 1);
    } else {
        EXPECT_EQ(transition.status.cycleFocusCount, 0);
        EXPECT_FALSE(transition.status.id);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cycle, TimerBreakEndTest,
    ::testing::Values(BreakEndCase{"ShortBreakContinues", 4, false, TimerPhase::shortBreak, true},
                      BreakEndCase{"ShortBreakStops", 4, true, TimerPhase::shortBreak, false},
                      BreakEndCase{"LongBreakContinuesFromZero", 1, false, TimerPhase::longBreak, true},
                      BreakEndCase{"LongBreakStops", 1, true, TimerPhase::longBreak, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `stopAfterBreak` is on in both passes, yet skipping still starts a focus run. Cadence 4 gives a
// short break and cadence 1 a long one.
TEST_F(TimerServiceTest, SkippingIgnoresStopAfterBreakAndResetsOnlyAfterALongBreak) {
    for (const std::int64_t cadence : {4, 1}) {
        SCOPED_TRACE(cadence);
        configure(cadence, true);
        timer.startFocus();
        const TimerStatus onBreak = finishCurrentRun().status;
        now += 10;
        const TimerTransition skipped = timer.skipBreak(onBreak.version);
        EXPECT_EQ(skipped.outcome, TransitionOutcome::skipped);
        EXPECT_EQ(skipped.finalizedSession->status, SessionStatus::cancelled);
        // The break is cancelled after the 10 seconds it ran.
        EXPECT_EQ(skipped.finalizedSession->actualDurationSeconds, 10);
        EXPECT_EQ(skipped.status.phase, TimerPhase::focus);
        EXPECT_EQ(skipped.status.startedAt, now);
        EXPECT_EQ(skipped.status.cycleFocusCount, cadence == 1 ? 0 : 1);
        // Stops the new focus run so the next pass can start from idle.
        timer.stop();
    }
}

TEST_F(TimerServiceTest, StoppingABreakStoresItWithoutLabelGoalOrProject) {
    const FocusGoal goal = store.createGoal("Draft", std::nullopt, std::nullopt, now, false);
    timer.startFocus(std::nullopt, std::nullopt, goal.id);
    finishCurrentRun();
    now += 5;
    const TimerTransition stopped = timer.stop();
    EXPECT_EQ(stopped.outcome, TransitionOutcome::cancelled);
    const SessionRecord& session = *stopped.finalizedSession;
    // The stored session is the break, not the focus run the goal was attached to.
    EXPECT_EQ(session.phase, TimerPhase::shortBreak);
    EXPECT_FALSE(session.projectLabel);
    EXPECT_FALSE(session.goalID);
    EXPECT_FALSE(session.goalTitle);
    EXPECT_FALSE(session.projectID);
    EXPECT_FALSE(stopped.status.isRunning());
    EXPECT_EQ(stopped.status.cycleFocusCount, 0);
}

// ---- Continuation of the goal after a break ----

enum class GoalChange { none, done, archived };
enum class BreakEnding { completes, skipped };

struct ContinuationCase {
    const char* name;
    GoalChange change;
    BreakEnding ending;
};

class TimerContinuationTest : public TimerServiceTest,
                              public ::testing::WithParamInterface<ContinuationCase> {};

TEST_P(TimerContinuationTest, OnlyAnAvailableGoalIsContinued) {
    const ContinuationCase& c = GetParam();
    const FocusGoal goal = store.createGoal("Chapter one", std::nullopt, std::nullopt, now, false);
    timer.startFocus(std::nullopt, std::nullopt, goal.id);
    const TimerStatus onBreak = finishCurrentRun().status;
    // During a break the goal is not active; it is kept only as the goal to continue with.
    EXPECT_FALSE(onBreak.goalID);
    EXPECT_EQ(onBreak.continuationGoalID, goal.id);
    if (c.change == GoalChange::done)
        store.setGoalDone(goal.id, true, now);
    if (c.change == GoalChange::archived)
        store.archiveGoal(goal.id, now);

    // Both ways of ending a break must apply the same goal check.
    const TimerTransition transition =
        c.ending == BreakEnding::completes ? finishCurrentRun() : timer.skipBreak();

    ASSERT_TRUE(transition.finalizedSession);
    if (c.change == GoalChange::none) {
        EXPECT_EQ(transition.status.phase, TimerPhase::focus);
        EXPECT_EQ(transition.status.goalID, goal.id);
        EXPECT_EQ(transition.status.goalTitle, "Chapter one");
    } else {
        // A goal that is done or archived is not continued, so the timer goes idle and the cycle
        // resets.
        EXPECT_FALSE(transition.status.isRunning());
        EXPECT_EQ(transition.status.cycleFocusCount, 0);
    }
    // Finishing the break and then starting the next run or going idle is one transition, so the
    // version grows by exactly 1.
    EXPECT_EQ(transition.status.version, onBreak.version + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Goals, TimerContinuationTest,
    ::testing::Values(ContinuationCase{"OpenGoalCompletes", GoalChange::none, BreakEnding::completes},
                      ContinuationCase{"DoneGoalCompletes", GoalChange::done, BreakEnding::completes},
                      ContinuationCase{"ArchivedGoalCompletes", GoalChange::archived, BreakEnding::completes},
                      ContinuationCase{"OpenGoalSkipped", GoalChange::none, BreakEnding::skipped},
                      ContinuationCase{"DoneGoalSkipped", GoalChange::done, BreakEnding::skipped},
                      ContinuationCase{"ArchivedGoalSkipped", GoalChange::archived, BreakEnding::skipped}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals and the expected version ----

TEST_F(TimerServiceTest, ActionsTheStateDoesNotAllowAreRefused) {
    // Each refusal has its own text. Skipping is refused both when idle and during a focus run.
    EXPECT_EQ(captureError([&] { timer.stop(); }),
              DrevanError::invalidTransition("There is no active timer to stop."));
    EXPECT_EQ(captureError([&] { timer.skipBreak(); }),
              DrevanError::invalidTransition("Only an active break can be skipped."));
    timer.startFocus();
    EXPECT_EQ(captureError([&] { timer.startFocus(); }),
              DrevanError::invalidTransition("A timer is already running."));
    EXPECT_EQ(captureError([&] { timer.skipBreak(); }),
              DrevanError::invalidTransition("Only an active break can be skipped."));
}

// Raising the version behind the service's back makes `idleVersion` stale before the first action
// is tried.
TEST_F(TimerServiceTest, StaleVersionFailsEveryActionAndChangesNothing) {
    // Each action is tried in a state that would otherwise allow it.
    const std::int64_t idleVersion = row().version;
    store.runSQL("UPDATE timer_state SET version=version+1", {});
    const TimerStatus idle = row();
    // The conflict reports the expected version first and then the stored one.
    EXPECT_EQ(captureError([&] { timer.startFocus(std::nullopt, idleVersion); }),
              DrevanError::conflict(idleVersion, idle.version));
    // Compares the whole row, so any field written before the refusal would show.
    EXPECT_EQ(row(), idle);

    timer.startFocus();
    const TimerStatus focus = row();
    EXPECT_EQ(captureError([&] { timer.stop(focus.version - 1); }),
              DrevanError::conflict(focus.version - 1, focus.version));
    EXPECT_EQ(row(), focus);

    const TimerStatus onBreak = finishCurrentRun().status;
    EXPECT_EQ(captureError([&] { timer.skipBreak(onBreak.version - 1); }),
              DrevanError::conflict(onBreak.version - 1, onBreak.version));
    EXPECT_EQ(row(), onBreak);
    EXPECT_EQ(store.allSessions().size(), 1u);
}

// Each call draws a fixed number of identifiers, used or not and whether it succeeds or is
// refused. The exception is reading status without reconciling, which draws none.
TEST_F(TimerServiceTest, IdentifiersAreDrawnForEveryCallEvenWhenUnusedOrRefused) {
    struct Step {
        const char* name;
        std::function<void()> action;
        std::uint32_t draws;
    };
    const std::vector<Step> steps{
        {"reconcile while idle", [&] { timer.reconcile(); }, 2},
        {"refused stop", [&] { captureError([&] { timer.stop(); }); }, 1},
        {"start", [&] { timer.startFocus(); }, 1},
        {"reconcile before the end", [&] { timer.reconcile(); }, 2},
        {"refused skip", [&] { captureError([&] { timer.skipBreak(); }); }, 2},
        {"status without reconciling", [&] { timer.status(false); }, 0},
        {"stop", [&] { timer.stop(); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint32_t before = idsDrawn;
        step.action();
        EXPECT_EQ(idsDrawn - before, step.draws);
    }
}

// ---- Status and settings ----

TEST_F(TimerServiceTest, StatusWithoutReconcilingShowsAnExpiredRunStillRunning) {
    const TimerStatus started = timer.startFocus();
    now = *started.plannedEndAt + 30;
    const TimerStatus stored = timer.status(false);
    EXPECT_TRUE(stored.isRunning());
    // Thirty seconds past the planned end, the stored row still shows a running run, with the
    // remaining time held at 0 rather than going negative.
    EXPECT_EQ(stored.remainingSeconds, 0);
    EXPECT_EQ(stored.version, started.version);

    // Reconciling within the grace completes the focus run and starts a short break, one version
    // later.
    const TimerStatus reconciled = timer.status(true);
    EXPECT_EQ(reconciled.phase, TimerPhase::shortBreak);
    EXPECT_EQ(reconciled.version, started.version + 1);
}

TEST_F(TimerServiceTest, SettingsApplyToRunsThatStartLater) {
    const TimerStatus started = timer.startFocus();
    TimerSettings changed;
    // Changes only durations; the current run keeps its planned end, and the next break uses 120
    // seconds.
    changed.focusDurationSeconds = 600;
    changed.shortBreakDurationSeconds = 120;
    EXPECT_EQ(timer.updateSettings(changed), changed);
    EXPECT_EQ(row().plannedEndAt, started.plannedEndAt);
    EXPECT_EQ(finishCurrentRun().status.plannedDurationSeconds, 120);

    TimerSettings invalid = changed;
    invalid.volume = 1.5;
    // `volume` 1.5 is refused as invalid settings, and the settings stored before stay as they
    // were.
    EXPECT_EQ(captureError([&] { timer.updateSettings(invalid); }).kind(),
              DrevanError::Kind::invalidSettings);
    EXPECT_EQ(store.settings(), changed);
}

// ---- The explicit start ----

TEST_F(TimerServiceTest, StartRecordsTheSelectionItRanWith) {
    const UUID project = insertProject("Thesis");
    const TimerStatus withProject =
        timer.startFocus(std::string("ignored"), std::nullopt, std::nullopt, project);
    EXPECT_EQ(withProject.projectLabel, "Thesis");
    EXPECT_EQ(withProject.projectID, project);
    EXPECT_EQ(withProject.continuationProjectID, project);
    EXPECT_EQ(withProject.cycleFocusCount, 0);
    // A start with a project records it as the standalone selection and clears any selected goal.
    EXPECT_EQ(store.preferences().standaloneProjectID, project);
    EXPECT_FALSE(store.preferences().selectedGoalID);
    EXPECT_EQ(store.recentProjectLabels(10).at(0).name, "Thesis");
    timer.stop();

    // The goal is created three days earlier: 3 × 86400 seconds before `now`.
    const FocusGoal goal = store.createGoal("Outline", std::nullopt, std::nullopt, now - 3 * 86400, false);
    const TimerStatus withGoal = timer.startFocus(std::nullopt, std::nullopt, goal.id, project);
    EXPECT_EQ(withGoal.goalID, goal.id);
    EXPECT_EQ(withGoal.goalTitle, "Outline");
    EXPECT_FALSE(withGoal.projectID); // the goal has no project; the one given is ignored
    EXPECT_EQ(store.preferences().selectedGoalID, goal.id);
    // Selecting a goal replaces the standalone project in the preferences.
    EXPECT_FALSE(store.preferences().standaloneProjectID);
    // A goal started from an earlier day moves to today.
    EXPECT_EQ(store.goal(goal.id)->plannedLocalDate, PlanningDay::key(now, TimeZone::current()));
}

TEST_F(TimerServiceTest, StartIsRefusedWhileAnUpdateHoldsTheGate) {
    {
        // An exclusive gate on the same database file, held until the end of the block.
        const UpdateInstallationGate installing(store.path(), true);
        const std::uint32_t before = idsDrawn;
        EXPECT_EQ(captureError([&] { timer.startFocus(); }),
                  DrevanError::invalidTransition(kUpdateInProgress));
        // The start draws its one identifier before it is refused, and it writes nothing.
        EXPECT_EQ(idsDrawn - before, 1u);
        EXPECT_FALSE(row().isRunning());
        EXPECT_EQ(row().version, 0);
    }
    // A failed start keeps no gate, and the gate once released lets the start through.
    EXPECT_TRUE(timer.startFocus().isRunning());
}

TEST_F(TimerServiceTest, FailedStartChangesNothing) {
    const FocusGoal goal = store.createGoal("Finished", std::nullopt, std::nullopt, now, false);
    // Marks the goal done before the start, so it is no longer available.
    store.setGoalDone(goal.id, true, now);
    EXPECT_EQ(captureError([&] { timer.startFocus(std::nullopt, std::nullopt, goal.id); }),
              DrevanError::invalidTransition("Choose an unfinished, available goal."));
    EXPECT_EQ(captureError([&] { timer.startFocus(std::string("  ")); }).kind(),
              DrevanError::Kind::invalidProjectLabel);
    EXPECT_FALSE(row().isRunning());
    EXPECT_EQ(row().version, 0);
    // The gate was released with each failure.
    EXPECT_NO_THROW(UpdateInstallationGate(store.path(), true));
}

TEST_F(TimerServiceTest, CountersAtTheTopOfTheirRangeAreRefusedAndChangeNothing) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    const DrevanError invalid = DrevanError::database("Stored timer state is invalid.");

    // A version that cannot grow refuses every write of the row.
    store.runSQL("UPDATE timer_state SET version=?", {Value::int64(top)});
    // Writing the row would push the version past the top of its range, so the start is refused as
    // invalid stored state.
    EXPECT_EQ(captureError([&] { timer.startFocus(); }), invalid);
    EXPECT_FALSE(row().isRunning());
    EXPECT_EQ(row().version, top);

    // A cycle count that cannot grow refuses the break after a completed focus run, session included.
    store.runSQL("UPDATE timer_state SET version=0", {});
    const TimerStatus started = timer.startFocus();
    // A completed focus run adds 1 to the cycle count, which would overflow here.
    store.runSQL("UPDATE timer_state SET cycle_focus_count=?", {Value::int64(top)});
    now = *started.plannedEndAt;
    EXPECT_EQ(captureError([&] { timer.reconcile(); }), invalid);
    EXPECT_EQ(row().id, started.id);
    EXPECT_EQ(row().version, started.version);
    // The refusal also drops the session, because the session and the state change are written
    // together.
    EXPECT_TRUE(store.allSessions().empty());
}

// ---- Sessions stored once, with the daily goal in the same transaction ----

TEST_F(TimerServiceTest, CompletedFocusMeetsTheDailyGoalWithOneAnnouncement) {
    // With the goal set as here, a single completed focus run meets it.
    store.setDailyGoal(true, 1, true, now, TimeZone::current());
    timer.startFocus();
    const TimerTransition completed = finishCurrentRun();
    const UUID sessionID = completed.finalizedSession->id;
    EXPECT_EQ(count("SELECT COUNT(*) FROM daily_goal_credits"), 1);
    EXPECT_TRUE(store.consumeDailyGoalNotification(sessionID));
    // The announcement can be consumed only once per session.
    EXPECT_FALSE(store.consumeDailyGoalNotification(sessionID));
}

TEST_F(TimerServiceTest, RunAlreadyStoredIsReturnedAndNotCreditedAgain) {
    store.setDailyGoal(true, 1, true, now, TimeZone::current());
    const TimerStatus started = timer.startFocus();
    // Another finalisation of the same run has stored it already.
    const UUID existing = UUID::random();
    // Stores a completed session for this run's timer id directly, as another finalisation would
    // have done.
    store.runSQL("INSERT INTO sessions(id,timer_id,phase,started_at,ended_at,planned_duration_seconds,"
                 "actual_duration_seconds,status,project_label,created_at) "
                 "VALUES(?,?,'focus',?,?,1500,1500,'completed',NULL,?)",
                 {Value::uuid(existing), Value::uuid(*started.id), Value::real(now), Value::real(now + 1500),
                  Value::real(now + 1500)});
    const std::int64_t creditsBefore = count("SELECT COUNT(*) FROM daily_goal_credits");

    const TimerTransition transition = finishCurrentRun();

    EXPECT_EQ(transition.outcome, TransitionOutcome::completed);
    // Finishing the run finds the stored session and returns it instead of creating a second one.
    EXPECT_EQ(transition.finalizedSession->id, existing);
    EXPECT_EQ(store.allSessions().size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM daily_goal_credits"), creditsBefore);
}

TEST_F(TimerServiceTest, DailyGoalFailureRollsBackTheWholeTransition) {
    store.setDailyGoal(true, 2, true, now, TimeZone::current());
    const TimerStatus started = timer.startFocus();
    // The temporary trigger aborts any update of `daily_goal_settings`, so finishing a focus run
    // fails at the daily-goal step.
    store.execute("CREATE TEMP TRIGGER fail_daily_goal BEFORE UPDATE ON daily_goal_settings "
                  "BEGIN SELECT RAISE(ABORT, 'daily goal failed'); END");
    now = *started.plannedEndAt;

    // Both the completion and the stop fail with the trigger's message, and both are rolled back
    // in full.
    EXPECT_EQ(captureError([&] { timer.reconcile(); }), DrevanError::database("daily goal failed"));
    EXPECT_EQ(captureError([&] { timer.stop(); }), DrevanError::database("daily goal failed"));

    EXPECT_TRUE(store.allSessions().empty());
    EXPECT_EQ(row().id, started.id);
    EXPECT_EQ(row().version, started.version);
    // No session, no credit and no change to the run remain after either failure.
    EXPECT_EQ(count("SELECT COUNT(*) FROM daily_goal_credits"), 0);

    // Once the failure is gone the same run is finished as usual.
    store.execute("DROP TRIGGER fail_daily_goal");
    // The clock has not moved, so the same run completes at its planned end.
    const TimerTransition transition = timer.reconcile();
    EXPECT_EQ(transition.outcome, TransitionOutcome::completed);
    EXPECT_EQ(transition.status.version, started.version + 1);
    EXPECT_EQ(store.allSessions().size(), 1u);
}

} // namespace
} // namespace drevan
