/*
 * Tests the D-Bus notifier against a fake notification server run as a child process, reading back
 * the calls it got through the server's recorder object. It checks the exact arguments and hints
 * of a post. It checks that posts don't block while the server holds its replies, and that a
 * repost with a known identifier replaces the server's earlier notification. It also checks how
 * authorization follows whether a server is running or can be started by the bus, and which
 * settings program PATH and XDG_CURRENT_DESKTOP pick.
 */
#include "DrevanApp/Platform/Linux/DBusNotifier.h"

#include "DesktopSession.h"
#include "EventLoopWait.h"
#include "KeptVariable.h"
#include "Support/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using drevan::DBusNotifier;
using drevan::NotificationAuthorization;
using drevan::notificationSettingsProgram;
using drevan::testing::ChildProcess;
using drevan::testing::DesktopSession;
using drevan::testing::KeptVariable;
using drevan::testing::runUntil;

namespace {

class FakeServer final {
public:
    // With hold, the server keeps its replies until Release. The constructor waits for "ready" so
    // later calls reach it, but only as an EXPECT, so the test goes on if it fails.
    explicit FakeServer(bool hold = false) {
        std::vector<std::string> arguments{FAKE_NOTIFICATION_SERVER, "--die-with-parent"};
        if (hold)
            arguments.push_back("--hold");
        process_ = std::make_unique<ChildProcess>(arguments);
        EXPECT_EQ(process_->readLine(), "ready");
    }

    // A failed call gives an empty reply value, which parses to an empty array.
    QJsonArray calls() const {
        const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                           "dev.tarnwick.Test.NotificationRecorder", "Calls"));
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }
    // The server answers the calls it has held back, so their replies reach the notifier.
    void release() const {
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                           "dev.tarnwick.Test.NotificationRecorder", "Release"));
    }

private:
    std::unique_ptr<ChildProcess> process_;
};

// A fixed identifier, so the test can tell a repost for the same session from a post for another.
const QString identifier = "tarnwick.session.3f2504e0-4f89-11d3-9a0c-0305e82c3301";

TEST(DBusNotifierTest, PostsOneSilentNotificationWithTheAppsHints) {
    FakeServer server;
    DBusNotifier notifier;
    notifier.post({identifier, "Session complete.", "Take a break."});
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 1; }));
    const QJsonObject call = server.calls().at(0).toObject();
    EXPECT_EQ(call["app_name"].toString(), "tarnwick");
    // The icon the app installs and its launcher entry names, so servers show whose the notification is.
    EXPECT_EQ(call["app_icon"].toString(), "dev.tarnwick.app");
    EXPECT_EQ(call["replaces_id"].toInteger(), 0);
    EXPECT_EQ(call["summary"].toString(), "Session complete.");
    EXPECT_EQ(call["body"].toString(), "Take a break.");
    EXPECT_TRUE(call["actions"].toArray().isEmpty());
    EXPECT_EQ(call["expire_timeout"].toInt(), -1);
    const QJsonObject hints = call["hints"].toObject();
    EXPECT_EQ(hints["suppress-sound"], QJsonValue(true));
    EXPECT_EQ(hints["desktop-entry"].toString(), "dev.tarnwick.app.launch");
    EXPECT_EQ(hints["urgency"].toInt(), 1);
    // The recorder notes the D-Bus type of the urgency value, and the notifier must send it as a
    // single byte.
    EXPECT_EQ(call["urgency_type"].toString(), "uchar");
    EXPECT_EQ(hints["x-tarnwick-id"].toString(), identifier);
    // Exactly four hints are sent, none beyond those checked above.
    EXPECT_EQ(hints.size(), 4);
}

TEST(DBusNotifierTest, ReturnsBeforeTheServerAnswersAndAPostWithTheSameIdReplacesTheFirst) {
    // With replies held, post must send without waiting for an answer, or this test would stall
    // here.
    FakeServer server(/*hold=*/true);
    DBusNotifier notifier;
    notifier.post({identifier, "Break over.", "Focus session started."});
    // The call is out and unanswered, and the event loop keeps running meanwhile.
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 1; }));
    // A repost while the first is unanswered waits for its id instead of making a second notification.
    notifier.post({identifier, "Break over.", "Start again when you're ready."});
    // A different identifier isn't held up by the first one's pending reply, so it goes out as the
    // second call with replaces_id 0.
    notifier.post({"tarnwick.session.other", "Session complete.", "Take a break."});
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 2; }));
    // When the first reply arrives, with server id 1, the waiting repost goes out as the third
    // call. It replaces id 1 and carries only its newer body.
    server.release();
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 3; }));
    const QJsonArray calls = server.calls();
    EXPECT_EQ(calls.at(1).toObject()["replaces_id"].toInteger(), 0);
    EXPECT_EQ(calls.at(2).toObject()["replaces_id"].toInteger(), 1);
    EXPECT_EQ(calls.at(2).toObject()["body"].toString(), "Start again when you're ready.");
    server.release();
    // The id is kept after the reply, so a later post for the same identifier still replaces 1.
    notifier.post({identifier, "Session complete.", "Take a break."});
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 4; }));
    EXPECT_EQ(server.calls().at(3).toObject()["replaces_id"].toInteger(), 1);
}

// With no server on the bus, the post is dropped. The status callback runs later from the event
// loop, not inside the call, and reports denied.
TEST(DBusNotifierTest, WithoutAServerPostsAreDroppedAndNotificationsAreUnavailable) {
    DBusNotifier notifier;
    notifier.post({identifier, "Session complete.", "Take a break."});
    std::optional<NotificationAuthorization> status;
    notifier.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    EXPECT_FALSE(status.has_value());
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, NotificationAuthorization::denied);

    // Asking for permission checks again.
    FakeServer server;
    std::optional<bool> granted;
    // requestAuthorization checks again, finds the server started since, and reports granted.
    notifier.requestAuthorization([&](bool g) { granted = g; });
    ASSERT_TRUE(runUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    status.reset();
    notifier.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, NotificationAuthorization::authorized);
    // Asking for and checking authorization post nothing to the server.
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST(DBusNotifierTest, AServerTheBusCanStartCountsAsAvailable) {
    // A service file naming the fake server, with ReloadConfig making the bus read it, makes the
    // name activatable though nothing owns it yet; that alone counts as authorized.
    std::ofstream(DesktopSession::current()->serviceFolder() + "/org.freedesktop.Notifications.service")
        << "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" << FAKE_NOTIFICATION_SERVER << "\n";
    QDBusConnection::sessionBus().interface()->call("ReloadConfig");
    DBusNotifier notifier;
    std::optional<NotificationAuthorization> status;
    notifier.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, NotificationAuthorization::authorized);
}

struct SettingsCase {
    const char* name;
    const char* desktop; // XDG_CURRENT_DESKTOP; null: not set
    // The program names to create in the case's folder; a leading '-' makes the file without
    // execute permission.
    std::vector<std::string> installed;
    const char* opened; // the command line the fake program records; empty: nothing can open
};

// Each case with its own programs alone on the PATH and its desktop named; the environment as it was after.
void expectSettingsOpened(const std::vector<SettingsCase>& cases) {
    // Both variables are put back when these go out of scope, as the last test checks.
    const KeptVariable path("PATH");
    const KeptVariable desktop("XDG_CURRENT_DESKTOP");
    // Numbered across calls, so no case finds another's programs or record.
    static int n = 0;
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder on PATH and its own record file, both numbered by n.
        const std::string bin = DesktopSession::current()->root() + "/bin" + std::to_string(++n);
        const std::string record = DesktopSession::current()->root() + "/opened" + std::to_string(n);
        ::mkdir(bin.c_str(), 0755);
        for (std::string name : c.installed) {
            // A dash prefix marks the file as not runnable and is stripped from its name.
            const bool runnable = name.front() != '-';
            if (!runnable)
                name.erase(0, 1);
            const std::string file = bin + "/" + name;
            // Each fake program overwrites the record with its name and arguments. With no
            // arguments a trailing space stays, as in "xfce4-notifyd-config ", and with some it
            // reads "systemsettings kcm_notifications".
            std::ofstream(file) << "#!/bin/sh\necho \"" << name << " $*\" > " << record << "\n";
            ::chmod(file.c_str(), runnable ? 0755 : 0644);
        }
        // Reads empty while no program has written the record.
        auto opened = [&] {
            QFile file(QString::fromStdString(record));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        ::setenv("PATH", bin.c_str(), 1);
        if (c.desktop)
            ::setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        else
            ::unsetenv("XDG_CURRENT_DESKTOP");
        DBusNotifier notifier;
        // An empty opened string means the case expects no program able to open settings.
        const bool expectOpen = *c.opened != '\0';
        EXPECT_EQ(notifier.canOpenSettings(), expectOpen);
        // openSettings is called even when nothing should open: it must run nothing and write no
        // record.
        notifier.openSettings();
        if (expectOpen) {
            // The echo line in each fake program ends the record with a newline, hence the added
            // "\n".
            EXPECT_TRUE(runUntil([&] { return opened() == QByteArray(c.opened) + "\n"; })) << opened().data();
        } else {
            // With nothing to open, no settings program is reported either.
            EXPECT_FALSE(notificationSettingsProgram().has_value());
            EXPECT_TRUE(opened().isEmpty());
        }
    }
}

TEST(DBusNotifierTest, OpensTheRunningDesktopsNotificationSettingsElseTheFirstOnThePath) {
    // With no desktop named, the first installed in the order GNOME, KDE, Xfce, LXQt, MATE wins,
    // whatever the install order. A named desktop's own program wins first. Names are split on
    // ':', matched in any case and tried in the listed order. When none matches an installed
    // program, the same fixed order applies, as for Cinnamon or an empty name.
    expectSettingsOpened({
        {"GNOME", nullptr, {"gnome-control-center"}, "gnome-control-center notifications"},
        {"KDE Plasma", nullptr, {"systemsettings"}, "systemsettings kcm_notifications"},
        {"Xfce", nullptr, {"xfce4-notifyd-config"}, "xfce4-notifyd-config "},
        {"LXQt", nullptr, {"lxqt-config-notificationd"}, "lxqt-config-notificationd "},
        {"MATE", nullptr, {"mate-notification-properties"}, "mate-notification-properties "},
        {"GNOME before KDE",
         nullptr,
         {"systemsettings", "gnome-control-center"},
         "gnome-control-center notifications"},
        {"KDE before the rest",
         nullptr,
         {"mate-notification-properties", "xfce4-notifyd-config", "systemsettings"},
         "systemsettings kcm_notifications"},
        {"Xfce before LXQt and MATE",
         nullptr,
         {"mate-notification-properties", "lxqt-config-notificationd", "xfce4-notifyd-config"},
         "xfce4-notifyd-config "},
        {"LXQt before MATE",
         nullptr,
         {"mate-notification-properties", "lxqt-config-notificationd"},
         "lxqt-config-notificationd "},
        {"none", nullptr, {}, ""},
        // A file of the right name that cannot be run is not installed.
        {"not executable", nullptr, {"-xfce4-notifyd-config"}, ""},
        // The running desktop's own settings, whatever else is installed.
        {"on LXQt with Xfce's also installed",
         "LXQt",
         {"xfce4-notifyd-config", "lxqt-config-notificationd"},
         "lxqt-config-notificationd "},
        {"on MATE with every other installed",
         "MATE",
         {"gnome-control-center", "systemsettings", "xfce4-notifyd-config", "lxqt-config-notificationd",
          "mate-notification-properties"},
         "mate-notification-properties "},
        {"on Xfce with GNOME's also installed",
         "XFCE",
         {"gnome-control-center", "xfce4-notifyd-config"},
         "xfce4-notifyd-config "},
        {"on KDE with GNOME's also installed",
         "KDE",
         {"gnome-control-center", "systemsettings"},
         "systemsettings kcm_notifications"},
        {"on Ubuntu's GNOME, a name derived from GNOME's",
         "ubuntu:GNOME",
         {"systemsettings", "gnome-control-center"},
         "gnome-control-center notifications"},
        {"names in any case",
         "lxqt",
         {"xfce4-notifyd-config", "lxqt-config-notificationd"},
         "lxqt-config-notificationd "},
        {"several names, the first listed first",
         "LXQt:XFCE",
         {"xfce4-notifyd-config", "lxqt-config-notificationd"},
         "lxqt-config-notificationd "},
        {"several names, the next listed when the first has none installed",
         "MATE:XFCE",
         {"systemsettings", "xfce4-notifyd-config"},
         "xfce4-notifyd-config "},
        // A desktop with no program of its own, or whose program is missing: the first installed.
        {"on Cinnamon",
         "X-Cinnamon",
         {"mate-notification-properties", "xfce4-notifyd-config"},
         "xfce4-notifyd-config "},
        {"on LXQt without its own",
         "LXQt",
         {"mate-notification-properties", "systemsettings"},
         "systemsettings kcm_notifications"},
        {"on LXQt with none", "LXQt", {}, ""},
        {"an empty name", ":", {"mate-notification-properties"}, "mate-notification-properties "},
    });
}

// A desktop named for a case is the case's alone: the session's own name is there again after the cases.
TEST(DBusNotifierTest, TheSessionsDesktopNameIsAsItWasAfterTheCases) {
    // This also restores the session's own value once the test ends.
    const KeptVariable session("XDG_CURRENT_DESKTOP");
    ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    // The "unnamed" case unsets the variable, and the LXQt case sets its own name. The expectation
    // afterwards shows expectSettingsOpened put XFCE back.
    expectSettingsOpened({{"unnamed", nullptr, {"xfce4-notifyd-config"}, "xfce4-notifyd-config "},
                          {"LXQt", "LXQt", {"lxqt-config-notificationd"}, "lxqt-config-notificationd "}});
    EXPECT_STREQ(::getenv("XDG_CURRENT_DESKTOP"), "XFCE");
}

} // namespace
