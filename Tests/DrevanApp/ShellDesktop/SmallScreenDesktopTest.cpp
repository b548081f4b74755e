// The built DrevanApp on a 1280x800 screen under Xfce: the real xfce4-panel keeps 27 px along the top and
// xfwm4 frames the windows (5 px borders, a 29 px title bar). At 125 % and 150 % (QT_SCALE_FACTOR, or the
// desktop's Xft/DPI published by the real xfsettingsd) the main window (1040x720 units, at least 820x600),
// the first-run window (540x620, at least 500x570), the rank sheet (570x530), the Projects sheet and the
// timer panel are taller than the room below the panel. Each lies whole on the screen below the panel, frame
// and all, and its last control is in reach: scrolled into view with the wheel, as a user does, and clicked.
// How the main window's own frame holds up on it (one scroll bar per view, the sidebar and the tabs fixed as
// the page scrolls): MainWindowFrameDesktopTest.cpp.

#include "SmallScreenDesktop.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace drevan {
namespace {

using testing::describe;
using testing::expectWhole;
using testing::FramedWindow;
using testing::runUntil;
using testing::Scale;
using testing::SmallScreenTest;
using testing::TimerPanelOnScreen;
using testing::XfceSettingsDaemon;

// Names the rows in test listings.
struct WindowRow final {
    const char* name;
    Scale scale;
};

void PrintTo(const WindowRow& row, std::ostream* out) {
    *out << row.name;
}

class MainWindowTest : public SmallScreenTest, public ::testing::WithParamInterface<WindowRow> {};

// The main window's minimum does not fit below the panel: the window takes all the room there is, the
// sidebar whole in it down to its footer (only the page's own content scrolls); the window manager maximizes
// it over its work area.
TEST_P(MainWindowTest, LiesWholeBelowThePanelAndScrollsToItsFooter) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    testing::markOnboardingDone();
    launch();
    const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    expectWhole(*window, belowThePanel(), "main window");

    // The sidebar, under its page rows.
    const QPoint sidebar = window->window.topLeft() + inPixels(QPoint(90, 300));
    EXPECT_TRUE(
        scrollToAndClick(QStringLiteral("This computer · Local data"), window->window, sidebar, false))
        << "the sidebar's footer never came into view";

    // xfwm4 refuses to maximize a window whose minimum is larger than its work area. Asked once the app and
    // the window manager have done all they had to do with the click.
    ASSERT_TRUE(testing::pingThrough(window->id, 3)) << "the app never answered";
    ASSERT_TRUE(testing::windowManagerThrough()) << "the window manager never answered";
    const QRect area = testing::workArea().value_or(QRect());
    std::optional<FramedWindow> maximized;
    std::optional<FramedWindow> last;
    testing::maximizeUntil(window->id, [&] {
        maximized = last = testing::widestWindow();
        if (maximized && !(testing::maximized(*maximized) && maximized->frame == area))
            maximized.reset();
        return maximized.has_value();
    });
    EXPECT_TRUE(maximized.has_value())
        << "the window manager never maximized the window over " << describe(area) << ": its frame is "
        << (last ? describe(last->frame) + (testing::maximized(*last) ? ", maximized" : ", not maximized")
                 : std::string("gone"))
        << ", its least size " << describe(testing::minimumHint(window->id));
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarter", {1.25}},
                                           WindowRow{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}}),
                         [](const auto& info) { return std::string(info.param.name); });

class FirstRunTest : public SmallScreenTest, public ::testing::WithParamInterface<WindowRow> {};

// The first-run window takes the largest size that fits down to its minimum, and below that the room there
// is, scrolling: "Get started" is clicked with the pointer and the next step shows.
TEST_P(FirstRunTest, LiesWholeBelowThePanelWithGetStartedInReach) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    launch();
    const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
    ASSERT_TRUE(window.has_value()) << "the first-run window never showed";
    expectWhole(*window, belowThePanel(), "first-run window");

    // The step opens with "Get started" focused, whole in view with no scrolling: the step's text scrolls
    // above it and its button stays at the foot.
    const QRect inside = inUnits(window->window).adjusted(0, 0, 1, 1);
    EXPECT_TRUE(runUntil([&] { return focusedAndWhole(QStringLiteral("Get started"), window->window); }))
        << "\"Get started\" is not focused and whole in the window's " << describe(inside);
    if (const std::optional<QRect> start = controls().find(QStringLiteral("Get started"), true))
        std::cout << "\"Get started\" at " << describe(*start) << " units, " << (inside & *start).height()
                  << " of " << start->height() << " high in view\n";

    ASSERT_TRUE(scrollToAndClick(QStringLiteral("Get started"), window->window, window->window.center()))
        << "\"Get started\" never came into view";
    EXPECT_TRUE(runUntil([&] { return controls().shows(QStringLiteral("Sessions per day")); }))
        << "the click on \"Get started\" did not lead on";
}

INSTANTIATE_TEST_SUITE_P(Scales, FirstRunTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarterByTheDesktopsDpi", {1.25, 120}},
                                           WindowRow{"AtOneAndAHalf", {1.5}}),
                         [](const auto& info) { return std::string(info.param.name); });

class TimerPanelTest : public TimerPanelOnScreen, public ::testing::WithParamInterface<WindowRow> {};

// Under the item, as high as its content where the screen has room (at 125 %), else as high as the room
// below the panel (at 150 %), its "Open app" and "Settings" scrolled into view and "Open app" clicked.
TEST_P(TimerPanelTest, OpensWholeBelowThePanelWithItsFooterInReach) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> timerPanel = openTimerPanel();
    ASSERT_TRUE(timerPanel.has_value()) << "a click on the item did not show the timer panel";
    expectWhole(*timerPanel, belowThePanel(), "timer panel");

    EXPECT_TRUE(scrollToAndClick(QStringLiteral("Open app"), timerPanel->window, timerPanel->window.center()))
        << "\"Open app\" never came into view";
    EXPECT_TRUE(runUntil([] { return testing::widestWindow().has_value(); }))
        << "the click on \"Open app\" did not open the main window";
}

INSTANTIATE_TEST_SUITE_P(Scales, TimerPanelTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarter", {1.25}},
                                           WindowRow{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel open while the desktop's DPI goes from 96 to 144: it is laid out again at 150 %, whole below the
// panel, and its footer is still in reach.
TEST_F(TimerPanelOnScreen, OpenThroughAChangeOfScaleIsLaidOutAgain) {
    ASSERT_NO_FATAL_FAILURE(startAt({1, 96}));
    const std::optional<FramedWindow> before = openTimerPanel();
    ASSERT_TRUE(before.has_value()) << "a click on the item did not show the timer panel";
    expectWhole(*before, belowThePanel(), "timer panel at 96 dpi");

    ASSERT_TRUE(XfceSettingsDaemon::setDotsPerInch(144));
    std::optional<FramedWindow> after;
    ASSERT_TRUE(runUntil(
        [&] {
            after = testing::popupWindow();
            return after && after->window.width() >= 510 && belowThePanel().contains(after->window);
        },
        20000))
        << "the panel was not laid out again at 150 %: "
        << (after ? describe(after->window) : std::string("gone"));
    expectWhole(*after, belowThePanel(), "timer panel at 144 dpi");
    setScale(1.5);
    EXPECT_TRUE(scrollToAndClick(QStringLiteral("Open app"), after->window, after->window.center()))
        << "\"Open app\" never came into view";
}

// The rank sheet, opened from the Insights page.
class RankSheetOnScreen : public SmallScreenTest {
protected:
    std::optional<FramedWindow> openRankSheet() {
        testing::markOnboardingDone();
        launch();
        if (!waitForWindow(QStringLiteral("^tarnwick$")))
            return std::nullopt;
        if (!runUntil([&] { return controls().act(QStringLiteral("Insights"), QStringLiteral("Press")); }))
            return std::nullopt;
        QString rank;
        if (!runUntil([&] {
                return !(rank = controls().lookUpStartingWith(QStringLiteral("Open rank details, ")))
                            .isEmpty();
            }))
            return std::nullopt;
        if (!controls().act(rank, QStringLiteral("Press")))
            return std::nullopt;
        return waitForWindow(QStringLiteral("^Your rank \u2014 tarnwick$"));
    }

    // Its "Close rank details", at its top, is on the screen and closes it.
    void closeWithItsButton(const FramedWindow& sheet) {
        const std::optional<QRect> close = controls().find(QStringLiteral("Close rank details"), true);
        ASSERT_TRUE(close.has_value());
        EXPECT_TRUE(inUnits(sheet.window).adjusted(0, 0, 1, 1).contains(*close));
        testing::click(inPixels(close->center()));
        EXPECT_TRUE(runUntil([] { return testing::framedWindows(QStringLiteral("^Your rank \u2014 tarnwick$")).empty(); }))
            << "the click on \"Close rank details\" did not close the sheet";
    }
};

class RankSheetTest : public RankSheetOnScreen, public ::testing::WithParamInterface<WindowRow> {};

// The sheet lies whole below the panel, its ladder scrolling inside it.
TEST_P(RankSheetTest, OpensWholeBelowThePanel) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> sheet = openRankSheet();
    ASSERT_TRUE(sheet.has_value()) << "the rank sheet never showed";
    expectWhole(*sheet, belowThePanel(), "rank sheet");
    closeWithItsButton(*sheet);
}

// The sheet open while the desktop's DPI goes from 96 to 144 is laid out again at 150 %, whole below the
// panel.
TEST_F(RankSheetOnScreen, OpenThroughAChangeOfScaleIsLaidOutAgain) {
    ASSERT_NO_FATAL_FAILURE(startAt({1, 96}));
    const std::optional<FramedWindow> before = openRankSheet();
    ASSERT_TRUE(before.has_value()) << "the rank sheet never showed";
    expectWhole(*before, belowThePanel(), "rank sheet at 96 dpi");

    ASSERT_TRUE(XfceSettingsDaemon::setDotsPerInch(144));
    std::optional<FramedWindow> after;
    ASSERT_TRUE(runUntil(
        [&] {
            const auto sheets = testing::framedWindows(QStringLiteral("^Your rank \u2014 tarnwick$"));
            after = sheets.empty() ? std::nullopt : std::optional<FramedWindow>(sheets.front());
            // 570 units wide at 150 %.
            return after && after->window.width() == 855 && belowThePanel().contains(after->frame);
        },
        20000))
        << "the sheet was not laid out again at 150 %: "
        << (after ? describe(after->frame) : std::string("gone"));
    expectWhole(*after, belowThePanel(), "rank sheet at 144 dpi");
    setScale(1.5);
    closeWithItsButton(*after);
}

// Open at 150 %, the sheet takes all the room below the panel. The window manager then frames its windows in
// another theme, with a title bar twice as tall, as when the user picks one in Xfce's Window Manager
// settings: told so by it, the sheet is fitted again in the new frame, whole below the panel, where it would
// run that much past the screen's foot.
TEST_F(RankSheetOnScreen, FramedAnewByTheWindowManagerItIsFittedAgain) {
    ASSERT_NO_FATAL_FAILURE(startAt({1.5, 144}));
    const std::optional<FramedWindow> before = openRankSheet();
    ASSERT_TRUE(before.has_value()) << "the rank sheet never showed";
    expectWhole(*before, belowThePanel(), "rank sheet");
    const int titleBefore = before->window.top() - before->frame.top();

    ASSERT_TRUE(XfceSettingsDaemon::setWindowManagerTheme(QStringLiteral("Default-xhdpi")));
    std::optional<FramedWindow> after;
    const auto framedAnew = [&] {
        const auto sheets = testing::framedWindows(QStringLiteral("^Your rank \u2014 tarnwick$"));
        after = sheets.empty() ? std::nullopt : std::optional<FramedWindow>(sheets.front());
        return after && after->window.top() - after->frame.top() > titleBefore;
    };
    ASSERT_TRUE(runUntil(framedAnew, 20000)) << "xfwm4 never drew the taller title bar";
    EXPECT_TRUE(runUntil([&] { return framedAnew() && belowThePanel().contains(after->frame); }, 20000))
        << "the sheet was not fitted in its new frame: " << describe(after->frame) << ", its title bar "
        << after->window.top() - after->frame.top() << " px, was " << titleBefore;
    expectWhole(*after, belowThePanel(), "rank sheet in the taller frame");
    closeWithItsButton(*after);
}

INSTANTIATE_TEST_SUITE_P(Scales, RankSheetTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarter", {1.25}},
                                           WindowRow{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}}),
                         [](const auto& info) { return std::string(info.param.name); });

class ProjectsSheetTest : public SmallScreenTest, public ::testing::WithParamInterface<WindowRow> {};

// The Projects sheet, taller than the room at 150 %, opens whole below the panel with the focus on its name
// field, shown whole: a name typed at once is the project's. Its "Done" stays in reach, outside the part
// that scrolls.
TEST_P(ProjectsSheetTest, OpensOnItsNameFieldWholeBelowThePanel) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> sheet = openProjectsSheet();
    ASSERT_TRUE(sheet.has_value()) << "the Projects sheet never showed";
    expectWhole(*sheet, belowThePanel(), "Projects sheet");
    const QString name = QStringLiteral("Project name");
    EXPECT_TRUE(runUntil([&] { return focusedAndWhole(name, sheet->window); }))
        << "the focus is on \"" << controls().focusedName().toStdString() << "\", the field at "
        << describe(controls().find(name, true).value_or(QRect())) << " units in the sheet at "
        << describe(inUnits(sheet->window)) << " units";
    const std::optional<QRect> done = controls().find(QStringLiteral("Done"), true);
    EXPECT_TRUE(done && inUnits(sheet->window).adjusted(0, 0, 1, 1).contains(*done))
        << "\"Done\" out of view";
}

INSTANTIATE_TEST_SUITE_P(Scales, ProjectsSheetTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarter", {1.25}},
                                           WindowRow{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}}),
                         [](const auto& info) { return std::string(info.param.name); });

class GoalEditorTest : public SmallScreenTest, public ::testing::WithParamInterface<WindowRow> {};

// The goal editor opens whole below the panel with the focus on the goal's name, shown whole. An estimate
// it refuses puts a message under the fields and the sheet grows: it is still whole below the panel, its
// "Save" in view.
TEST_P(GoalEditorTest, OpensOnItsNameFieldAndStaysWholeAsItGrows) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    std::optional<FramedWindow> sheet = openGoalEditor();
    ASSERT_TRUE(sheet.has_value()) << "the goal editor never showed";
    expectWhole(*sheet, belowThePanel(), "goal editor");
    const QString name = QStringLiteral("Goal");
    EXPECT_TRUE(runUntil([&] { return focusedAndWhole(name, sheet->window); }))
        << "the focus is on \"" << controls().focusedName().toStdString() << "\"";

    const QString estimate = QStringLiteral("Estimated sessions");
    testing::key("Tab");
    ASSERT_TRUE(runUntil([&] { return controls().focusedName() == estimate; }))
        << "Tab went to \"" << controls().focusedName().toStdString() << "\"";
    testing::xdotool({QStringLiteral("type"), QStringLiteral("many")});
    testing::key("Return");
    const QString message = QStringLiteral("Enter 1\u201399 sessions, or leave it empty.");
    ASSERT_TRUE(runUntil([&] { return controls().shows(message); })) << "the estimate was not refused";
    std::optional<FramedWindow> grown;
    runUntil(
        [&] {
            const auto sheets = testing::framedWindows(QStringLiteral("^Edit goal \u2014 tarnwick$"));
            grown = sheets.empty() ? std::nullopt : std::optional<FramedWindow>(sheets.front());
            return grown && grown->window.height() > sheet->window.height();
        },
        10000);
    ASSERT_TRUE(grown.has_value() && testing::pingThrough(grown->id, 3) && testing::windowManagerThrough());
    grown = testing::framedWindows(QStringLiteral("^Edit goal \u2014 tarnwick$")).front();
    expectWhole(*grown, belowThePanel(), "goal editor with its message");
    const std::optional<QRect> save = controls().find(QStringLiteral("Save"), true);
    EXPECT_TRUE(save && inUnits(grown->window).adjusted(0, 0, 1, 1).contains(*save))
        << "\"Save\" out of view";
}

INSTANTIATE_TEST_SUITE_P(Scales, GoalEditorTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarter", {1.25}},
                                           WindowRow{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
