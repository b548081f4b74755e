// The tray item's menu as real hosts draw and drive it (RealPanel.h): xfce4-panel's GTK menu, which sends
// its clicks as event groups, and lxqt-panel's Qt menu, which sends single events. Each entry is chosen
// with the pointer and with the keyboard, and its outcome read off the running app: the main window mapped,
// the Settings page showing (through the accessibility registry, as a screen reader finds it), the process
// ended. A left click on the item shows the timer panel under it, and the same click or Escape hides it.

#include "AccessibleControls.h"
#include "Linux/BusMonitor.h"
#include "RealPanel.h"
#include "Support/ChildProcess.h"
#include "Support/Pixels.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::PanelHost;
using testing::runUntil;
using testing::xdotool;

struct MenuDrive final {
    const char* name;
    PanelHost host;
    bool keyboard;
};

void PrintTo(const MenuDrive& drive, std::ostream* out) {
    *out << drive.name;
}

// The calls the host makes on the item (org.kde.StatusNotifierItem), as dbus-monitor on the test's bus sees
// them, in the order the host made them.
class ItemCalls final {
public:
    // Whether the monitor watches the bus.
    bool ready() { return monitor_.ready(); }

    // How many calls of `member` ("Activate", "Scroll") the host made.
    int count(const char* member) {
        return int(monitor_.output().count(QByteArray("member=") + member + '\n'));
    }

    // Returns once the app that owns the item has come round its event loop twice after this call was made,
    // so that it has taken in whatever the X server had sent it by then.
    bool appCameRound() {
        const QByteArray& output = monitor_.output();
        const qsizetype at = output.lastIndexOf("destination=") + 12;
        const QString app = QString::fromUtf8(output.mid(at, output.indexOf(' ', at) - at));
        for (int call = 0; call < 2; ++call) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                app, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"));
            get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Id");
            if (QDBusConnection::sessionBus().call(get, QDBus::Block, 5000).type() !=
                QDBusMessage::ReplyMessage)
                return false;
        }
        return true;
    }

private:
    testing::BusMonitor monitor_{QStringLiteral("type='method_call',interface='org.kde.StatusNotifierItem'")};
};

class RealPanelMenuTest : public testing::RealPanelTest, public ::testing::WithParamInterface<MenuDrive> {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
    }

    // Chooses the `index`th entry (from 0, separators not counted) of the item's menu as a user does: moves
    // the highlight onto it, with the pointer or the arrow keys, and once it shows there clicks or presses
    // Return. A key pressed before the host's menu took the keyboard is lost, so the highlight is read
    // back after every move.
    void choose(QPoint item, std::size_t index) {
        // "Open tarnwick", "Settings…" and "Quit tarnwick".
        const std::optional<QRect> menu = openItemMenu(item, 3);
        ASSERT_TRUE(menu.has_value()) << "the host showed no menu of the item";
        const std::vector<QPoint> entries = testing::menuEntries(*menu);
        const auto highlighted = [&] { return testing::highlightedEntry(*menu, entries); };
        for (int moves = 0; moves < 8 && highlighted() != index; ++moves) {
            const std::optional<std::size_t> before = highlighted();
            if (!GetParam().keyboard)
                xdotool({QStringLiteral("mousemove"), QString::number(entries[index].x() + moves % 2),
                         QString::number(entries[index].y())});
            else if (!before || *before < index)
                xdotool({QStringLiteral("key"), QStringLiteral("Down")});
            else
                xdotool({QStringLiteral("key"), QStringLiteral("Up")});
            runUntil([&] { return highlighted() != before; }, 2000);
        }
        ASSERT_EQ(highlighted(), index) << "the highlight never reached the entry";
        if (GetParam().keyboard)
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        else
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // The menu closes once an entry is chosen.
        ASSERT_TRUE(runUntil([] { return testing::popupWindows().empty(); }));
    }

    std::unique_ptr<ChildProcess> registry_;
    AccessibleControls controls;
};

TEST_P(RealPanelMenuTest, EachEntryActs) {
    startPanel(GetParam().host);
    testing::markOnboardingDone();
    QProcess& app = launch();
    const testing::PanelReading idle = waitForItem();
    ASSERT_TRUE(idle.showsItem()) << "the item never showed on the panel";
    const QPoint item = idle.ink.center();
    // Every launch shows the main window; the menu must bring it back once it is closed.
    std::optional<testing::DesktopWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }));
    testing::closeWindow(window->id);
    ASSERT_TRUE(runUntil([] { return !testing::mainWindow().has_value(); }));

    // "Open tarnwick"
    choose(item, 0);
    ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }))
        << "\"Open tarnwick\" did not open the main window";
    testing::closeWindow(window->id);
    ASSERT_TRUE(runUntil([] { return !testing::mainWindow().has_value(); }));

    // "Settings…"
    choose(item, 1);
    EXPECT_TRUE(runUntil([] { return testing::mainWindow().has_value(); }))
        << "\"Settings\u2026\" did not open the main window";
    EXPECT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Timer settings")).has_value(); }))
        << "\"Settings\u2026\" did not show the Settings page";

    // "Quit tarnwick"
    choose(item, 2);
    ASSERT_TRUE(runUntil([&] { return app.state() == QProcess::NotRunning; }))
        << "\"Quit tarnwick\" did not end the app";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

// A left click on the item shows the timer panel under the item, just clear of the host's panel. The pointer
// drive closes it with a click on the item again, the keys drive with Escape. Either way the next click shows
// it again: a click that lands in the moment after the panel closed counts as the one that closed it, so it
// is made again until the panel shows.
TEST_P(RealPanelMenuTest, ALeftClickShowsTheTimerPanelAndTheSameClickOrEscapeHidesIt) {
    startPanel(GetParam().host);
    testing::markOnboardingDone();
    launch();
    const testing::PanelReading idle = waitForItem();
    ASSERT_TRUE(idle.showsItem()) << "the item never showed on the panel";
    const QPoint item = idle.ink.center();
    ItemCalls calls;
    ASSERT_TRUE(runUntil([&] { return calls.ready(); })) << "dbus-monitor did not start";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::optional<QRect> panel;
        const int sent = calls.count("Activate");
        int clicks = 0;
        for (int wait = 1000; clicks < 5 && !panel; ++clicks, wait *= 2) {
            testing::click(item);
            runUntil([&] { return (panel = testing::panelWindow()).has_value(); }, wait);
        }
        ASSERT_TRUE(panel.has_value()) << "a left click on the item did not show the timer panel";
        // One Activate for each click, the refused ones too.
        ASSERT_TRUE(runUntil([&] { return calls.count("Activate") >= sent + clicks; }))
            << "the host sent no Activate for a click";
        EXPECT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Start focus")).has_value(); }))
            << "the panel shows no \"Start focus\"";
        EXPECT_GE(item.x(), panel->left());
        EXPECT_LE(item.x(), panel->right());
        // Just under the host's panel, which reserves the room it takes: never over the panel or the item.
        const int strut = testing::topStrutOver(item.x());
        ASSERT_GT(strut, item.y()) << "the host's panel reserves no room over the item";
        EXPECT_GE(panel->top(), strut);
        EXPECT_LE(panel->top(), strut + 8);

        if (GetParam().keyboard) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            ASSERT_TRUE(runUntil([] { return !testing::panelWindow().has_value(); }))
                << "Escape left the timer panel open";
            continue;
        }
        const int activated = calls.count("Activate");
        const int scrolled = calls.count("Scroll");
        // A user's button stays down for a moment: the app has taken the press in before the release comes.
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        ASSERT_TRUE(calls.appCameRound());
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        ASSERT_TRUE(runUntil([] { return !testing::panelWindow().has_value(); }))
            << "a click on the item left the timer panel open";
        // The click that closed the panel is the panel's alone: a host that saw any of it would pass it on
        // as an Activate, which opens the panel again once it comes late. The host passes the pointer's
        // events on in order, so once it passed on a wheel turn over the item, it passed on the click too.
        xdotool({QStringLiteral("click"), QStringLiteral("4")});
        ASSERT_TRUE(runUntil([&] { return calls.count("Scroll") > scrolled; })) << "the host sent no Scroll";
        EXPECT_EQ(calls.count("Activate"), activated) << "the host saw the click that closed the panel";
        EXPECT_FALSE(testing::panelWindow().has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, RealPanelMenuTest,
                         ::testing::Values(MenuDrive{"XfcePanelPointer", PanelHost::xfce, false},
                                           MenuDrive{"XfcePanelKeys", PanelHost::xfce, true},
                                           MenuDrive{"LxqtPanelPointer", PanelHost::lxqt, false},
                                           MenuDrive{"LxqtPanelKeys", PanelHost::lxqt, true}),
                         [](const ::testing::TestParamInfo<MenuDrive>& info) {
                             return std::string(info.param.name);
                         });


// A click on the item reaches the app as the host's Activate, not as a press in one of its windows: it
// takes the app out of keyboard use as a press does. The panel opened by a click after a key (Escape closed
// it) looks as the one opened by the first click: no ring round its first control.
class TrayClickTest : public testing::RealPanelTest, public ::testing::WithParamInterface<PanelHost> {};

TEST_P(TrayClickTest, APanelOpenedByAClickShowsNoRingAfterAKey) {
    startPanel(GetParam());
    testing::markOnboardingDone();
    launch();
    const testing::PanelReading idle = waitForItem();
    ASSERT_TRUE(idle.showsItem()) << "the item never showed on the panel";
    const QPoint item = idle.ink.center();
    std::optional<testing::DesktopWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }));
    // Nothing of the app's behind the panel but the desktop.
    testing::closeWindow(window->id);
    ASSERT_TRUE(runUntil([] { return !testing::mainWindow().has_value(); }));

    ItemCalls calls;
    ASSERT_TRUE(runUntil([&] { return calls.ready(); })) << "dbus-monitor did not start";
    const auto openByClick = [&] {
        const int sent = calls.count("Activate");
        std::optional<QRect> panel;
        for (int wait = 1000, clicks = 0; clicks < 5 && !panel; ++clicks, wait *= 2) {
            testing::click(item);
            runUntil([&] { return (panel = testing::panelWindow()).has_value(); }, wait);
        }
        // The host's Activate is seen on the bus before the app is asked to come round.
        EXPECT_TRUE(runUntil([&] { return calls.count("Activate") > sent; })) << "the host sent no Activate";
        return panel;
    };
    // The panel as it shows once the app has drawn it (it came round its event loop after showing it),
    // inside its rounded edge.
    const auto drawn = [&](QRect panel) {
        EXPECT_TRUE(calls.appCameRound());
        return testing::screenImage(panel.adjusted(12, 12, -12, -12));
    };

    const std::optional<QRect> first = openByClick();
    ASSERT_TRUE(first.has_value()) << "a click on the item did not show the timer panel";
    const QImage clicked = drawn(*first);
    testing::key("Escape");
    ASSERT_TRUE(runUntil([] { return !testing::panelWindow().has_value(); })) << "Escape left the panel open";
    const std::optional<QRect> second = openByClick();
    ASSERT_TRUE(second.has_value()) << "a click on the item did not show the timer panel again";
    ASSERT_EQ(second->size(), first->size());
    EXPECT_EQ(testing::differingPixels(drawn(*second), clicked), 0)
        << "the panel a click opened after a key differs from the one the first click opened (a ring)";
}

INSTANTIATE_TEST_SUITE_P(Hosts, TrayClickTest, ::testing::Values(PanelHost::xfce, PanelHost::lxqt),
                         [](const ::testing::TestParamInfo<PanelHost>& info) {
                             return std::string(info.param == PanelHost::xfce ? "XfcePanel" : "LxqtPanel");
                         });

} // namespace
} // namespace drevan
