// The tray item's menu as real hosts draw and drive it (RealPanel.h): xfce4-panel's GTK menu, which sends
// its clicks as event groups, and lxqt-panel's Qt menu, which sends single events. Each entry is chosen
// with the pointer and with the keyboard, and its outcome read off the running app: the main window mapped,
// the Settings page showing (through the accessibility registry, as a screen reader finds it), the process
// ended.

#include "AccessibleControls.h"
#include "RealPanel.h"
#include "Support/ChildProcess.h"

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

INSTANTIATE_TEST_SUITE_P(Hosts, RealPanelMenuTest,
                         ::testing::Values(MenuDrive{"XfcePanelPointer", PanelHost::xfce, false},
                                           MenuDrive{"XfcePanelKeys", PanelHost::xfce, true},
                                           MenuDrive{"LxqtPanelPointer", PanelHost::lxqt, false},
                                           MenuDrive{"LxqtPanelKeys", PanelHost::lxqt, true}),
                         [](const ::testing::TestParamInfo<MenuDrive>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drevan
