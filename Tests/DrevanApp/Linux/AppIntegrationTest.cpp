// The built app on the test's own desktop, with the Linux integrations wired in: what it posts to a
// notification server, and its global shortcut driven through the X server.
#include "DesktopSession.h"
#include "EventLoopWait.h"
#include "Support/ChildProcess.h"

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
#include <memory>

using namespace drevan;
using drevan::testing::ChildProcess;
using drevan::testing::DesktopSession;
using drevan::testing::runUntil;

namespace {

QJsonArray notifications() {
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                       "dev.tarnwick.Test.NotificationRecorder", "Calls"));
    return QJsonDocument::fromJson(reply.value().toUtf8()).array();
}

QString launcherEntry() {
    return QString::fromStdString(DesktopSession::current()->dataHome()) +
           "/applications/dev.tarnwick.app.launch.desktop";
}

// The app, started as a user starts it, on this test's desktop; ended with SIGTERM.
class App final {
public:
    App() {
        QFile::remove(launcherEntry());
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{DREVAN_APP_BINARY});
        // The launcher entry is written right after the first refresh of the launch.
        EXPECT_TRUE(runUntil([] { return QFile::exists(launcherEntry()); }, 30000));
    }
    ~App() {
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
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{FAKE_NOTIFICATION_SERVER, "--die-with-parent"});
        ASSERT_EQ(server_->readLine(), "ready");
    }
    std::unique_ptr<ChildProcess> server_;
};

TEST_F(AppIntegrationTest, ARunThatEndedWhileTheAppWasClosedIsAnnouncedOnceWithOneNotification) {
    {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        TimerService timer(store, [] { return systemNow() - 1520; });
        timer.startFocus();
    }
    std::string sessionID;
    {
        App app;
        ASSERT_TRUE(runUntil([] { return notifications().size() >= 1; }, 15000));
        SQLiteStore store(SQLiteAccessMode::readWrite);
        const auto sessions = store.allSessions();
        ASSERT_EQ(sessions.size(), 1u);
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
        EXPECT_FALSE(runUntil([] { return notifications().size() > 1; }, 3000));
    }
    EXPECT_EQ(notifications().size(), 1);
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0);
}

TimerStatus timerNow() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return TimerService(store).status(false);
}

TEST_F(AppIntegrationTest, TheGlobalShortcutStartsFocusOnReleaseAndThenStopsIt) {
    App app;
    xdotool({"keydown", "alt+super+f"});
    EXPECT_FALSE(runUntil([] { return timerNow().isRunning(); }, 1000));
    xdotool({"keyup", "f"});
    xdotool({"keyup", "alt+super"});
    ASSERT_TRUE(runUntil([] { return timerNow().isRunning(); }));
    EXPECT_EQ(timerNow().phase, TimerPhase::focus);
    xdotool({"key", "alt+super+f"});
    ASSERT_TRUE(runUntil([] { return !timerNow().isRunning(); }));
    SQLiteStore store(SQLiteAccessMode::readWrite);
    const auto sessions = store.allSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front().status, SessionStatus::cancelled);
}

} // namespace
