// The words the model gives for each change of the timer, whoever made it: one announcement per change, in
// the order the changes happen, and none for a tick that only counts down.
#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Timer/TimerService.h"
#include "Support/AppTestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace drevan::testing {
namespace {

// Fixture for the announcement cases; its helpers drive the fake clock and a second timer writer
// on the same database.
class AppModelTimerChangesTest : public ::testing::Test, public AppTestEnvironment {
public:
    // The timer as another program changes it, at the fake now.
    TimerService elsewhere(SQLiteStore& store) {
        // Each call builds a new service on the given store with the shared fake clock. Its ids
        // are numbered upward from 1 under their own prefix argument, and the numbering restarts
        // for every service made.
        return TimerService(
            store, [this] { return time.now(); }, [n = 0u]() mutable { return numberedUUID(0xB0, ++n); });
    }
    // The model's ticks for `seconds`, one a second.
    void ticks(int seconds) {
        // Each call to tick is one chance for the model to announce, so a count that produces no
        // change must add nothing to the list.
        for (int i = 0; i < seconds; ++i)
            tick();
    }
};

struct ChangeCase final {
    const char* name;
    // What happens before the model starts, if anything.
    std::function<void(AppModelTimerChangesTest&)> before;
    // What happens once it runs.
    std::function<void(AppModelTimerChangesTest&, AppModel&)> act;
    // The texts expected, in order. An empty list means no announcement at all.
    std::vector<const char*> announced;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class TimerChangeAnnouncedTest : public AppModelTimerChangesTest,
                                 public ::testing::WithParamInterface<ChangeCase> {};

// before runs ahead of makeModel, so it shapes what the model finds at launch. The spy is attached
// after construction, so only refresh and later changes are counted.
TEST_P(TimerChangeAnnouncedTest, OnceInTheAppsWords) {
    const ChangeCase& c = GetParam();
    if (c.before)
        c.before(*this);
    AppModel& model = makeModel();
    QSignalSpy spy(&model, &AppModel::timerChangeAnnounced);
    model.refresh();
    c.act(*this, model);
    std::vector<std::string> announced;
    // The announced text is the signal's first argument.
    for (const QList<QVariant>& words : spy)
        announced.push_back(words.at(0).toString().toStdString());
    EXPECT_EQ(announced, std::vector<std::string>(c.announced.begin(), c.announced.end()));
}

using Test = AppModelTimerChangesTest;

// The last argument names each instance after its name field, so a failing case shows by name.
INSTANTIATE_TEST_SUITE_P(
    Changes, TimerChangeAnnouncedTest,
    ::testing::Values(ChangeCase{"StartAndStop",
                                 nullptr,
                                 [](Test&, AppModel& m) {
                                     m.startFocus();
                                     m.stop();
                                 },
                                 {"Focusing", "Stopped"}},
                      ChangeCase{"TicksOfARun",
                                 nullptr,
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     t.ticks(5);
                                 },
                                 {"Focusing"}},
                      ChangeCase{"IdleTicks", nullptr, [](Test& t, AppModel&) { t.ticks(5); }, {}},
                      ChangeCase{"TheShortcutStartsAndStops",
                                 nullptr,
                                 [](Test& t, AppModel&) {
                                     // The first release starts a focus run and the second stops
                                     // it, as the expected pair shows.
                                     t.shortcut.release();
                                     t.shortcut.release();
                                 },
                                 {"Focusing", "Stopped"}},
                      ChangeCase{"AFocusRunEndsIntoABreakThatEndsIntoFocus",
                                 nullptr,
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     // Under the default settings, 1500 seconds end the focus run
                                     // and 300 more end the break. The new focus run that follows
                                     // is announced once, by the break-over text, with no separate
                                     // "Focusing".
                                     t.ticks(1500);
                                     t.ticks(300);
                                 },
                                 {"Focusing", "Session complete. Take a break.",
                                  "Break over. Focus session started."}},
                      ChangeCase{"ABreakEndsTheRun",
                                 [](Test& t) {
                                     // stopAfterBreak is saved through a service before the model
                                     // starts, so the model reads it at launch.
                                     auto store = t.openStore();
                                     TimerSettings settings = store->settings();
                                     settings.stopAfterBreak = true;
                                     TimerService(*store).updateSettings(settings);
                                 },
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     // 1800 = 1500 of focus + 300 of break, after which the run
                                     // stops instead of starting again.
                                     t.ticks(1800);
                                 },
                                 {"Focusing", "Session complete. Take a break.",
                                  "Break over. Start again when you're ready."}},
                      ChangeCase{"ABreakSkipped",
                                 nullptr,
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     t.ticks(1500);
                                     // Skipping the break starts focus again, which is announced
                                     // just like a fresh start.
                                     m.skipBreak();
                                 },
                                 {"Focusing", "Session complete. Take a break.", "Focusing"}},
                      ChangeCase{"ARunFinishedTooLateWhileTheAppRan",
                                 nullptr,
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     // Asleep: the clock jumps past the run's end and its grace.
                                     t.advance(1500 + 120);
                                     // One tick after the jump: a run found past its end and its
                                     // grace is reported as stopped, not as complete.
                                     t.tick();
                                 },
                                 {"Focusing", "Stopped"}},
                      ChangeCase{"AnotherProgramStartsAndStopsARun",
                                 nullptr,
                                 [](Test& t, AppModel&) {
                                     auto store = t.openStore();
                                     // The model learns of the other program's run only on its
                                     // next tick. A stop made elsewhere then reads as "Ready", not
                                     // "Stopped".
                                     t.elsewhere(*store).startFocus();
                                     t.tick();
                                     t.elsewhere(*store).stop();
                                     t.tick();
                                 },
                                 {"Focusing", "Ready"}},
                      ChangeCase{"AnotherProgramFinishesTheRun",
                                 nullptr,
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     // 10 seconds past the end lies inside the grace. The other
                                     // program finishes the run first, the model announces
                                     // completion once, and the three further ticks add nothing.
                                     t.advance(1500 + 10);
                                     auto store = t.openStore();
                                     t.elsewhere(*store).reconcile();
                                     t.tick();
                                     t.ticks(3);
                                 },
                                 {"Focusing", "Session complete. Take a break."}},
                      ChangeCase{"AStopThatFindsTheRunStoppedElsewhere",
                                 nullptr,
                                 [](Test& t, AppModel& m) {
                                     m.startFocus();
                                     auto store = t.openStore();
                                     t.elsewhere(*store).stop();
                                     // The model's own stop finds the run already stopped, so it
                                     // announces the outcome from elsewhere, "Ready".
                                     m.stop();
                                 },
                                 {"Focusing", "Ready"}},
                      // What the app finds at launch: a run that ended meanwhile is announced as its
                      // notification is, one going on or missed only shows.
                      ChangeCase{"ARunThatEndedBeforeLaunch",
                                 [](Test& t) {
                                     auto store = t.openStore();
                                     // Starting 1530 seconds ago puts the end 30 seconds back,
                                     // still within the grace, so launch reports the completion.
                                     TimerService(*store, [&t] { return t.time.now() - 1530; }).startFocus();
                                 },
                                 [](Test& t, AppModel&) { t.ticks(3); },
                                 {"Session complete. Take a break."}},
                      ChangeCase{"ARunMissedBeforeLaunch",
                                 [](Test& t) {
                                     auto store = t.openStore();
                                     // 1620 = 1500 + 120, the same margin that counts as too late
                                     // in the sleep case, so this run only shows and is not
                                     // announced.
                                     TimerService(*store, [&t] { return t.time.now() - 1620; }).startFocus();
                                 },
                                 [](Test& t, AppModel&) { t.ticks(3); },
                                 {}},
                      ChangeCase{"ARunGoingOnAtLaunch",
                                 [](Test& t) {
                                     auto store = t.openStore();
                                     // Sixty seconds into a 1500-second run, the run is still
                                     // going, so its ticks only count down.
                                     TimerService(*store, [&t] { return t.time.now() - 60; }).startFocus();
                                 },
                                 [](Test& t, AppModel&) { t.ticks(3); },
                                 {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan::testing
