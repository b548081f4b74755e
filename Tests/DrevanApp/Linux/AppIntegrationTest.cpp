// The built app on the test's own desktop, with the Linux integrations wired in: what it posts to a
// notification server, and its global shortcut driven through the X server.
#include "DesktopSession.h"
#include "EventLoopWait.h"
#include "Support/ChildProcess.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace drevan;
using drevan::testing::ChildProcess;
using drevan::testing::DesktopSession;
using drevan::testing::runUntil;

namespace {

// A failed call leaves the reply's value as an empty string, which parses to an empty array, so
// callers see zero calls.
QJsonArray notifications() {
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                       "dev.tarnwick.Test.NotificationRecorder", "Calls"));
    return QJsonDocument::fromJson(reply.value().toUtf8()).array();
}

// The app writes this entry once started; its appearance is the sign that a launch is far enough
// along.
QString launcherEntry() {
    return QString::fromStdString(DesktopSession::current()->dataHome()) +
           "/applications/dev.tarnwick.app.launch.desktop";
}

// The app, started as a user starts it, on this test's desktop; ended with SIGTERM.
class App final {
public:
    App() {
        // The entry is removed first, so the wait below sees this launch's entry, not one left by
        // an earlier App.
        QFile::remove(launcherEntry());
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{DREVAN_APP_BINARY});
        // The launcher entry is written right after the first refresh of the launch.
        EXPECT_TRUE(runUntil([] { return QFile::exists(launcherEntry()); }, 30000));
    }
    ~App() {
        // wait blocks until the app has exited, so a following App or store opening doesn't
        // overlap it.
        process_->kill(SIGTERM);
        process_->wait();
    }

private:
    std::unique_ptr<ChildProcess> process_;
};

class AppIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The fake server answers on org.freedesktop.Notifications and records each call. The test
        // waits for its "ready" line before going on, and --die-with-parent ties its life to the
        // test's.
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{FAKE_NOTIFICATION_SERVER, "--die-with-parent"});
        ASSERT_EQ(server_->readLine(), "ready");
    }
    std::unique_ptr<ChildProcess> server_;
};

TEST_F(AppIntegrationTest, ARunThatEndedWhileTheAppWasClosedIsAnnouncedOnceWithOneNotification) {
    {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        // The clock reads 1520 s behind, so the run began that long ago. The store closes at the
        // end of the block, before any app is running.
        TimerService timer(store, [] { return systemNow() - 1520; });
        timer.startFocus();
    }
    std::string sessionID;
    {
        App app;
        // The app announces the run on its own start; the test opens the store only after, to
        // learn the session's ID.
        ASSERT_TRUE(runUntil([] { return notifications().size() >= 1; }, 15000));
        SQLiteStore store(SQLiteAccessMode::readWrite);
        const auto sessions = store.allSessions();
        ASSERT_EQ(sessions.size(), 1u);
        // The hint carries the session ID in lower case, so the expectation lowercases it too.
        sessionID = sessions.front().id.lowercased();
    }
    const QJsonArray calls = notifications();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.at(0).toObject();
    EXPECT_EQ(call["summary"].toString(), "Session complete.");
    EXPECT_EQ(call["body"].toString(), "Take a break.");
    EXPECT_EQ(call["hints"].toObject()["suppress-sound"], QJsonValue(true));
    EXPECT_EQ(call["hints"].toObject()["x-tarnwick-id"].toString(),
              QString::fromStdString("tarnwick.session." + sessionID));
    {
        // A later start finds nothing new to announce: past its first refresh and a few ticks, still one.
        App again;
        // runUntil returning false means three seconds passed with no second call recorded.
        EXPECT_FALSE(runUntil([] { return notifications().size() > 1; }, 3000));
    }
    EXPECT_EQ(notifications().size(), 1);
}

// A focus run started 25 minutes and 20 seconds ago: it ended 20 s ago, within the grace in which the app
// still counts it as completed.
void focusEndedWhileClosed(SQLiteStore& store) {
    // The temporary service only writes the started run to the store and is gone before the app
    // starts.
    TimerService(store, [] { return systemNow() - 1520; }).startFocus();
}

// A focus run that ended in time, and the five-minute break after it, which ended 20 s ago.
void breakEndedWhileClosed(SQLiteStore& store) {
    const Instant start = systemNow() - 1500 - 1 - 300 - 20;
    Instant now = start;
    // The clock is a captured local, so the test moves time by assigning to now.
    TimerService timer(store, [&now] { return now; });
    timer.startFocus();
    // One second past the focus end, reconcile completes the focus run. The test's expectations
    // take the break as having started then, ending 20 s before the real now.
    now = start + 1500 + 1;
    ASSERT_EQ(timer.reconcile().outcome, TransitionOutcome::completed);
}

// What the app finds when it starts, and the one notification that announces it.
struct EndedWhileClosed final {
    const char* name;
    std::function<void(SQLiteStore&)> seed;
    const char* title;
    const char* body;
};

// gtest prints a scenario by its name in failure messages instead of dumping its bytes.
void PrintTo(const EndedWhileClosed& scenario, std::ostream* out) {
    *out << scenario.name;
}

class AnnouncedOnStartTest : public AppIntegrationTest,
                             public ::testing::WithParamInterface<EndedWhileClosed> {};

TEST_P(AnnouncedOnStartTest, TheLastRunIsAnnouncedOnceWithItsTexts) {
    {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        GetParam().seed(store);
        // An ASSERT inside seed only returns from seed, so a fatal failure there has to stop the
        // test here.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    {
        App app;
        ASSERT_TRUE(runUntil([] { return notifications().size() >= 1; }, 15000));
    }
    // The run announced is the one that ended last; a focus run before its break is not announced again.
    SQLiteStore store(SQLiteAccessMode::readWrite);
    // This picks the completed session with the latest end. With a seeded break, that is the
    // break, not the focus run before it.
    std::optional<SessionRecord> last;
    for (const SessionRecord& session : store.allSessions())
        if (session.status == SessionStatus::completed && (!last || session.endedAt > last->endedAt))
            last = session;
    ASSERT_TRUE(last.has_value());
    const QJsonArray calls = notifications();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.at(0).toObject();
    EXPECT_EQ(call["app_name"].toString(), "tarnwick");
    EXPECT_EQ(call["replaces_id"].toInteger(), 0);
    EXPECT_EQ(call["summary"].toString(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(call["body"].toString(), QString::fromUtf8(GetParam().body));
    EXPECT_TRUE(call["actions"].toArray().isEmpty());
    EXPECT_EQ(call["expire_timeout"].toInt(), -1);
    const QJsonObject hints = call["hints"].toObject();
    EXPECT_EQ(hints["suppress-sound"], QJsonValue(true));
    EXPECT_EQ(hints["desktop-entry"].toString(), "dev.tarnwick.app.launch");
    EXPECT_EQ(hints["urgency"].toInt(), 1);
    EXPECT_EQ(hints["x-tarnwick-id"].toString(),
              QString::fromStdString("tarnwick.session." + last->id.lowercased()));
}

// Each instantiation is named after its scenario's name field.
INSTANTIATE_TEST_SUITE_P(
    Runs, AnnouncedOnStartTest,
    ::testing::Values(EndedWhileClosed{"FocusThatMetTheDailyGoal",
                                       [](SQLiteStore& store) {
                                           // The goal is stored before the run is seeded, so the
                                           // run the app finds is completed after the goal was
                                           // set.
                                           store.setDailyGoal(true, 1, true, systemNow() - 2000,
                                                              TimeZone::current());
                                           focusEndedWhileClosed(store);
                                       },
                                       "Congrats on completing your daily goal!", "Enjoy your break."},
                      EndedWhileClosed{"BreakFollowedByFocus", breakEndedWhileClosed, "Break over.",
                                       "Focus session started."},
                      EndedWhileClosed{"BreakWithStopAfterBreak",
                                       [](SQLiteStore& store) {
                                           // stopAfterBreak is saved through a TimerService before
                                           // the runs are seeded, so the break the app finds was
                                           // taken under that setting.
                                           TimerSettings settings = store.settings();
                                           settings.stopAfterBreak = true;
                                           TimerService(store).updateSettings(settings);
                                           breakEndedWhileClosed(store);
                                       },
                                       "Break over.", "Start again when you're ready."}),
    [](const ::testing::TestParamInfo<EndedWhileClosed>& info) { return std::string(info.param.name); });

// This fails the test if xdotool takes more than ten seconds or exits with a nonzero code. Being a
// void helper, its ASSERTs only end the helper.
void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0);
}

// A fresh store and service on each call let every poll see what the app has written since.
TimerStatus timerNow() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return TimerService(store).status(false);
}

TEST_F(AppIntegrationTest, TheGlobalShortcutStartsFocusOnReleaseAndThenStopsIt) {
    App app;
    xdotool({"keydown", "alt+super+f"});
    // With the keys still down, a second passes and the timer hasn't started: the shortcut acts on
    // release, not on press.
    EXPECT_FALSE(runUntil([] { return timerNow().isRunning(); }, 1000));
    xdotool({"keyup", "f"});
    xdotool({"keyup", "alt+super"});
    ASSERT_TRUE(runUntil([] { return timerNow().isRunning(); }));
    EXPECT_EQ(timerNow().phase, TimerPhase::focus);
    // A full press and release stops the running focus run. Stopped early, it is stored as
    // cancelled.
    xdotool({"key", "alt+super+f"});
    ASSERT_TRUE(runUntil([] { return !timerNow().isRunning(); }));
    SQLiteStore store(SQLiteAccessMode::readWrite);
    const auto sessions = store.allSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front().status, SessionStatus::cancelled);
}

} // namespace
