// The built DrevanApp on a 1280x800 screen under Xfce: the real xfce4-panel keeps 27 px along the top and
// xfwm4 frames the windows (5 px borders, a 29 px title bar). At 125 % and 150 % (QT_SCALE_FACTOR, or the
// desktop's Xft/DPI published by the real xfsettingsd) the main window (1040x720 units, at least 820x600),
// the first-run window (540x620, at least 500x570), the rank sheet (570x530) and the timer panel are taller
// than the room below the panel. Each lies whole on the screen below the panel, frame and all, and its last
// control is in reach: scrolled into view with the wheel, as a user does, and clicked.

#include "AccessibleControls.h"
#include "Linux/XfceSettingsDaemon.h"
#include "Support/ChildProcess.h"
#include "WindowManagerDesktop.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::describe;
using testing::DesktopSession;
using testing::FramedWindow;
using testing::runUntil;
using testing::xdotool;
using testing::XfceSettingsDaemon;

// How the desktop is scaled: Qt told by QT_SCALE_FACTOR, or the desktop's fonts' resolution (96 dots per
// inch being 100 %), which xfsettingsd publishes and Qt follows.
struct Scale final {
    double factor;
    int dpi = 0; // 0: QT_SCALE_FACTOR
};

class SmallScreenTest : public testing::WindowManagerTest {
protected:
    // Xfce's desktop at `scale`, with the accessibility bus the tests find the controls on.
    void startAt(Scale scale) {
        scale_ = scale.factor;
        ASSERT_NO_FATAL_FAILURE(startXfceDesktop());
        ASSERT_EQ(testing::screenSize(), QSize(1280, 800));
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
        controls_ = std::make_unique<AccessibleControls>();
        // The settings manager runs either way, as on Xfce: it also sets the X resources' Xft.dpi, which Qt
        // reads and which outlives it on the test's X server.
        const int dpi = scale.dpi ? scale.dpi : 96;
        ASSERT_TRUE(XfceSettingsDaemon::setDotsPerInch(dpi));
        ASSERT_TRUE(settings_.start([&] {
            return XfceSettingsDaemon::publishedInteger("Xft/DPI") == dpi * 1024;
        })) << "xfsettingsd never published "
            << dpi << " dpi";
        if (!scale.dpi)
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale.factor));
    }

    QRect belowThePanel() const { return QRect(0, panel, 1280, 800 - panel); }

    // A rectangle on the screen in the app's units (as the accessibility bus gives them) and back.
    QRect inUnits(const QRect& pixels) const {
        return QRectF(QPointF(pixels.topLeft()) / scale_, QSizeF(pixels.size()) / scale_).toRect();
    }
    QPoint inPixels(QPoint units) const { return (QPointF(units) * scale_).toPoint(); }

    // Waits for the app's window titled `title` (a pattern) to show, framed unless a pop-up, whole on the
    // screen below the panel; returns it as it is once the app and the window manager have done all they
    // had to do with it.
    std::optional<FramedWindow> waitForWindow(const QString& title, bool popup = false) {
        std::optional<FramedWindow> shown;
        const auto find = [&] {
            shown.reset();
            for (const FramedWindow& window : testing::framedWindows(title))
                if (window.popup == popup && (popup || window.frame != window.window))
                    shown = window;
            return shown.has_value();
        };
        runUntil([&] { return find() && belowThePanel().contains(shown->frame); }, 20000);
        if (!shown || (!popup && !testing::pingThrough(shown->id, 3)) || !testing::windowManagerThrough())
            return shown;
        find();
        return shown;
    }

    // Scrolls with the wheel over `over` (pixels) until the control (or the text) `name` lies whole inside
    // `window`, then clicks it. False when it never comes into view.
    bool scrollToAndClick(const QString& name, const QRect& window, QPoint over, bool control = true) {
        const QRect shown = inUnits(window).adjusted(0, 0, 1, 1);
        std::optional<QRect> found;
        const auto inView = [&] {
            return (found = controls_->find(name, control)) && shown.contains(*found);
        };
        for (int turns = 0; turns < 40 && !runUntil(inView, turns == 0 ? 5000 : 500); ++turns)
            xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
                     QStringLiteral("click"), QStringLiteral("5")});
        if (!found || !shown.contains(*found))
            return false;
        std::cout << "\"" << name.toStdString() << "\" at " << describe(*found) << " units\n";
        testing::click(inPixels(found->center()));
        return true;
    }

    AccessibleControls& controls() { return *controls_; }
    void setScale(double scale) { scale_ = scale; }

private:
    double scale_ = 1;
    std::unique_ptr<ChildProcess> registry_;
    std::unique_ptr<AccessibleControls> controls_;
    XfceSettingsDaemon settings_;
};

void expectWhole(const FramedWindow& window, const QRect& area, const char* what) {
    std::cout << what << ": window " << describe(window.window) << "; frame " << describe(window.frame)
              << "\n";
    EXPECT_TRUE(area.contains(window.frame)) << what << "'s frame is " << describe(window.frame)
                                             << ", the screen below the panel " << describe(area);
}

// Names the rows in test listings.
struct WindowRow final {
    const char* name;
    Scale scale;
};

void PrintTo(const WindowRow& row, std::ostream* out) {
    *out << row.name;
}

class MainWindowTest : public SmallScreenTest, public ::testing::WithParamInterface<WindowRow> {};

// The main window's minimum does not fit below the panel: the window takes all the room there is, its
// content scrolling down to the sidebar's footer; the window manager maximizes it over its work area.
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
    for (int tries = 0, wait = 1000; tries < 5 && !maximized; ++tries, wait *= 2) {
        testing::maximize(window->id);
        runUntil(
            [&] {
                maximized = last = testing::widestWindow();
                if (maximized && !(testing::maximized(*maximized) && maximized->frame == area))
                    maximized.reset();
                return maximized.has_value();
            },
            wait);
    }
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

    ASSERT_TRUE(scrollToAndClick(QStringLiteral("Get started"), window->window, window->window.center()))
        << "\"Get started\" never came into view";
    EXPECT_TRUE(runUntil([&] { return controls().shows(QStringLiteral("Sessions per day")); }))
        << "the click on \"Get started\" did not lead on";
}

INSTANTIATE_TEST_SUITE_P(Scales, FirstRunTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarterByTheDesktopsDpi", {1.25, 120}},
                                           WindowRow{"AtOneAndAHalf", {1.5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The timer panel with today's daily goal above the timer (561 units tall), opened from Xfce's tray: a click
// on the item in the panel's strip, until the panel shows.
class TimerPanelOnScreen : public SmallScreenTest {
protected:
    std::optional<FramedWindow> openTimerPanel() {
        {
            SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                              SQLiteAccessMode::readWrite);
            store.setDailyGoal(true, 4, true, Instant(QDateTime::currentSecsSinceEpoch()),
                               TimeZone::current());
        }
        testing::markOnboardingDone();
        launch();
        // The main window opens at launch: closed, so that only the panel can open it again.
        const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
        if (!window)
            return std::nullopt;
        testing::closeWindow(window->id);
        if (!runUntil([] { return !testing::widestWindow(); }))
            return std::nullopt;
        testing::PanelReading reading;
        if (!runUntil(
                [&] {
                    reading = testing::readPanel(testing::grabScreen(QRect(0, 0, 1280, panel)));
                    return reading.showsItem();
                },
                30000))
            return std::nullopt;
        std::optional<FramedWindow> timerPanel;
        for (int clicks = 0, wait = 1000; clicks < 5 && !timerPanel; ++clicks, wait *= 2) {
            testing::click(reading.ink.center());
            runUntil([&] { return (timerPanel = testing::popupWindow()).has_value(); }, wait);
        }
        return timerPanel ? waitForWindow(QStringLiteral("^tarnwick$"), true) : std::nullopt;
    }
};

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
        return waitForWindow(QStringLiteral("^Your rank$"));
    }

    // Its "Close rank details", at its top, is on the screen and closes it.
    void closeWithItsButton(const FramedWindow& sheet) {
        const std::optional<QRect> close = controls().find(QStringLiteral("Close rank details"), true);
        ASSERT_TRUE(close.has_value());
        EXPECT_TRUE(inUnits(sheet.window).adjusted(0, 0, 1, 1).contains(*close));
        testing::click(inPixels(close->center()));
        EXPECT_TRUE(runUntil([] { return testing::framedWindows(QStringLiteral("^Your rank$")).empty(); }))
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
            const auto sheets = testing::framedWindows(QStringLiteral("^Your rank$"));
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

INSTANTIATE_TEST_SUITE_P(Scales, RankSheetTest,
                         ::testing::Values(WindowRow{"AtOneAndAQuarter", {1.25}},
                                           WindowRow{"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
