// The timer panel under Xfce (the real xfce4-panel keeping 27 px along the top), opened from the tray, on
// the screens users have: 1280x800 at 125 % (561 units of room below the panel: room for all of it), at
// 150 % (the desktop's Xft/DPI at 144: 515 units) and at 175 %, 1366x768 at 96 dpi, and 1920x1080 at 200 %
// (Xft/DPI at 192: 526 units). Where the room is less than the panel asks for, its ring gives way first, so
// that its main button shows as it opens; only what is still too high scrolls, its middle alone, its header
// and footer staying on the screen, in place, under one vertical scroll bar beside the middle. Built into one
// test program per screen size (the Xvfb screen is the program's), each running the rows of its own screen.

#include "SmallScreenDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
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
    // The X screen the row needs, as Xvfb takes it.
    const char* screen;
};

void PrintTo(const PanelRoom& room, std::ostream* out) {
    *out << room.name;
}

// Each row on the screen it is measured on; a test program runs the rows of the screen its desktop has.
template <std::size_t N> std::vector<PanelRoom> onThisScreen(const PanelRoom (&rows)[N]) {
    std::vector<PanelRoom> here;
    for (const PanelRoom& row : rows)
        if (std::string_view(row.screen) == DESKTOP_SCREEN)
            here.push_back(row);
    return here;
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

    // Turns the wheel `notches` times downwards over the middle of the panel, and waits for the app.
    void wheel(const FramedWindow& panel, int notches) {
        for (int notch = 0; notch < notches; ++notch)
            testing::xdotool({QStringLiteral("mousemove"), QString::number(panel.window.center().x()),
                              QString::number(panel.window.center().y()), QStringLiteral("click"),
                              QStringLiteral("5")});
        ASSERT_TRUE(testing::pingThrough(panel.id, 3)) << "the app never answered";
    }
};

// The panel lies whole below the desktop's panel, "Open app" and "Settings" whole in it as it opens. Where it
// scrolls, it has one vertical scroll bar, and it is wider than 340 units by that bar alone; the wheel over
// its middle scrolls the middle while the header and the footer stay as they were, pixel for pixel. Where it
// has room, its ring given way where need be, it is 340 units wide with no bar.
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
    ASSERT_NO_FATAL_FAILURE(wheel(*panel, 3));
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

const PanelRoom kScrollRows[] = {
    {"AtOneAndAQuarterWithRoom", {1.25}, false, "1280x800x24"},
    // The ring gives up 46 units of 180: no scrolling.
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, false, "1280x800x24"},
    // 442 units of room: lower than the panel with its least ring.
    {"AtOneAndThreeQuarters", {1.75}, true, "1280x800x24"},
};

INSTANTIATE_TEST_SUITE_P(Scales, TimerPanelScrollTest, ::testing::ValuesIn(onThisScreen(kScrollRows)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TimerPanelScrollTest);

class TimerPanelMainButtonTest : public TimerPanelScrollTest {
protected:
    // How many units of `control`'s height show in the panel's middle: below the header's row and above the
    // footer's divider, 16 above "Open app", within the panel.
    int unitsInView(const QRect& control, const FramedWindow& panel) {
        const QRect units = inUnits(panel.window).adjusted(0, 0, 1, 1);
        const std::optional<QRect> openApp = controls().find(QStringLiteral("Open app"), true);
        if (!openApp)
            return 0;
        // The header's row: 20 of margin and the 23-unit mark, "tarnwick" in its 20-unit type.
        const int top = units.top() + 20 + 27;
        const int bottom = openApp->top() - 16 - 1;
        const QRect middle(units.left(), top, units.width(), bottom - top);
        return (middle & control).height();
    }

    // Waits for the control called `name` and tells how much of it shows, in units and in pixels.
    std::optional<QRect> report(const QString& name, const FramedWindow& panel, const char* when) {
        std::optional<QRect> found;
        runUntil([&] { return (found = controls().find(name, true)).has_value(); });
        if (!found)
            return std::nullopt;
        const int shown = unitsInView(*found, panel);
        std::cout << GetParam().name << ", " << when << ": \"" << name.toStdString() << "\" "
                  << describe(*found) << " units, " << shown << " of " << found->height()
                  << " units in view (" << inPixels(QPoint(0, shown)).y() << " of "
                  << inPixels(QPoint(0, found->height())).y() << " px)\n";
        return found;
    }
};

// A day under way (the daily goal on, goals planned): the panel opens with its middle at its start, the
// day's line whole under the header and "Start focus" whole in view, without a scroll; scrolled and closed,
// it opens again the same. Once a run goes, "Stop" is whole in view in its place.
TEST_P(TimerPanelMainButtonTest, OpensWithItsMainButtonInView) {
    const PanelRoom& room = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAt(room.scale));
    std::optional<FramedWindow> panel = openTimerPanel(true);
    ASSERT_TRUE(panel.has_value()) << "a click on the item did not show the timer panel";
    testing::expectWhole(*panel, belowThePanel(), "timer panel");
    ASSERT_TRUE(testing::pingThrough(panel->id, 3));
    const QString day = controls().lookUpStartingWith(QStringLiteral("Today, "));
    ASSERT_FALSE(day.isEmpty()) << "no line for the day";
    const std::optional<QRect> dayFirst = report(day, *panel, "as it opens");
    const std::optional<QRect> start = report(QStringLiteral("Start focus"), *panel, "as it opens");
    ASSERT_TRUE(dayFirst && start);
    EXPECT_EQ(unitsInView(*dayFirst, *panel), dayFirst->height()) << "the day's line is cut";
    EXPECT_EQ(unitsInView(*start, *panel), start->height()) << "\"Start focus\" is not whole in view";

    // Scrolled as far as it goes, closed and opened again: as it first opened.
    ASSERT_NO_FATAL_FAILURE(wheel(*panel, 6));
    testing::key("Escape");
    ASSERT_TRUE(runUntil([] { return !testing::popupWindow(); })) << "Escape did not close the panel";
    panel = clickItem();
    ASSERT_TRUE(panel.has_value()) << "the panel did not open again";
    ASSERT_TRUE(testing::pingThrough(panel->id, 3));
    const std::optional<QRect> dayAgain = report(day, *panel, "opened again");
    ASSERT_TRUE(dayAgain.has_value());
    EXPECT_EQ(*dayAgain, *dayFirst) << "the panel opened again elsewhere than at its start";

    ASSERT_TRUE(controls().act(QStringLiteral("Start focus"), QStringLiteral("Press")));
    std::optional<QRect> stop;
    ASSERT_TRUE(runUntil([&] { return (stop = controls().find(QStringLiteral("Stop"), true)).has_value(); }))
        << "no run started";
    ASSERT_TRUE(testing::pingThrough(panel->id, 3));
    stop = report(QStringLiteral("Stop"), *panel, "running");
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(unitsInView(*stop, *panel), stop->height()) << "\"Stop\" is not whole in view";
}

const PanelRoom kMainButtonRows[] = {
    {"AtOneAndAQuarter", {1.25}, false, "1280x800x24"},
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, false, "1280x800x24"},
    {"At96DpiOn1366x768", {1, 96}, false, "1366x768x24"},
    {"AtTwiceByTheDesktopsDpiOn1920x1080", {2, 192}, false, "1920x1080x24"},
};

INSTANTIATE_TEST_SUITE_P(Scales, TimerPanelMainButtonTest, ::testing::ValuesIn(onThisScreen(kMainButtonRows)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TimerPanelMainButtonTest);

} // namespace
} // namespace drevan
