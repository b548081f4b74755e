/*
 * Tests AppModel's user actions against AppTestEnvironment's fakes for windows, sounds, the login
 * item, the scheduler, defaults and the store. Creating a directory at databasePath() makes the
 * store fail to open, and the storage-failure tests build on that. readyModel instead builds a
 * working model and refreshes it. A parameterized table runs every data action against the broken
 * store and checks where the refusal sentence lands. Later tests use AppModelAccess to set
 * settings and timer status directly, so derived values can be checked without going through the
 * store.
 */
#include "DrevanApp/Model/AppModel.h"
#include "Support/AppModelAccess.h"
#include "Support/AppTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drevan::testing {
namespace {

// The exact sentence a refused data action must produce; it uses a typographic apostrophe
// (U+2019), so a plain ASCII apostrophe would not compare equal.
const QString refusal = QStringLiteral("Couldn\u2019t load your data. Try again before making changes.");

class AppModelActionsTest : public ::testing::Test, public AppTestEnvironment {
protected:
    // refresh loads the stored state before the test acts; tests that need a failed start-up call
    // makeModel directly after blocking the database path.
    AppModel& readyModel() {
        AppModel& model = makeModel();
        model.refresh();
        return model;
    }
};

// ---- Storage failure ----

struct RefusedAction {
    // Becomes the test-name suffix through the name generator passed to INSTANTIATE_TEST_SUITE_P,
    // so each entry needs a distinct name made of letters, digits and underscores.
    const char* name;
    // Runs one action; when the action returns a result, the lambda itself checks for the failure
    // value (false or nullopt).
    std::function<void(AppModel&)> act;
    bool planning; // reported in planningError rather than lastError
};

class StorageFailureTest : public AppModelActionsTest, public ::testing::WithParamInterface<RefusedAction> {};

TEST_P(StorageFailureTest, EveryDataActionRefusesWhileTheDatabaseCannotOpen) {
    // A directory where the database file belongs makes opening fail, so storageError is already
    // set before the action runs.
    std::filesystem::create_directories(databasePath());
    AppModel& model = makeModel();
    ASSERT_TRUE(model.storageError());
    GetParam().act(model);
    if (GetParam().planning) {
        EXPECT_EQ(model.planningError(), refusal);
        EXPECT_EQ(model.lastError(), std::nullopt);
    } else {
        EXPECT_EQ(model.lastError(), refusal);
    }
    // Default timer status and default settings after the action show that the refusal changed
    // nothing.
    EXPECT_EQ(model.timerStatus(), TimerStatus{});
    EXPECT_EQ(model.settings(), TimerSettings::defaults());
}

// A goal that exists only in memory, never saved to any store; that is enough for the actions that
// take a goal as an argument.
FocusGoal someGoal() {
    FocusGoal goal;
    goal.id = numberedUUID(0xE0, 1);
    goal.title = "Goal";
    return goal;
}

// The final lambda names each instance after RefusedAction::name, so a failure reports which
// action broke, for example the setVolume instance.
INSTANTIATE_TEST_SUITE_P(
    Table, StorageFailureTest,
    ::testing::Values(
        RefusedAction{"startFocus", [](AppModel& m) { m.startFocus(); }, false},
        RefusedAction{"startGoal", [](AppModel& m) { m.startGoal(someGoal()); }, false},
        RefusedAction{"stop", [](AppModel& m) { m.stop(); }, false},
        RefusedAction{"skipBreak", [](AppModel& m) { m.skipBreak(); }, false},
        RefusedAction{"clearHistory", [](AppModel& m) { m.clearHistory(); }, false},
        RefusedAction{"setFocusMinutes", [](AppModel& m) { m.setFocusMinutes(30); }, false},
        RefusedAction{"setVolume", [](AppModel& m) { m.setVolume(0.5); }, false},
        RefusedAction{"setAppearance", [](AppModel& m) { m.setAppearance(AppearancePreference::light); },
                      false},
        RefusedAction{"createGoal",
                      [](AppModel& m) { EXPECT_FALSE(m.createGoal("G", 2, std::nullopt, false)); }, true},
        RefusedAction{"saveGoal", [](AppModel& m) { EXPECT_FALSE(m.saveGoal(someGoal())); }, true},
        RefusedAction{"setGoalDone", [](AppModel& m) { m.setGoalDone(someGoal(), true); }, true},
        RefusedAction{"archiveGoal", [](AppModel& m) { m.archiveGoal(someGoal()); }, true},
        RefusedAction{
            "moveGoal",
            [](AppModel& m) { EXPECT_FALSE(m.moveGoal(numberedUUID(1, 1), numberedUUID(1, 2), true)); },
            true},
        RefusedAction{"createProject",
                      [](AppModel& m) { EXPECT_EQ(m.createProject("P", ProjectColor::mint), std::nullopt); },
                      true},
        RefusedAction{"selectProject", [](AppModel& m) { m.selectProject(numberedUUID(1, 1)); }, true},
        RefusedAction{"setDailyGoal",
                      [](AppModel& m) { EXPECT_FALSE(m.setDailyGoal(true, 3, std::nullopt)); }, true},
        RefusedAction{"assignSessionGoal",
                      [](AppModel& m) { EXPECT_FALSE(m.assignSessionGoal(SessionRecord{}, std::nullopt)); },
                      true}),
    [](const ::testing::TestParamInfo<RefusedAction>& info) { return std::string(info.param.name); });

// Without a store, navigation still moves and sounds still play, while setLaunchAtLogin sends no
// request and reports no error.
TEST_F(AppModelActionsTest, NavigationAndSoundStillWorkWithoutData) {
    std::filesystem::create_directories(databasePath());
    AppModel& model = makeModel();
    model.openDailyGoalInsights();
    EXPECT_EQ(model.destination(), MainDestination::insights);
    EXPECT_EQ(windows.calls, QStringList{QStringLiteral("showMain(insights)")});
    model.openContributingSessions(1000.0, std::nullopt);
    EXPECT_EQ(model.destination(), MainDestination::sessions);
    model.playSessionSound();
    EXPECT_EQ(sounds.played.size(), 1u);
    model.setLaunchAtLogin(true);
    EXPECT_TRUE(loginItem.requests.empty()) << "does nothing at all without data";
    EXPECT_EQ(model.lastError(), std::nullopt);
}

// The first retry, with the directory still in place, leaves an error. Once the directory is
// removed, the second retry opens the store, loads focus progress and takes launchAtLogin from
// loginItem.enabled, after which the timer can start.
TEST_F(AppModelActionsTest, RetryAfterTheFolderIsFixedOpensReloadsAndReconcilesOnce) {
    std::filesystem::create_directories(databasePath());
    AppModel& model = makeModel();
    ASSERT_TRUE(model.storageError());
    model.retryStorage();
    EXPECT_TRUE(model.storageError()) << "still broken: the newer message stays";
    std::filesystem::remove(databasePath());
    loginItem.enabled = true;
    model.retryStorage();
    EXPECT_EQ(model.storageError(), std::nullopt);
    EXPECT_TRUE(model.focusProgress());
    EXPECT_TRUE(model.settings().launchAtLogin) << "the login item is reconciled after a successful retry";
    model.startFocus();
    EXPECT_TRUE(model.timerStatus().isRunning());
}

TEST_F(AppModelActionsTest, StoredSettingsSurviveAStartUpThatCannotReadTheTimer) {
    {
        // Saves a 3000-second focus duration and deletes the timer_state rows, so the next
        // start-up finds settings but no timer to read.
        auto store = openStore();
        TimerSettings settings;
        settings.focusDurationSeconds = 3000;
        store->updateSettings(settings);
        store->runSQL("DELETE FROM timer_state", {});
    }
    // With the login item enabled, the start-up has a reason to change launchAtLogin, as the retry
    // test shows reconciliation does; matching this snapshot proves the failed start-up wrote
    // nothing.
    TimerSettings before = openStore()->settings();
    loginItem.enabled = true;
    AppModel& model = makeModel();
    ASSERT_TRUE(model.storageError());
    EXPECT_EQ(openStore()->settings(), before);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelActionsTest, ARetryHandsTheNewStoreToTheUpdateService) {
    // Both update values are set so the update service is built; it holds no store while the
    // database cannot open and receives the new store after the retry.
    bundle.feedAddress = QStringLiteral("https://updates.example/feed.xml");
    bundle.publicKey = QStringLiteral("key");
    std::filesystem::create_directories(databasePath());
    AppModel& model = makeModel();
    EXPECT_EQ(model.updates().store(), nullptr);
    std::filesystem::remove(databasePath());
    model.retryStorage();
    EXPECT_NE(model.updates().store(), nullptr);
}

// ---- Timer actions ----

TEST_F(AppModelActionsTest, StartFocusPassesTheOpenSelectedGoalElseTheStandaloneProject) {
    AppModel& model = readyModel();
    std::optional<UUID> project = model.createProject(QStringLiteral("Writing"), ProjectColor::rose);
    ASSERT_TRUE(project);
    ASSERT_TRUE(model.createGoal(QStringLiteral("Draft"), 2, std::nullopt, true));
    // Selecting the project makes its one open goal the selected goal, so the run carries the
    // goalID and no projectID.
    model.selectProject(project);
    FocusGoal goal = model.goals().front();
    EXPECT_EQ(model.selectedGoal(), goal);
    model.startFocus();
    EXPECT_EQ(model.timerStatus().goalID, goal.id);
    EXPECT_EQ(model.timerStatus().projectID, std::nullopt);
    EXPECT_EQ(model.currentGoalTitle(), QStringLiteral("Draft"));
    EXPECT_EQ(sounds.played.size(), 1u);
    model.stop();

    // Once the goal is done it cannot be selected, so the next run falls back to the project
    // alone.
    model.setGoalDone(model.goals().front(), true);
    model.selectProject(project);
    model.selectGoal(model.goals().front());
    EXPECT_EQ(model.preferences().selectedGoalID, std::nullopt) << "a done goal cannot be selected";
    EXPECT_EQ(model.selectedGoal(), std::nullopt);
    model.startFocus();
    EXPECT_EQ(model.timerStatus().goalID, std::nullopt);
    EXPECT_EQ(model.timerStatus().projectID, project);
}

TEST_F(AppModelActionsTest, StartWhileRunningDoesNothingAndStopWhileIdleReportsTheStoresSentence) {
    AppModel& model = readyModel();
    // Stopping while idle surfaces the store's own sentence; setLastError clears it so the final
    // check shows the repeated startFocus reported nothing.
    model.stop();
    EXPECT_EQ(model.lastError(), QStringLiteral("There is no active timer to stop."));
    EXPECT_FALSE(model.timerStatus().isRunning());
    model.setLastError(std::nullopt);
    model.startFocus();
    TimerStatus running = model.timerStatus();
    model.startFocus();
    EXPECT_EQ(model.timerStatus(), running);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelActionsTest, AVersionConflictIsReportedAndTheTimerReadAgain) {
    AppModel& model = readyModel();
    model.startFocus();
    // Raising the stored version makes the model's next stop send a stale version. The conflict is
    // reported and the timer is read again, still running, and the second stop then uses the fresh
    // version and succeeds.
    openStore()->runSQL("UPDATE timer_state SET version = version + 5", {});
    model.stop();
    ASSERT_TRUE(model.lastError());
    EXPECT_TRUE(model.lastError()->startsWith(QStringLiteral("Timer state changed (expected version ")));
    EXPECT_TRUE(model.timerStatus().isRunning());
    model.stop();
    EXPECT_FALSE(model.timerStatus().isRunning());
}

TEST_F(AppModelActionsTest, SkippingABreakIntoFocusPlaysTheSessionSound) {
    AppModel& model = readyModel();
    model.startFocus();
    // 1500 seconds is the default 25-minute focus (see setFocusMinutes(25) below); tick processes
    // the completion, so the phase moves to the short break.
    advance(1500);
    scheduler.tick();
    ASSERT_EQ(model.phase(), PresentedTimerPhase::shortBreak);
    sounds.played.clear();
    model.skipBreak();
    ASSERT_TRUE(model.timerStatus().isRunning());
    EXPECT_EQ(model.phase(), PresentedTimerPhase::focus);
    EXPECT_EQ(sounds.played.size(), 1u);
    // The timer is now in focus, so a second skip is refused and no sound plays.
    model.skipBreak();
    EXPECT_EQ(model.lastError(), QStringLiteral("Only an active break can be skipped."));
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(AppModelActionsTest, ClearHistoryForgetsAnnouncementsAndHidesTheBanner) {
    AppModel& model = readyModel();
    model.startFocus();
    advance(1500);
    scheduler.tick();
    // The completion is recorded in defaults and the reward banner is shown; clearHistory must
    // then remove the key itself, not just empty the list, which is why isValid is checked.
    ASSERT_FALSE(defaults.stringList(DefaultsKey::consumedCompletionIDs).isEmpty());
    ASSERT_TRUE(model.rewardMessage());
    model.clearHistory();
    EXPECT_FALSE(defaults.value(DefaultsKey::consumedCompletionIDs).isValid());
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    EXPECT_TRUE(model.sessionRecords().empty());
    EXPECT_EQ(model.rewardMessage(), std::nullopt) << "the emptied history celebrates nothing";
}

TEST_F(AppModelActionsTest, SessionSoundTable) {
    AppModel& model = readyModel();
    struct Case {
        bool enabled;
        double volume;
        std::optional<std::string> name;
        std::optional<QString> played;
        int beeps;
    };
    // Cases: with no name the Glass sound plays; a named sound plays at its volume; when the
    // Sosumi request plays nothing, one beep takes its place; zero volume and disabled sound give
    // neither a sound nor a beep.
    for (const Case& c : std::vector<Case>{{true, 0.8, std::nullopt, QStringLiteral("Glass"), 0},
                                           {true, 0.5, "Pop", QStringLiteral("Pop"), 0},
                                           {true, 0.8, "Sosumi", std::nullopt, 1},
                                           {true, 0.0, std::nullopt, std::nullopt, 0},
                                           {false, 0.8, std::nullopt, std::nullopt, 0}}) {
        TimerSettings settings;
        settings.soundEnabled = c.enabled;
        settings.volume = c.volume;
        settings.soundName = c.name;
        // Writes settings straight into the model, bypassing the store, so each case changes only
        // the three sound fields from their defaults.
        AppModelAccess::setSettings(model, settings);
        sounds.played.clear();
        sounds.beeps = 0;
        model.playSessionSound();
        EXPECT_EQ(sounds.played.empty() ? std::nullopt : std::optional<QString>(sounds.played[0].name),
                  c.played);
        EXPECT_EQ(sounds.beeps, c.beeps);
    }
}

// ---- Planning ----

TEST_F(AppModelActionsTest, PlanningErrorsAreTheStoresSentencesAndTheNextSuccessClearsThem) {
    AppModel& model = readyModel();
    // A name of only spaces is refused with the store's range sentence in planningError.
    EXPECT_EQ(model.createProject(QStringLiteral("   "), ProjectColor::blue), std::nullopt);
    EXPECT_EQ(model.planningError(),
              QStringLiteral("Enter 1\u201348 characters without control characters."));
    std::optional<UUID> first = model.createProject(QStringLiteral("Deep Work"), ProjectColor::blue);
    EXPECT_EQ(model.planningError(), std::nullopt);
    // The name differs only in case from the first project, so the existing project's id comes
    // back and no second project is created.
    EXPECT_EQ(model.createProject(QStringLiteral("deep work"), ProjectColor::amber), first);
    EXPECT_EQ(model.projects().size(), 1u);
}

TEST_F(AppModelActionsTest, SelectingDuringARunChangesNothing) {
    AppModel& model = readyModel();
    ASSERT_TRUE(model.createGoal(QStringLiteral("A"), std::nullopt, std::nullopt, false));
    model.startFocus();
    // selectGoal is ignored while a run is active, so no goal becomes selected.
    model.selectGoal(model.goals().front());
    EXPECT_EQ(model.preferences().selectedGoalID, std::nullopt);
}

// ---- Settings ----

TEST_F(AppModelActionsTest, SettingsSettersStoreOneFieldAndInvalidValuesAreRefused) {
    AppModel& model = readyModel();
    // Minutes are stored as seconds: 25 becomes 1500. A value of 0 is refused with the range
    // message and the earlier 1500 is kept.
    model.setFocusMinutes(25);
    EXPECT_EQ(model.settings().focusDurationSeconds, 1500);
    model.setFocusMinutes(0);
    EXPECT_EQ(model.lastError(), QStringLiteral("Durations must be between 1 second and 24 hours."));
    EXPECT_EQ(model.settings().focusDurationSeconds, 1500);
    model.setLongBreakCadence(6);
    model.setSoundName(QStringLiteral("Purr"));
    model.setVolume(0.3);
    model.setAppearance(AppearancePreference::light);
    TimerSettings stored = openStore()->settings();
    EXPECT_EQ(stored, model.settings());
    EXPECT_EQ(stored.longBreakCadence, 6);
    EXPECT_EQ(stored.soundName, "Purr");
    EXPECT_EQ(appearance.applied.back(), AppearancePreference::light);
    // An out-of-range volume is refused with its own message and is not applied.
    model.setVolume(2);
    EXPECT_EQ(model.lastError(), QStringLiteral("Volume must be between 0 and 1."));
    EXPECT_EQ(appearance.applied.size(), 2u);
}

// ---- Derived values ----

TEST_F(AppModelActionsTest, MenuBarTitleAndProgressTable) {
    AppModel& model = readyModel();
    struct Case {
        TimerRunState state;
        std::optional<std::int64_t> remaining;
        std::optional<std::int64_t> planned;
        bool countdown;
        std::optional<QString> title;
        double progress;
    };
    // The title is mm:ss of remainingSeconds, with minutes not capped at 60 (7500 becomes 125:00),
    // and a negative value shows 00:00 with progress 0. Progress is remaining over planned
    // (300/1500 = 0.2); a planned duration of 0 or none gives 1.0. Countdown off or an idle timer
    // gives no title.
    const std::vector<Case> cases{
        {TimerRunState::running, 65, 1500, true, QStringLiteral("01:05"), 65.0 / 1500},
        {TimerRunState::running, -5, 1500, true, QStringLiteral("00:00"), 0.0},
        {TimerRunState::running, 7500, 9000, true, QStringLiteral("125:00"), 7500.0 / 9000},
        {TimerRunState::running, 300, 1500, true, QStringLiteral("05:00"), 0.2},
        {TimerRunState::running, 300, 1500, false, std::nullopt, 0.2},
        {TimerRunState::running, 300, 0, true, QStringLiteral("05:00"), 1.0},
        {TimerRunState::running, 300, std::nullopt, true, QStringLiteral("05:00"), 1.0},
        {TimerRunState::idle, std::nullopt, std::nullopt, true, std::nullopt, 1.0},
    };
    for (const Case& c : cases) {
        TimerSettings settings;
        settings.menuBarCountdown = c.countdown;
        AppModelAccess::setSettings(model, settings);
        TimerStatus status;
        status.state = c.state;
        status.remainingSeconds = c.remaining;
        status.plannedDurationSeconds = c.planned;
        // Running cases get a short-break phase; the idle case keeps the default phase.
        if (c.state == TimerRunState::running)
            status.phase = TimerPhase::shortBreak;
        AppModelAccess::setTimerStatus(model, status);
        EXPECT_EQ(model.menuBarTitle(), c.title);
        EXPECT_DOUBLE_EQ(model.progress(), c.progress);
    }
    // For an idle status, remainingSeconds falls back to the focus duration from the last settings
    // set (default, 1500), and phase is absent.
    AppModelAccess::setTimerStatus(model, TimerStatus{});
    EXPECT_EQ(model.remainingSeconds(), 1500);
    EXPECT_EQ(model.phase(), std::nullopt);
}

TEST_F(AppModelActionsTest, TheShortcutStartsFromIdleAndStopsARun) {
    AppModel& model = readyModel();
    // Each release of the shortcut toggles the timer: it starts from idle and stops a running one.
    shortcut.release();
    EXPECT_TRUE(model.timerStatus().isRunning());
    shortcut.release();
    EXPECT_FALSE(model.timerStatus().isRunning());
}

TEST_F(AppModelActionsTest, WakeAndActivationRefreshOnTheNextTurn) {
    AppModel& model = readyModel();
    model.startFocus();
    advance(1500);
    // Wake work is only posted: nothing is notified until runPosted runs it, after which exactly
    // one notification appears for the finished focus.
    systemEvents.simulateWake();
    EXPECT_TRUE(notifier.posted.empty()) << "never inside the event's callback";
    scheduler.runPosted();
    EXPECT_EQ(notifier.posted.size(), 1u);
    systemEvents.simulateActivation();
    // Activation likewise posts a single task rather than acting at once.
    EXPECT_EQ(scheduler.runPosted(), 1);
}

// ---- Navigation ----

TEST_F(AppModelActionsTest, RewardNavigationPicksTheTabAndHidesTheBanner) {
    AppModel& model = readyModel();
    model.startFocus();
    advance(1500);
    scheduler.tick();
    ASSERT_TRUE(model.rewardMessage());
    // Opening the reward selects the Achievements tab and hides the banner, with no scheduled
    // delay and no window call; the daily goal request then switches to Overview and counts one
    // request.
    model.openRewardInsights();
    EXPECT_EQ(model.insightsTab(), QStringLiteral("Achievements"));
    EXPECT_EQ(model.destination(), MainDestination::insights);
    EXPECT_EQ(model.rewardMessage(), std::nullopt);
    EXPECT_TRUE(scheduler.delays.empty());
    EXPECT_TRUE(windows.calls.isEmpty());
    model.openDailyGoalInsights();
    EXPECT_EQ(model.insightsTab(), QStringLiteral("Overview"));
    EXPECT_EQ(model.dailyGoalInsightsRequest(), 1);
}

} // namespace
} // namespace drevan::testing
