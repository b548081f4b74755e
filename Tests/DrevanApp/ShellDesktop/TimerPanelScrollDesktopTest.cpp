// The timer panel on a 1280x800 screen under Xfce (the real xfce4-panel keeping 27 px along the top), opened
// from the tray. At 125 % it has room for all of it (561 units); at 150 % (the desktop's Xft/DPI at 144) the
// room below the panel is 515 units, and only its middle scrolls: its header and its footer stay on the
// screen, in place, under one vertical scroll bar beside the middle.

#include "SmallScreenDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::describe;
using testing::FramedWindow;
using testing::runUntil;
using testing::Scale;
using testing::TimerPanelOnScreen;

struct PanelRoom final {
    const char* name;
    Scale scale;
    bool scrolls;
};

void PrintTo(const PanelRoom& room, std::ostream* out) {
    *out << room.name;
}

class TimerPanelScrollTest : public TimerPanelOnScreen, public ::testing::WithParamInterface<PanelRoom> {
protected:
    // The strip `units` high across the top (or, `bottom`, the foot) of the window, as the screen shows it.
    QImage strip(const FramedWindow& panel, int units, bool bottom) {
        const int pixels = inPixels(QPoint(0, units)).y();
        const QRect window = panel.window;
        return testing::grabScreen(QRect(window.left(), bottom ? window.bottom() + 1 - pixels : window.top(),
                                         window.width(), pixels));
    }
};

// The panel lies whole below the desktop's panel, "Open app" and "Settings" whole in it as it opens. Where it
// scrolls, it has one vertical scroll bar, and it is wider than 340 units by that bar alone; the wheel over
// its middle scrolls the middle while the header and the footer stay as they were, pixel for pixel. Where it
// has room, it is 340 units wide with no bar.
TEST_P(TimerPanelScrollTest, TheHeaderAndFooterStayWhileTheMiddleScrolls) {
    const PanelRoom& room = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAt(room.scale));
    const std::optional<FramedWindow> panel = openTimerPanel();
    ASSERT_TRUE(panel.has_value()) << "a click on the item did not show the timer panel";
    testing::expectWhole(*panel, belowThePanel(), "timer panel");
    const QRect units = inUnits(panel->window).adjusted(0, 0, 1, 1);
    for (const QString& name : {QStringLiteral("Open app"), QStringLiteral("Settings")}) {
        std::optional<QRect> found;
        EXPECT_TRUE(runUntil([&] { return (found = controls().find(name, true)) && units.contains(*found); }))
            << name.toStdString() << " is not whole in the panel as it opens: "
            << (found ? describe(*found) : std::string("not found")) << " in " << describe(units);
    }
    const std::vector<QRect> bars = controls().verticalScrollBarsIn(units);
    std::cout << "panel " << describe(panel->window) << " px, " << bars.size() << " vertical bars\n";
    const int width = inUnits(panel->window).width();
    if (!room.scrolls) {
        EXPECT_TRUE(bars.empty()) << "a scroll bar shows with room for everything";
        EXPECT_EQ(width, 340);
        return;
    }
    ASSERT_EQ(bars.size(), 1u) << "not one vertical scroll bar";
    const QRect bar = bars.front();
    EXPECT_GT(width, 340);
    EXPECT_LE(std::abs(width - (340 + bar.width())), 1)
        << "the panel is " << width << " units wide with a bar " << bar.width() << " wide";
    EXPECT_GE(bar.right(), units.right() - 3) << "the bar is not at the panel's edge";

    // 20 units of margin and the header's row, and the footer's row with its margin below.
    const QImage headerBefore = strip(*panel, 40, false);
    const QImage footerBefore = strip(*panel, 40, true);
    const std::optional<QRect> ringBefore =
        controls().find(QStringLiteral("Edit focus duration, 25:00"), true);
    ASSERT_TRUE(ringBefore.has_value());
    for (int notch = 0; notch < 3; ++notch)
        testing::xdotool({QStringLiteral("mousemove"), QString::number(panel->window.center().x()),
                          QString::number(panel->window.center().y()), QStringLiteral("click"),
                          QStringLiteral("5")});
    ASSERT_TRUE(testing::pingThrough(panel->id, 3)) << "the app never answered";
    std::optional<QRect> ringAfter;
    EXPECT_TRUE(runUntil([&] {
        ringAfter = controls().find(QStringLiteral("Edit focus duration, 25:00"), true);
        return ringAfter && ringAfter->top() < ringBefore->top();
    })) << "the wheel did not scroll the middle";
    ASSERT_TRUE(testing::pingThrough(panel->id, 3));
    EXPECT_EQ(strip(*panel, 40, false), headerBefore) << "the header moved or changed as the middle scrolled";
    EXPECT_EQ(strip(*panel, 40, true), footerBefore) << "the footer moved or changed as the middle scrolled";
    for (const QString& name : {QStringLiteral("Open app"), QStringLiteral("Settings")}) {
        const std::optional<QRect> found = controls().find(name, true);
        EXPECT_TRUE(found && units.contains(*found)) << name.toStdString() << " left the panel";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TimerPanelScrollTest,
                         ::testing::Values(PanelRoom{"AtOneAndAQuarterWithRoom", {1.25}, false},
                                           PanelRoom{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
