// The built app on the test's own desktop with the desktop's real notification server (Debian's
// xfce4-notifyd) instead of a fake: a run that ended while the app was closed reaches that server, which
// shows it on the display and writes it to its own log.
#include "BusMonitor.h"
#include "DesktopSession.h"
#include "EventLoopWait.h"
#include "Support/ChildProcess.h"

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>

using namespace drevan;
using drevan::testing::BusMonitor;
using drevan::testing::ChildProcess;
using drevan::testing::DesktopSession;
using drevan::testing::runUntil;

namespace {

const char* const notifyd = XFCE4_NOTIFYD;
const char* const xfconfd = XFCONFD;

QString cacheHome() {
    return QString::fromStdString(DesktopSession::current()->cacheHome());
}

// The server's own record of what it was sent: one group per notification, with its texts.
QString serverLog() {
    QFile log(cacheHome() + QStringLiteral("/xfce4/notifyd/log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The server keeps a log only when its settings say so (log on, every notification, every app); its settings
// daemon is started by the bus on first use and reads them from the test's config folder.
void prepareServerSettings() {
    DesktopSession& desktop = *DesktopSession::current();
    const std::string channels = desktop.configHome() + "/xfce4/xfconf/xfce-perchannel-xml";
    QDir().mkpath(QString::fromStdString(channels));
    std::ofstream(channels + "/xfce4-notifyd.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<channel name=\"xfce4-notifyd\" version=\"1.0\">\n"
           "  <property name=\"notification-log\" type=\"bool\" value=\"true\"/>\n"
           "  <property name=\"log-level\" type=\"uint\" value=\"1\"/>\n"
           "  <property name=\"log-level-apps\" type=\"uint\" value=\"0\"/>\n"
           "</channel>\n";
    std::ofstream(desktop.serviceFolder() + "/org.xfce.Xfconf.service")
        << "[D-BUS Service]\nName=org.xfce.Xfconf\nExec=" << xfconfd << "\n";
    // The bus notices a new service file on its own, but later than the server may ask for the settings:
    // without them it runs with its defaults, which keep no log.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
}

bool serverOwnsItsName() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications"));
}

// The icon argument (the third) of each Notify call in what dbus-monitor printed, as it prints it.
QStringList notifiedIcons(const QByteArray& monitored) {
    QStringList icons;
    const QList<QByteArray> lines = monitored.split('\n');
    for (qsizetype n = 0; n + 3 < lines.size(); ++n)
        if (lines[n].endsWith("member=Notify"))
            icons << QString::fromUtf8(lines[n + 3].trimmed());
    return icons;
}

// Windows of the notification server mapped on the display.
QStringList shownNotifications() {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--class"), QStringLiteral("xfce4-notifyd")});
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(RealNotificationServerTest, ARunThatEndedWhileTheAppWasClosedReachesXfceNotifyd) {
    prepareServerSettings();
    ChildProcess server({notifyd});
    ASSERT_TRUE(runUntil(serverOwnsItsName, 20000)) << "xfce4-notifyd did not take its bus name";
    ASSERT_TRUE(shownNotifications().isEmpty());
    {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        // Started 25 minutes and 20 seconds ago: it ended 20 s ago, in time to count as completed.
        TimerService(store, [] { return systemNow() - 1520; }).startFocus();
    }

    BusMonitor notifyCalls(QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',"
                                          "member='Notify'"));
    ASSERT_TRUE(runUntil([&] { return notifyCalls.ready(); })) << "dbus-monitor did not start";
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ChildProcess app({DREVAN_APP_BINARY});
    ASSERT_TRUE(runUntil([] { return serverLog().contains(QStringLiteral("summary=")); }, 30000));
    const QString log = serverLog();
    // The server names the sender by its launcher entry and shows the app's icon beside the texts.
    EXPECT_TRUE(log.contains(QStringLiteral("app_name=dev.tarnwick.app.launch\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("app_icon=dev.tarnwick.app\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("summary=Session complete.\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("body=Take a break.\n"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("summary=")), 1) << log.toStdString();
    // The server got the icon's name with the notification, and not only the launcher entry that names it:
    // servers that do not read the entry (lxqt-notificationd, mako) show the icon from there.
    EXPECT_TRUE(runUntil([&] { return !notifiedIcons(notifyCalls.output()).isEmpty(); }));
    EXPECT_EQ(notifiedIcons(notifyCalls.output()).join(QLatin1Char('\n')).toStdString(),
              "string \"dev.tarnwick.app\"")
        << notifyCalls.output().toStdString();
    // And it put the notification on the screen.
    EXPECT_TRUE(runUntil([] { return !shownNotifications().isEmpty(); }, 10000));
    app.kill(SIGTERM);
    app.wait();
}

} // namespace
