#include "DrevanApp/Platform/Linux/DBusNotifier.h"

#include "DesktopSession.h"
#include "EventLoopWait.h"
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
#include <sys/stat.h>

using drevan::DBusNotifier;
using drevan::NotificationAuthorization;
using drevan::testing::ChildProcess;
using drevan::testing::DesktopSession;
using drevan::testing::runUntil;

namespace {

class FakeServer final {
public:
    explicit FakeServer(bool hold = false) {
        std::vector<std::string> arguments{FAKE_NOTIFICATION_SERVER, "--die-with-parent"};
        if (hold)
            arguments.push_back("--hold");
        process_ = std::make_unique<ChildProcess>(arguments);
        EXPECT_EQ(process_->readLine(), "ready");
    }

    QJsonArray calls() const {
        const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                           "dev.tarnwick.Test.NotificationRecorder", "Calls"));
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }
    void release() const {
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                           "dev.tarnwick.Test.NotificationRecorder", "Release"));
    }

private:
    std::unique_ptr<ChildProcess> process_;
};

const QString identifier = "tarnwick.session.3f2504e0-4f89-11d3-9a0c-0305e82c3301";

TEST(DBusNotifierTest, PostsOneSilentNotificationWithTheAppsHints) {
    FakeServer server;
    DBusNotifier notifier;
    notifier.post({identifier, "Session complete.", "Take a break."});
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 1; }));
    const QJsonObject call = server.calls().at(0).toObject();
    EXPECT_EQ(call["app_name"].toString(), "tarnwick");
    EXPECT_EQ(call["replaces_id"].toInteger(), 0);
    EXPECT_EQ(call["summary"].toString(), "Session complete.");
    EXPECT_EQ(call["body"].toString(), "Take a break.");
    EXPECT_TRUE(call["actions"].toArray().isEmpty());
    EXPECT_EQ(call["expire_timeout"].toInt(), -1);
    const QJsonObject hints = call["hints"].toObject();
    EXPECT_EQ(hints["suppress-sound"], QJsonValue(true));
    EXPECT_EQ(hints["desktop-entry"].toString(), "dev.tarnwick.app.launch");
    EXPECT_EQ(hints["urgency"].toInt(), 1);
    EXPECT_EQ(call["urgency_type"].toString(), "uchar");
    EXPECT_EQ(hints["x-tarnwick-id"].toString(), identifier);
    EXPECT_EQ(hints.size(), 4);
}

TEST(DBusNotifierTest, ReturnsBeforeTheServerAnswersAndAPostWithTheSameIdReplacesTheFirst) {
    FakeServer server(/*hold=*/true);
    DBusNotifier notifier;
    notifier.post({identifier, "Break over.", "Focus session started."});
    // The call is out and unanswered, and the event loop keeps running meanwhile.
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 1; }));
    // A repost while the first is unanswered waits for its id instead of making a second notification.
    notifier.post({identifier, "Break over.", "Start again when you're ready."});
    notifier.post({"tarnwick.session.other", "Session complete.", "Take a break."});
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 2; }));
    server.release();
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 3; }));
    const QJsonArray calls = server.calls();
    EXPECT_EQ(calls.at(1).toObject()["replaces_id"].toInteger(), 0);
    EXPECT_EQ(calls.at(2).toObject()["replaces_id"].toInteger(), 1);
    EXPECT_EQ(calls.at(2).toObject()["body"].toString(), "Start again when you're ready.");
    server.release();
    notifier.post({identifier, "Session complete.", "Take a break."});
    ASSERT_TRUE(runUntil([&] { return server.calls().size() == 4; }));
    EXPECT_EQ(server.calls().at(3).toObject()["replaces_id"].toInteger(), 1);
}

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
    notifier.requestAuthorization([&](bool g) { granted = g; });
    ASSERT_TRUE(runUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    status.reset();
    notifier.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, NotificationAuthorization::authorized);
    EXPECT_TRUE(server.calls().isEmpty());
}

TEST(DBusNotifierTest, AServerTheBusCanStartCountsAsAvailable) {
    std::ofstream(DesktopSession::current()->serviceFolder() + "/org.freedesktop.Notifications.service")
        << "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" << FAKE_NOTIFICATION_SERVER << "\n";
    QDBusConnection::sessionBus().interface()->call("ReloadConfig");
    DBusNotifier notifier;
    std::optional<NotificationAuthorization> status;
    notifier.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, NotificationAuthorization::authorized);
}

TEST(DBusNotifierTest, OpensTheFirstNotificationSettingsProgramOnThePath) {
    const std::string bin = DesktopSession::current()->root() + "/bin";
    const std::string record = DesktopSession::current()->root() + "/opened";
    ::mkdir(bin.c_str(), 0755);
    const std::string oldPath = ::getenv("PATH");
    ::setenv("PATH", bin.c_str(), 1);
    auto fakeProgram = [&](const std::string& name) {
        const std::string file = bin + "/" + name;
        std::ofstream(file) << "#!/bin/sh\necho \"" << name << " $*\" > " << record << "\n";
        ::chmod(file.c_str(), 0755);
    };
    auto opened = [&] {
        QFile file(QString::fromStdString(record));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    DBusNotifier notifier;
    fakeProgram("systemsettings");
    notifier.openSettings();
    EXPECT_TRUE(runUntil([&] { return opened() == "systemsettings kcm_notifications\n"; }))
        << opened().data();
    fakeProgram("gnome-control-center");
    notifier.openSettings();
    EXPECT_TRUE(runUntil([&] { return opened() == "gnome-control-center notifications\n"; }))
        << opened().data();
    ::setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
