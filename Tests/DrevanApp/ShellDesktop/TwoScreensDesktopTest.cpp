// The built DrevanApp on one X screen split into two monitors of different scales, as a laptop beside a 4K
// screen: the left 1280x800 at scale 1, the right 2560x1600 at scale 2 (QT_SCREEN_SCALE_FACTORS "1;2").
// The main window dragged onto the right monitor is whole there; the timer panel opened from an item on a
// top panel of either monitor (the real xfce4-panel) clears that panel; the tray menu asked for at a point
// off every screen opens on the nearest one.

#include "AccessibleControls.h"
#include "RealPanel.h"
#include "Support/ChildProcess.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <ostream>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::runUntil;
using testing::xdotool;

// The two monitors, in the X server's pixels.
const QRect kLeft(0, 0, 1280, 800);
const QRect kRight(1280, 0, 2560, 1600);

enum class Monitor { left, right };

QRect monitorRect(Monitor monitor) {
    return monitor == Monitor::left ? kLeft : kRight;
}

int scaleOf(Monitor monitor) {
    return monitor == Monitor::left ? 1 : 2;
}

bool runs(const QStringList& command) {
    QProcess process;
    process.start(command.front(), command.mid(1));
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Splits the X screen into the two monitors (RandR 1.5), in this order, so that Qt takes the left one as
// its first screen. The X screen's one output goes to `withOutput`: GTK programs (xfce4-panel) know only
// a monitor that has an output, Qt knows both.
void splitScreen(Monitor withOutput) {
    for (const char* name : {"LEFT", "RIGHT"})
        runs({QStringLiteral("xrandr"), QStringLiteral("--delmonitor"), QString::fromLatin1(name)});
    const auto output = [withOutput](Monitor monitor) {
        return monitor == withOutput ? QStringLiteral("screen") : QStringLiteral("none");
    };
    ASSERT_TRUE(runs({QStringLiteral("xrandr"), QStringLiteral("--setmonitor"), QStringLiteral("LEFT"),
                      QStringLiteral("1280/338x800/211+0+0"), output(Monitor::left)}))
        << "xrandr (x11-xserver-utils) is not installed";
    ASSERT_TRUE(runs({QStringLiteral("xrandr"), QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                      QStringLiteral("2560/677x1600/423+1280+0"), output(Monitor::right)}));
}

struct PanelOn final {
    const char* name;
    Monitor monitor;
};

void PrintTo(const PanelOn& panel, std::ostream* out) {
    *out << panel.name;
}

class TwoScreensPanelTest : public testing::RealPanelTest, public ::testing::WithParamInterface<PanelOn> {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        splitScreen(GetParam().monitor);
        environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("1;2"));
    }
};

// Xfce's panel at the top of one monitor, the item in its status tray: a click on the item opens the timer
// panel below the strut the panel reserves, on that monitor, never over the panel or the item.
TEST_P(TwoScreensPanelTest, TheTimerPanelClearsTheTopPanelItWasOpenedFrom) {
    const QRect monitor = monitorRect(GetParam().monitor);
    const int scale = scaleOf(GetParam().monitor);
    startXfcePanel(std::nullopt);
    testing::markOnboardingDone();
    launch();
    // The item, read off the panel's strip on its own monitor.
    testing::PanelReading reading;
    ASSERT_TRUE(runUntil(
        [&] {
            reading = testing::readPanel(
                testing::grabScreen(QRect(monitor.x(), 0, monitor.width(), testing::kPanelHeight)));
            return reading.showsItem();
        },
        30000))
        << "the item never showed on the panel";
    const QPoint item = reading.ink.center() + QPoint(monitor.x(), 0);
    const int strut = testing::topStrutOver(item.x());
    ASSERT_GT(strut, item.y()) << "the panel reserves no room over the item";

    // The timer panel is 340 units wide.
    const auto timerPanel = [scale]() { return testing::windowOfWidth(340 * scale); };
    std::optional<QRect> panel;
    for (int clicks = 0, wait = 1000; clicks < 5 && !panel; ++clicks, wait *= 2) {
        testing::click(item);
        runUntil([&] { return (panel = timerPanel()).has_value(); }, wait);
    }
    ASSERT_TRUE(panel.has_value()) << "a click on the item did not show the timer panel";
    EXPECT_GE(panel->top(), strut) << "the timer panel's top is at " << panel->top() << ", the panel's strut "
                                   << strut << " (the click at " << item.y() << ")";
    EXPECT_TRUE(monitor.contains(*panel));
    EXPECT_GE(item.x(), panel->left());
    EXPECT_LE(item.x(), panel->right());
}

INSTANTIATE_TEST_SUITE_P(Monitors, TwoScreensPanelTest,
                         ::testing::Values(PanelOn{"LeftMonitor", Monitor::left},
                                           PanelOn{"ScaledRightMonitor", Monitor::right}),
                         [](const ::testing::TestParamInfo<PanelOn>& info) {
                             return std::string(info.param.name);
                         });

// A rectangle in the X server's pixels on `monitor`, in the units Qt lays that monitor out in: its top-left
// corner stays, the rest is divided by its scale.
QRect inUnits(const QRect& device, Monitor monitor) {
    const QPoint origin = monitorRect(monitor).topLeft();
    const int scale = scaleOf(monitor);
    return QRect(origin + (device.topLeft() - origin) / scale, device.size() / scale);
}

// The app's window with the X id `id` as the X server has it, if it is still mapped.
std::optional<QRect> windowGeometry(quint32 id) {
    for (const testing::DesktopWindow& window : testing::visibleWindows())
        if (window.id == id)
            return window.geometry;
    return std::nullopt;
}

class TwoScreensAppTest : public testing::DesktopAppTest {
protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        splitScreen(Monitor::left);
        environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("1;2"));
    }
};

// Dragged without a window manager (the window moved by the X server alone, as xdotool does), the main
// window keeps its 1040x720 pixels, which are 520x360 units on the scale-2 monitor. It must grow to its
// minimum there, 820x600 units, so that its layout is whole and "Start focus" lies inside it; and no larger
// than the monitor once it comes back.
TEST_F(TwoScreensAppTest, TheMainWindowMovedOntoTheScaledMonitorIsWholeThere) {
    ChildProcess registry(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
    ASSERT_EQ(registry.readLine(), "ready");
    AccessibleControls controls;
    testing::markOnboardingDone();
    launch();
    std::optional<testing::DesktopWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }, 20000));
    ASSERT_TRUE(kLeft.contains(window->geometry)) << "the main window did not open on the left monitor";
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Start focus")).has_value(); }))
        << "the main window shows no \"Start focus\"";

    xdotool({QStringLiteral("windowmove"), QString::number(window->id), QStringLiteral("1400"),
             QStringLiteral("100")});
    std::optional<QRect> moved;
    runUntil([&] {
        moved = windowGeometry(window->id);
        return moved && moved->width() >= 1640 && moved->height() >= 1200;
    });
    ASSERT_TRUE(moved.has_value());
    EXPECT_GE(moved->width(), 1640) << "the window is " << moved->width() << "x" << moved->height()
                                    << " pixels on the scale-2 monitor";
    EXPECT_GE(moved->height(), 1200);
    EXPECT_TRUE(kRight.contains(*moved)) << "the window runs off the monitor";

    // Debian 12's Qt tells the accessibility bus where a control is in units, not pixels.
    const QRect windowUnits = inUnits(*moved, Monitor::right);
    std::optional<QRect> start;
    EXPECT_TRUE(runUntil([&] {
        start = controls.find(QStringLiteral("Start focus"));
        return start && windowUnits.contains(*start);
    })) << "\"Start focus\" at "
        << (start ? start->x() : -1) << "," << (start ? start->y() : -1) << " lies outside the window's "
        << windowUnits.width() << "x" << windowUnits.height() << " units";
    EXPECT_TRUE(start && inUnits(kRight, Monitor::right).contains(*start));

    // Back on the scale-1 monitor its 1640x1200 pixels are as many units, more than the monitor holds: it
    // shrinks to the monitor.
    xdotool({QStringLiteral("windowmove"), QString::number(window->id), QStringLiteral("100"),
             QStringLiteral("50")});
    std::optional<QRect> back;
    EXPECT_TRUE(runUntil([&] { return (back = windowGeometry(window->id)) && kLeft.contains(*back); }))
        << "the window is " << (back ? back->width() : -1) << "x" << (back ? back->height() : -1)
        << " pixels on the 1280x800 monitor";
}

struct OffScreenPoint final {
    const char* name;
    QPoint at;
    Monitor nearest;
};

void PrintTo(const OffScreenPoint& point, std::ostream* out) {
    *out << point.name;
}

class ContextMenuOffScreenTest : public TwoScreensAppTest,
                                 public ::testing::WithParamInterface<OffScreenPoint> {};

// A host may ask for the menu at a point off every screen (a panel that is hidden, a host that sends its
// own coordinates): the menu opens on the nearest screen, whole, and not on the first screen, where Qt
// puts a menu asked for off every screen.
TEST_P(ContextMenuOffScreenTest, OpensOnTheNearestScreen) {
    launch();
    ASSERT_TRUE(waitForTrayItem());
    const auto& item = watcher.items.front();
    QDBusMessage contextMenu = QDBusMessage::createMethodCall(
        item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ContextMenu"));
    contextMenu << GetParam().at.x() << GetParam().at.y();
    ASSERT_EQ(watcher.bus().call(contextMenu, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);

    std::vector<QRect> menus;
    ASSERT_TRUE(runUntil([&] { return !(menus = testing::popupWindows()).empty(); })) << "no menu showed";
    const QRect& menu = menus.front();
    EXPECT_TRUE(monitorRect(GetParam().nearest).contains(menu))
        << "the menu is at " << menu.x() << "," << menu.y() << " (" << menu.width() << "x" << menu.height()
        << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Points, ContextMenuOffScreenTest,
    ::testing::Values(OffScreenPoint{"RightOfEveryScreen", QPoint(9000, 300), Monitor::right},
                      OffScreenPoint{"BelowTheRightMonitor", QPoint(3000, 5000), Monitor::right},
                      OffScreenPoint{"AboveTheRightMonitor", QPoint(2600, -3000), Monitor::right}),
    [](const ::testing::TestParamInfo<OffScreenPoint>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
