// The built DrevanApp on the test's own desktop (Xvfb, private session bus) with a fake tray host.

#include "DesktopApp.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace drevan {
namespace {

using testing::DesktopSession;
using testing::mainWindow;
using testing::runUntil;
using testing::windowOfWidth;

QString run(const QStringList& arguments) {
    return testing::xdotool(arguments);
}

class DrevanAppDesktopTest : public testing::DesktopAppTest {
protected:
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

    // While the panel shows, the item offers the host no tooltip: neither its tooltip nor its title, which
    // hosts show in its place.
    ASSERT_TRUE(runUntil([&] { return toolTipTitle().isEmpty(); }, 10000));
    EXPECT_EQ(itemProperty("Title").toString(), QString());

    // A run that another program starts in the shared database meanwhile is in the tooltip offered again
    // once the panel closed.
    {
        SQLiteStore store((DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3"),
                          SQLiteAccessMode::readWrite);
        TimerService timer(store);
        timer.startFocus();
    }
    run({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([&] { return toolTipTitle().startsWith(QStringLiteral("tarnwick, ")); }, 10000));
    EXPECT_TRUE(toolTipTitle().endsWith(QStringLiteral(" remaining")));
    EXPECT_EQ(itemProperty("Title").toString(), QStringLiteral("tarnwick"));

    // A second launch hands over to the first and ends; the first shows its window again.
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

TEST_F(DrevanAppDesktopTest, ASecondLaunchShowsTheClosedMainWindowAgain) {
    testing::markOnboardingDone();
    QProcess& app = launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    std::optional<testing::DesktopWindow> first;
    ASSERT_TRUE(runUntil([&] { return (first = mainWindow()).has_value(); }, 20000));
    // Closed as with the window's close button, the app stays in the tray.
    testing::closeWindow(first->id);
    ASSERT_TRUE(runUntil([&] { return !mainWindow().has_value(); }));
    EXPECT_EQ(app.state(), QProcess::Running);

    QProcess& second = launch();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    std::optional<testing::DesktopWindow> again;
    ASSERT_TRUE(runUntil([&] { return (again = mainWindow()).has_value(); }, 10000));
    // A new window, centred on the 1280x800 screen.
    EXPECT_NE(again->id, first->id);
    EXPECT_LE((again->geometry.center() - QPoint(640, 400)).manhattanLength(), 2);
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The item as a status-notifier host reads it: the themed glyph while idle, the countdown as its label and
// the minutes as its pixmaps while a run goes.
TEST_F(DrevanAppDesktopTest, TheItemPublishesTheGlyphThenTheCountdownLabel) {
    launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    // Idle to begin with, whatever ran before in this desktop's database.
    {
        SQLiteStore store((DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3"),
                          SQLiteAccessMode::readWrite);
        TimerService timer(store);
        if (timer.status(false).state != TimerRunState::idle)
            timer.stop();
    }
    ASSERT_TRUE(runUntil([&] { return itemProperty("XAyatanaLabel").toString().isEmpty(); }));
    EXPECT_EQ(itemProperty("IconName").toString(), QStringLiteral("dev.tarnwick.app-symbolic"));
    EXPECT_EQ(itemProperty("XAyatanaLabel").toString(), QString());
    // Installed beside the app icon, where hosts that tint symbolic icons find it.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(DesktopSession::current()->dataHome()) +
                              QStringLiteral("/icons/hicolor/symbolic/apps/dev.tarnwick.app-symbolic.svg")));

    {
        SQLiteStore store((DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3"),
                          SQLiteAccessMode::readWrite);
        TimerService(store).startFocus();
    }
    const QRegularExpression countdown(QStringLiteral("^\\d\\d:\\d\\d$"));
    ASSERT_TRUE(
        runUntil([&] { return countdown.match(itemProperty("XAyatanaLabel").toString()).hasMatch(); }));
    EXPECT_EQ(itemProperty("XAyatanaLabelGuide").toString(), QStringLiteral("00:00"));
    // No icon name while counting, so that hosts show the minutes rather than the themed glyph.
    EXPECT_EQ(itemProperty("IconName").toString(), QString());
    const QDBusArgument pixmaps = qvariant_cast<QDBusArgument>(itemProperty("IconPixmap"));
    QList<int> sides;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> w >> h >> bytes;
        pixmaps.endStructure();
        EXPECT_EQ(w, h);
        sides << w;
    }
    pixmaps.endArray();
    EXPECT_TRUE(sides.contains(22)) << sides.size();
}

// The two parts of a window's WM_CLASS, instance and class, as a dock reads them.
QStringList windowClass(quint32 window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr);
    QStringList parts;
    if (reply) {
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        for (const QByteArray& part : value.split('\0'))
            if (!part.isEmpty())
                parts << QString::fromUtf8(part);
    }
    std::free(reply);
    xcb_disconnect(connection);
    return parts;
}

// Docks match a window to its launcher entry by the entry's StartupWMClass: the app's real windows carry
// the class its entry names.
TEST_F(DrevanAppDesktopTest, WindowsCarryTheClassTheLauncherEntryNames) {
    testing::markOnboardingDone();
    launch();
    std::optional<testing::DesktopWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = mainWindow()).has_value(); }, 20000));
    const QString entryPath = QString::fromStdString(DesktopSession::current()->dataHome()) +
                              QStringLiteral("/applications/dev.tarnwick.app.launch.desktop");
    ASSERT_TRUE(runUntil([&] { return QFile::exists(entryPath); }));
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QString startupClass;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("StartupWMClass="))
            startupClass = QString::fromUtf8(line.mid(int(std::strlen("StartupWMClass="))));
    const QStringList parts = windowClass(window->id);
    ASSERT_EQ(parts.size(), 2) << parts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(startupClass, parts.at(1));
    EXPECT_EQ(startupClass, QStringLiteral("tarnwick"));
}

class DrevanAppWithoutTrayTest : public DrevanAppDesktopTest {
protected:
    DrevanAppWithoutTrayTest() { withTrayHost = false; }
};

TEST_F(DrevanAppWithoutTrayTest, EveryLaunchOpensAWindow) {
    const auto firstRunWindow = []() -> std::optional<testing::DesktopWindow> {
        for (const testing::DesktopWindow& window : testing::visibleWindows())
            if (window.geometry.size() == QSize(540, 620))
                return window;
        return std::nullopt;
    };
    QProcess& app = launch();
    std::optional<testing::DesktopWindow> first;
    ASSERT_TRUE(runUntil([&] { return (first = firstRunWindow()).has_value(); }, 20000));
    // With no tray item to come back through, the app keeps running without a window...
    testing::closeWindow(first->id);
    ASSERT_TRUE(runUntil([&] { return !firstRunWindow().has_value(); }));
    EXPECT_EQ(app.state(), QProcess::Running);
    // ...and the next launch opens one again.
    QProcess& second = launch();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(runUntil([&] { return firstRunWindow().has_value(); }, 10000));
}

// Where the panel opens when the desktop gives no icon geometry: under the pointer, and inside the screen
// where the pointer is near its edges.
TEST_F(DrevanAppDesktopTest, ThePanelOpensUnderThePointerInsideTheScreen) {
    launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        QPoint pointer;
        std::function<void(const QRect&)> check;
    };
    const std::vector<Case> cases{
        // Centred under the pointer, 4 px below it.
        {{320, 10},
         [](const QRect& panel) {
             EXPECT_EQ(panel.top(), 15);
             EXPECT_LE(std::abs(panel.center().x() - 320), 1);
         }},
        // Pushed in from the right edge.
        {{1275, 10},
         [](const QRect& panel) {
             EXPECT_EQ(panel.right(), 1279);
             EXPECT_EQ(panel.top(), 15);
         }},
        // No room below: above the pointer.
        {{1275, 795},
         [](const QRect& panel) {
             EXPECT_EQ(panel.right(), 1279);
             EXPECT_EQ(panel.bottom(), 795 - 4 - 1);
         }},
        // Room neither below nor above: pushed up from the bottom edge, and in from the left.
        {{5, 400},
         [](const QRect& panel) {
             EXPECT_EQ(panel.left(), 0);
             EXPECT_EQ(panel.bottom(), 799);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pointer at " << c.pointer.x() << "," << c.pointer.y());
        const std::optional<QRect> panel = openPanel(c.pointer);
        ASSERT_TRUE(panel.has_value());
        EXPECT_EQ(panel->width(), 340);
        EXPECT_TRUE(screen.contains(*panel));
        c.check(*panel);
        run({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(runUntil([] { return !testing::panelWindow().has_value(); }));
    }
}

} // namespace
} // namespace drevan
