// The built DrevanApp on the test's own desktop (Xvfb, private session bus) with a fake tray host.

#include "FakeStatusNotifierWatcher.h"
#include "Linux/DesktopSession.h"
#include "Linux/EventLoopWait.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace drevan {
namespace {

using testing::DesktopSession;
using testing::FakeStatusNotifierWatcher;
using testing::runUntil;

QString run(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Every mapped window called "tarnwick", with its geometry.
std::vector<QRect> visibleWindows() {
    std::vector<QRect> windows;
    for (const QString& id : run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"), QStringLiteral("^tarnwick$")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString shell = run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        int x = 0, y = 0, w = 0, h = 0;
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const auto value = [&line] { return line.section(QLatin1Char('='), 1).toInt(); };
            if (line.startsWith(QLatin1String("X=")))
                x = value();
            else if (line.startsWith(QLatin1String("Y=")))
                y = value();
            else if (line.startsWith(QLatin1String("WIDTH=")))
                w = value();
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                h = value();
        }
        windows.emplace_back(x, y, w, h);
    }
    return windows;
}

std::optional<QRect> windowOfWidth(int width) {
    for (const QRect& window : visibleWindows())
        if (window.width() == width)
            return window;
    return std::nullopt;
}

class DrevanAppDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(watcher.publish());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(DesktopSession::current()->root()));
    }
    void TearDown() override {
        for (auto& process : apps)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
    }

    QProcess& launch() {
        apps.push_back(std::make_unique<QProcess>());
        QProcess& process = *apps.back();
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(DREVAN_APP_BINARY), {});
        process.waitForStarted(10000);
        return process;
    }

    QVariant itemProperty(const char* name) {
        const auto& item = watcher.items.front();
        QDBusMessage get = QDBusMessage::createMethodCall(item.service, item.path,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
        const QDBusMessage reply = watcher.bus().call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }

    QString toolTipTitle() {
        const QVariant value = itemProperty("ToolTip");
        if (!value.canConvert<QDBusArgument>())
            return {};
        const QDBusArgument argument = qvariant_cast<QDBusArgument>(value);
        QString iconName, title, text;
        argument.beginStructure();
        argument >> iconName;
        argument.beginArray();
        while (!argument.atEnd()) {
            argument.beginStructure();
            int w = 0, h = 0;
            QByteArray bytes;
            argument >> w >> h >> bytes;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> text;
        argument.endStructure();
        return title;
    }

    FakeStatusNotifierWatcher watcher;
    QProcessEnvironment environment;
    std::vector<std::unique_ptr<QProcess>> apps;
};

TEST_F(DrevanAppDesktopTest, TrayItemPanelSecondLaunchAndSignal) {
    QProcess& app = launch();
    ASSERT_TRUE(runUntil([&] { return !watcher.items.empty(); }, 20000)) << "the tray item never registered";
    // A first launch opens the first-run window.
    ASSERT_TRUE(runUntil([] { return windowOfWidth(540).has_value(); }, 10000));
    EXPECT_EQ(toolTipTitle(), QStringLiteral("tarnwick"));

    // Activate opens the 340-wide panel under the pointer (the desktop gives no icon geometry here).
    run({QStringLiteral("mousemove"), QStringLiteral("320"), QStringLiteral("10")});
    const auto& item = watcher.items.front();
    QDBusMessage activate = QDBusMessage::createMethodCall(
        item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 320 << 10;
    watcher.bus().call(activate, QDBus::Block, 5000);
    std::optional<QRect> panel;
    ASSERT_TRUE(runUntil([&] { return (panel = windowOfWidth(340)).has_value(); }, 10000));
    EXPECT_EQ(panel->top(), 15);
    EXPECT_LE(std::abs(panel->center().x() - 320), 2);

    // The tooltip follows a run that another program starts in the shared database.
    {
        SQLiteStore store((DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3"),
                          SQLiteAccessMode::readWrite);
        TimerService timer(store);
        timer.startFocus();
    }
    ASSERT_TRUE(runUntil([&] { return toolTipTitle().startsWith(QStringLiteral("tarnwick, ")); }, 10000));
    EXPECT_TRUE(toolTipTitle().endsWith(QStringLiteral(" remaining")));

    // A second launch hands over to the first and ends; the first shows its window again.
    run({QStringLiteral("key"), QStringLiteral("Escape")});
    QProcess& second = launch();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(app.state(), QProcess::Running);

    // SIGTERM always ends the app.
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(runUntil([&] { return app.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace
} // namespace drevan
