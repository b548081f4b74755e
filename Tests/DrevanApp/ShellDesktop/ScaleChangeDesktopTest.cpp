// The built DrevanApp on a 1366x768 screen under Xfce, through a live change of the desktop's scale: the
// user sets the fonts' resolution (Xft/DPI, which the real xfsettingsd publishes and Qt follows) from 96 to
// 144 dots per inch and back, with a window open. At 144 the main window's minimum (820x600 units) is
// 1230x900 pixels, taller than the screen; 1366 pixels are 910.67 units, which Qt rounds to 911.

#include "SmallScreenDesktop.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>

namespace drevan {
namespace {

using testing::describe;
using testing::expectWhole;
using testing::FramedWindow;
using testing::runUntil;
using testing::TimerPanelOnScreen;
using testing::XfceSettingsDaemon;

class ScaleChangeTest : public TimerPanelOnScreen {
protected:
    // Sets the desktop's DPI and waits until xfsettingsd publishes it.
    static bool changeDpi(int dpi) {
        return XfceSettingsDaemon::setDotsPerInch(dpi) &&
               runUntil([dpi] { return XfceSettingsDaemon::publishedInteger("Xft/DPI") == dpi * 1024; },
                        10000);
    }

    // Until the app and the window manager have done all they do on a change of scale: the app answers
    // pings over a few turns of its event loop, the window manager its request, twice over, as the app's
    // last answer may ask the window manager for more.
    static bool settled(xcb_window_t window) {
        for (int round = 0; round < 2; ++round)
            if (!testing::pingThrough(window, 3) || !testing::windowManagerThrough())
                return false;
        return true;
    }
};

// A main window maximized at 96 dpi stays maximized over the work area through 144 and back to 96: the
// window manager keeps it so, since the app asks it for no other size and tells it a minimum the screen
// holds at each scale.
TEST_F(ScaleChangeTest, AMaximizedWindowStaysMaximizedThroughTheChange) {
    ASSERT_NO_FATAL_FAILURE(startAt({1, 96}));
    testing::markOnboardingDone();
    launch();
    std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    const QRect area = testing::workArea().value_or(QRect());
    ASSERT_EQ(area, QRect(0, panel, 1366, 768 - panel));
    const bool isMaximized = testing::maximizeUntil(window->id, [&] {
        return (window = testing::widestWindow()) && testing::maximized(*window) && window->frame == area;
    });
    ASSERT_TRUE(isMaximized) << "the window manager never maximized the window";
    std::cout << "maximized at 96 dpi: window " << describe(window->window) << "; frame "
              << describe(window->frame) << "\n";

    for (const int dpi : {144, 96}) {
        ASSERT_TRUE(changeDpi(dpi)) << "xfsettingsd never published " << dpi << " dpi";
        ASSERT_TRUE(settled(window->id)) << "the app or the window manager never answered";
        window = testing::widestWindow();
        ASSERT_TRUE(window.has_value()) << "the main window is gone";
        std::cout << "at " << dpi << " dpi: window " << describe(window->window) << "; frame "
                  << describe(window->frame)
                  << (testing::maximized(*window) ? ", maximized" : ", not maximized") << "; least size "
                  << describe(testing::minimumHint(window->id)) << "\n";
        EXPECT_TRUE(testing::maximized(*window)) << "no longer maximized at " << dpi << " dpi";
        EXPECT_EQ(describe(window->frame), describe(area)) << "at " << dpi << " dpi";
        const std::optional<QSize> least = testing::minimumHint(window->id);
        EXPECT_TRUE(least && least->width() <= area.width() && least->height() <= area.height())
            << "the window manager is told a least size of " << describe(least) << " at " << dpi << " dpi";
    }
}

// A main window the user left at its size is laid out again at 144 inside the work area, frame and all.
TEST_F(ScaleChangeTest, ANormalWindowIsFittedInsideTheWorkArea) {
    ASSERT_NO_FATAL_FAILURE(startAt({1, 96}));
    testing::markOnboardingDone();
    launch();
    std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    expectWhole(*window, belowThePanel(), "main window at 96 dpi");
    ASSERT_TRUE(changeDpi(144));
    runUntil([&] { return (window = testing::widestWindow()) && belowThePanel().contains(window->frame); },
             20000);
    ASSERT_TRUE(window.has_value() && settled(window->id));
    window = testing::widestWindow();
    ASSERT_TRUE(window.has_value());
    expectWhole(*window, belowThePanel(), "main window at 144 dpi");
}

// The timer panel opened from the tray at the panel's right end, as on Xfce, and open through the change
// lies inside the screen to the pixel at 144: 354 units wide are 531 pixels, its right edge at most at the
// screen's last pixel column, 1365.
TEST_F(ScaleChangeTest, TheTimerPanelStaysInsideTheScreen) {
    ASSERT_NO_FATAL_FAILURE(startAt({1, 96}, true));
    const std::optional<FramedWindow> before = openTimerPanel();
    ASSERT_TRUE(before.has_value()) << "a click on the item did not show the timer panel";
    expectWhole(*before, belowThePanel(), "timer panel at 96 dpi");
    ASSERT_TRUE(changeDpi(144));
    std::optional<FramedWindow> after;
    runUntil([&] { return (after = testing::popupWindow()) && after->window.width() >= 531; }, 20000);
    ASSERT_TRUE(after.has_value()) << "the panel is gone";
    ASSERT_TRUE(testing::windowManagerThrough());
    after = testing::popupWindow();
    ASSERT_TRUE(after.has_value());
    expectWhole(*after, belowThePanel(), "timer panel at 144 dpi");
    EXPECT_LE(after->window.right(), 1365) << "the panel is " << describe(after->window);
}

// The Projects sheet opened at 96 dpi on its name field keeps the focus there through the rise to 144,
// where it is taller than the room and its body scrolls: the field is still focused and shown whole, and
// the sheet lies whole below the panel.
TEST_F(ScaleChangeTest, TheProjectsSheetKeepsItsFocusThroughTheRise) {
    ASSERT_NO_FATAL_FAILURE(startAt({1, 96}));
    std::optional<FramedWindow> sheet = openProjectsSheet();
    ASSERT_TRUE(sheet.has_value()) << "the Projects sheet never showed";
    const QString name = QStringLiteral("Project name");
    ASSERT_TRUE(runUntil([&] { return focusedAndWhole(name, sheet->window); }))
        << "at 96 dpi the focus is on \"" << controls().focusedName().toStdString() << "\"";
    std::cout << "at 96 dpi: sheet " << describe(sheet->frame) << "; focus on \""
              << controls().focusedName().toStdString() << "\"\n";

    ASSERT_TRUE(changeDpi(144));
    setScale(1.5);
    runUntil(
        [&] {
            const auto sheets = testing::framedWindows(QStringLiteral("^Projects \u2014 tarnwick$"));
            sheet = sheets.empty() ? std::nullopt : std::optional<FramedWindow>(sheets.front());
            return sheet && belowThePanel().contains(sheet->frame) && sheet->window.width() >= 600;
        },
        20000);
    ASSERT_TRUE(sheet.has_value()) << "the sheet is gone";
    ASSERT_TRUE(settled(sheet->id));
    const auto sheets = testing::framedWindows(QStringLiteral("^Projects \u2014 tarnwick$"));
    ASSERT_FALSE(sheets.empty());
    sheet = sheets.front();
    expectWhole(*sheet, belowThePanel(), "Projects sheet at 144 dpi");
    EXPECT_TRUE(runUntil([&] { return focusedAndWhole(name, sheet->window); }))
        << "at 144 dpi the focus is on \"" << controls().focusedName().toStdString() << "\", the field at "
        << describe(controls().find(name, true).value_or(QRect())) << " units in the sheet at "
        << describe(inUnits(sheet->window)) << " units";
    std::cout << "at 144 dpi: sheet " << describe(sheet->frame) << "; focus on \""
              << controls().focusedName().toStdString() << "\"\n";
}

} // namespace
} // namespace drevan
