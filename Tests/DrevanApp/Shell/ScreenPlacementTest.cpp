#include "DrevanApp/Shell/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace drevan {
namespace {

using Edge = PanelStrut::Edge;

// Two monitors side by side on one X screen of 3840x1600: a 1280x800 one at scale 1 and a 2560x1600 one
// at scale 2 to its right, which the app lays out as 1280x800 units from (1280, 0).
const QSize kXScreen(3840, 1600);
const ScreenArea kLeft{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1};
const ScreenArea kRight{QRect(1280, 0, 1280, 800), QRect(1280, 0, 1280, 800), 2};

struct PanelCase final {
    const char* name;
    ScreenArea screen;
    std::vector<PanelStrut> struts;
    QRect expected;
};

void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearOfPanelsTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(ClearOfPanelsTest, TheAreaNoStrutCovers) {
    const PanelCase& c = GetParam();
    EXPECT_EQ(clearOfPanels(c.screen, {kXScreen, c.struts}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ClearOfPanelsTest,
    ::testing::Values(
        // Xfce's 27 px top panel on the left monitor, as _NET_WM_STRUT_PARTIAL gives it.
        PanelCase{"TopPanelOnItsMonitor", kLeft, {{Edge::top, 27, 0, 1279}}, QRect(0, 27, 1280, 773)},
        PanelCase{"TopPanelOnTheOtherMonitor", kRight, {{Edge::top, 27, 0, 1279}}, kRight.available},
        // On the scale-2 monitor 33 pixels are 16.5 units: the area starts at the first unit clear of it.
        PanelCase{
            "TopPanelOnTheScaledMonitor", kRight, {{Edge::top, 33, 1280, 3839}}, QRect(1280, 17, 1280, 783)},
        // A bottom strut counts from the bottom of the whole X screen, 800 pixels below the left monitor.
        PanelCase{
            "BottomPanelOfTheShorterMonitor", kLeft, {{Edge::bottom, 832, 0, 1279}}, QRect(0, 0, 1280, 768)},
        PanelCase{"BottomPanelOfTheTallerMonitor",
                  kRight,
                  {{Edge::bottom, 40, 1280, 3839}},
                  QRect(1280, 0, 1280, 780)},
        PanelCase{"SidePanels",
                  kLeft,
                  {{Edge::left, 48, 0, 799}, {Edge::right, 3840 - 1280 + 30, 0, 799}},
                  QRect(48, 0, 1280 - 48 - 30, 800)},
        // A plain _NET_WM_STRUT reserves the whole edge of the X screen, over every monitor along it.
        PanelCase{"WholeEdgeStrut", kRight, {{Edge::top, 30, 0, 3839}}, QRect(1280, 15, 1280, 785)},
        PanelCase{"TheDeepestOfTwoPanelsOnOneEdge",
                  kLeft,
                  {{Edge::top, 24, 0, 639}, {Edge::top, 30, 640, 1279}},
                  QRect(0, 30, 1280, 770)},
        // The work area Qt gives (one monitor) stays as it is where no strut cuts deeper.
        PanelCase{"WithinQtsAvailableArea",
                  ScreenArea{QRect(0, 0, 1280, 800), QRect(0, 40, 1280, 760), 1},
                  {{Edge::top, 27, 0, 1279}},
                  QRect(0, 40, 1280, 760)},
        // A strut reaching over the whole monitor says nothing about where on it a panel is.
        PanelCase{"StrutOverTheWholeMonitorIsIgnored", kLeft, {{Edge::top, 900, 0, 1279}}, kLeft.available},
        PanelCase{"EmptyStrutIsIgnored", kLeft, {{Edge::top, 0, 0, 1279}}, kLeft.available}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

// One monitor whose size in units Qt rounds up: 1366x768 pixels at 150 % are 910.67x512 units, which Qt
// gives as 911x512. The area ends at the last whole unit inside the X screen, so that nothing placed in it
// reaches a pixel past the screen's right edge; Xfce's 27 px top panel ends 18 units down.
TEST(ClearOfPanelsRoundingTest, EndsInsideTheXScreenWhereQtRoundsTheScreenUp) {
    const ScreenArea screen{QRect(0, 0, 911, 512), QRect(0, 0, 911, 512), 1.5};
    const QRect available = clearOfPanels(screen, {QSize(1366, 768), {{Edge::top, 27, 0, 1365}}});
    EXPECT_EQ(available, QRect(0, 18, 910, 494));
    EXPECT_LE(std::lround((available.right() + 1) * 1.5), 1366);
}

struct WindowCase final {
    const char* name;
    QRect window;
    QSize minimum;
    QRect available;
    QRect expected;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowOnScreenTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowOnScreenTest, AtLeastItsMinimumAtMostTheScreen) {
    const WindowCase& c = GetParam();
    EXPECT_EQ(windowGeometryOnScreen(c.window, c.minimum, c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowOnScreenTest,
    ::testing::Values(
        // The main window's 1040x720 pixels dragged onto the scale-2 monitor are 520x360 units there.
        WindowCase{"GrowsToItsMinimumInTheNewScale", QRect(1340, 50, 520, 360), QSize(820, 600),
                   kRight.available, QRect(1340, 50, 820, 600)},
        WindowCase{"GrownNearTheEdgesMovesBackInside", QRect(2200, 500, 520, 360), QSize(820, 600),
                   kRight.available, QRect(1740, 200, 820, 600)},
        WindowCase{"ThatFitsStaysWhereItIs", QRect(100, 40, 1040, 720), QSize(820, 600), kLeft.available,
                   QRect(100, 40, 1040, 720)},
        WindowCase{"PartlyOffTheScreenButFittingIsLeftAlone", QRect(900, 300, 1040, 720), QSize(820, 600),
                   kLeft.available, QRect(900, 300, 1040, 720)},
        WindowCase{"LargerThanTheScreenShrinksToIt", QRect(10, 10, 1040, 720), QSize(820, 600),
                   QRect(0, 24, 1000, 676), QRect(0, 24, 1000, 676)},
        // A screen below the minimum: the whole area, the content scrolling inside it.
        WindowCase{"ScreenSmallerThanTheMinimum", QRect(100, 100, 520, 360), QSize(820, 600),
                   QRect(0, 0, 640, 400), QRect(0, 0, 640, 400)},
        WindowCase{"ScreenNarrowerThanTheMinimum", QRect(100, 100, 1040, 720), QSize(820, 600),
                   QRect(0, 0, 640, 800), QRect(0, 80, 640, 720)},
        // The first-run window is of a fixed size: the same size in the new scale.
        WindowCase{"FixedSizeWindow", QRect(1300, 20, 270, 310), QSize(540, 620), kRight.available,
                   QRect(1300, 20, 540, 620)}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// 1920x1080 pixels at scale 1.5 with a 27 px top panel: 1280x702 units from y = 18. xfwm4's frame, 5 px
// borders and a 29 px title bar, is 4 units on three sides and 20 above.
const QRect kBelowThePanel(0, 18, 1280, 702);
const QMargins kXfwmFrame(4, 20, 4, 4);

struct FramedCase final {
    const char* name;
    QRect window;
    QSize minimum;
    QRect available;
    QMargins frame;
    QRect expected;
    Placing placing = Placing::whereItIs;
};

void PrintTo(const FramedCase& c, std::ostream* out) {
    *out << c.name;
}

class FramedWindowOnScreenTest : public ::testing::TestWithParam<FramedCase> {};

TEST_P(FramedWindowOnScreenTest, TheWindowAndItsFrameInsideTheArea) {
    const FramedCase& c = GetParam();
    EXPECT_EQ(windowGeometryOnScreen(c.window, c.minimum, c.available, c.frame, c.placing), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FramedWindowOnScreenTest,
    ::testing::Values(
        // The main window as the window manager first put it: its frame's top on the panel's edge and its
        // bottom 61 px below the screen. It keeps its width and place across, and is as tall as the area
        // holds with its frame.
        FramedCase{"TallerThanTheAreaWithItsFrame", QRect(120, 37, 1040, 720), QSize(820, 600),
                   kBelowThePanel, kXfwmFrame, QRect(120, 38, 1040, 678)},
        FramedCase{"AsTallAsTheAreaWithoutItsFrame", QRect(120, 18, 1040, 702), QSize(820, 600),
                   kBelowThePanel, kXfwmFrame, QRect(120, 38, 1040, 678)},
        FramedCase{"AsWideAsTheArea", QRect(0, 100, 1280, 620), QSize(820, 600), kBelowThePanel, kXfwmFrame,
                   QRect(4, 96, 1272, 620)},
        FramedCase{"FittingWithItsFrameIsLeftAlone", QRect(100, 60, 900, 620), QSize(820, 600),
                   kBelowThePanel, kXfwmFrame, QRect(100, 60, 900, 620)},
        // Too small a screen: all the room the area has with the frame around the window.
        FramedCase{"ScreenSmallerThanTheMinimum", QRect(100, 100, 1040, 720), QSize(820, 600),
                   QRect(0, 0, 640, 400), kXfwmFrame, QRect(4, 20, 632, 376)},
        // A frame said to leave no room at all is not counted.
        FramedCase{"FrameLargerThanTheArea", QRect(100, 100, 1040, 720), QSize(820, 600),
                   QRect(0, 0, 640, 400), QMargins(400, 300, 400, 300), QRect(0, 0, 640, 400)},
        // A window the app opens lies inside the area even when it keeps its size: the window manager put
        // its frame partly off the screen, or the minimum already exceeds the screen.
        FramedCase{"FittingButPastTheBottomAsItOpens", QRect(100, 300, 900, 620), QSize(820, 600),
                   kBelowThePanel, kXfwmFrame, QRect(100, 96, 900, 620), Placing::inside},
        FramedCase{"FittingAndInsideAsItOpens", QRect(100, 60, 900, 620), QSize(820, 600), kBelowThePanel,
                   kXfwmFrame, QRect(100, 60, 900, 620), Placing::inside},
        FramedCase{"OfItsMinimumOnAScreenTooSmallAsItOpens", QRect(0, 0, 820, 600), QSize(820, 600),
                   QRect(0, 0, 640, 400), kXfwmFrame, QRect(4, 20, 632, 376), Placing::inside}),
    [](const ::testing::TestParamInfo<FramedCase>& info) { return std::string(info.param.name); });

struct FrameUnitsCase final {
    const char* name;
    QMargins device;
    double scale;
    QMargins expected;
};

void PrintTo(const FrameUnitsCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameInUnitsTest : public ::testing::TestWithParam<FrameUnitsCase> {};

TEST_P(FrameInUnitsTest, EachSideRoundedUp) {
    const FrameUnitsCase& c = GetParam();
    EXPECT_EQ(frameInUnits(c.device, c.scale), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameInUnitsTest,
    ::testing::Values(FrameUnitsCase{"Unscaled", QMargins(5, 29, 5, 5), 1, QMargins(5, 29, 5, 5)},
                      FrameUnitsCase{"AtOneAndAHalf", QMargins(5, 29, 5, 5), 1.5, QMargins(4, 20, 4, 4)},
                      // 5 px are 4 units, and the pixel Qt may round the window's far edges past them 5.
                      FrameUnitsCase{"AtOneAndAQuarter", QMargins(5, 29, 5, 5), 1.25, QMargins(4, 24, 5, 5)},
                      FrameUnitsCase{"AtTwo", QMargins(6, 30, 6, 6), 2, QMargins(3, 15, 3, 3)},
                      FrameUnitsCase{"NoFrameUnscaled", QMargins(), 1, QMargins()},
                      FrameUnitsCase{"NoFrameAtAFractionalScale", QMargins(), 1.5, QMargins(0, 0, 1, 1)}),
    [](const ::testing::TestParamInfo<FrameUnitsCase>& info) { return std::string(info.param.name); });

struct DesktopCase final {
    const char* name;
    double scale;
    int panel;      // the top panel's depth in pixels
    QMargins frame; // in pixels
};

void PrintTo(const DesktopCase& c, std::ostream* out) {
    *out << c.name;
}

class FramedWindowInPixelsTest : public ::testing::TestWithParam<DesktopCase> {};

// The whole way from what the X server says (a 1920x1080 screen, a top panel's strut, the window manager's
// frame, all in pixels) to the main window's place in units, and back to pixels as Qt maps units on a screen
// at the origin: the frame lies on the screen below the panel, whatever the scale rounds.
TEST_P(FramedWindowInPixelsTest, TheFrameLiesBelowThePanelOnTheScreen) {
    const DesktopCase& c = GetParam();
    const QSize units(int(std::lround(1920 / c.scale)), int(std::lround(1080 / c.scale)));
    const ScreenArea screen{QRect(QPoint(0, 0), units), QRect(QPoint(0, 0), units), c.scale};
    const QRect available = clearOfPanels(screen, {QSize(1920, 1080), {{Edge::top, c.panel, 0, 1919}}});
    const QRect window = windowGeometryOnScreen(QRect(100, available.top(), 1040, 1200), QSize(500, 400),
                                                available, frameInUnits(c.frame, c.scale), Placing::inside);
    const auto pixels = [&c](int value) { return int(std::lround(value * c.scale)); };
    const QRect device(pixels(window.x()), pixels(window.y()), pixels(window.width()),
                       pixels(window.height()));
    const QRect frame = device.marginsAdded(c.frame);
    EXPECT_GE(frame.top(), c.panel) << "the frame's top";
    EXPECT_LE(frame.bottom(), 1079) << "the frame's bottom";
    EXPECT_GE(frame.left(), 0);
    EXPECT_LE(frame.right(), 1919);
    // No smaller than it must be: within a unit and a pixel of the room below the panel.
    EXPECT_GE(frame.height(), 1080 - c.panel - int(std::ceil(c.scale)) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FramedWindowInPixelsTest,
    ::testing::Values(DesktopCase{"Unscaled", 1, 27, QMargins(5, 29, 5, 5)},
                      DesktopCase{"AtOneAndAQuarter", 1.25, 27, QMargins(5, 29, 5, 5)},
                      DesktopCase{"AtOneAndAHalf", 1.5, 27, QMargins(5, 29, 5, 5)},
                      DesktopCase{"AtOneAndAHalfUnderAnOddPanel", 1.5, 31, QMargins(3, 27, 3, 3)},
                      DesktopCase{"AtOneAndThreeQuarters", 1.75, 40, QMargins(5, 29, 5, 5)},
                      DesktopCase{"AtTwo", 2, 54, QMargins(10, 58, 10, 10)}),
    [](const ::testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

// A 1280x800 screen under Xfce: a 27 px top panel and xfwm4's frame (5 px borders, a 29 px title bar), all
// as the X server gives them in pixels, and a window's preferred size and minimum in units.
struct SmallScreenCase final {
    const char* name;
    double scale;
    QSize preferred;
    QSize minimum;
    QRect expected;        // where the window opens, in units
    QSize expectedMinimum; // the minimum it takes there
};

void PrintTo(const SmallScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class SmallScreenTest : public ::testing::TestWithParam<SmallScreenCase> {};

// Its preferred size where it fits, else the largest that does down to its minimum, else all the room the
// screen has below the panel and the content scrolls; its frame whole on the screen below the panel.
TEST_P(SmallScreenTest, TheWindowAndItsFrameFitBelowThePanel) {
    const SmallScreenCase& c = GetParam();
    const QMargins xfwm(5, 29, 5, 5);
    const QSize units(int(std::lround(1280 / c.scale)), int(std::lround(800 / c.scale)));
    const ScreenArea screen{QRect(QPoint(0, 0), units), QRect(QPoint(0, 0), units), c.scale};
    const QRect available = clearOfPanels(screen, {QSize(1280, 800), {{Edge::top, 27, 0, 1279}}});
    const QMargins frame = frameInUnits(xfwm, c.scale);
    // In the middle of the room inside the frame, as a window the app opens.
    QRect middle(QPoint(), c.preferred);
    middle.moveCenter(available.marginsRemoved(frame).center());
    const QRect window = windowGeometryOnScreen(middle, c.minimum, available, frame, Placing::inside);
    EXPECT_EQ(window, c.expected) << window.x() << "," << window.y() << " " << window.width() << "x"
                                  << window.height();
    EXPECT_EQ(minimumOnScreen(c.minimum, available, frame), c.expectedMinimum);

    const auto pixels = [&c](int value) { return int(std::lround(value * c.scale)); };
    const QRect onScreen =
        QRect(pixels(window.x()), pixels(window.y()), pixels(window.width()), pixels(window.height()))
            .marginsAdded(xfwm);
    EXPECT_GE(onScreen.top(), 27) << "the frame's top";
    EXPECT_LE(onScreen.bottom(), 799) << "the frame's bottom";
    EXPECT_GE(onScreen.left(), 0);
    EXPECT_LE(onScreen.right(), 1279);
}

// Below the panel the screen has 1280x773 px: 1270x739 px inside xfwm4's frame, 1015x589 units at 1.25
// (its far edges a unit further in, for Qt's rounding) and 845x491 at 1.5.
INSTANTIATE_TEST_SUITE_P(
    Windows, SmallScreenTest,
    ::testing::Values(SmallScreenCase{"MainWindowFitsUnscaled", 1, QSize(1040, 720), QSize(820, 600),
                                      QRect(120, 66, 1040, 720), QSize(820, 600)},
                      SmallScreenCase{"MainWindowBelowItsMinimumAtOneAndAQuarter", 1.25, QSize(1040, 720),
                                      QSize(820, 600), QRect(4, 46, 1015, 589), QSize(820, 589)},
                      SmallScreenCase{"MainWindowBelowItsMinimumAtOneAndAHalf", 1.5, QSize(1040, 720),
                                      QSize(820, 600), QRect(4, 38, 845, 491), QSize(820, 491)},
                      SmallScreenCase{"FirstRunFitsUnscaled", 1, QSize(540, 620), QSize(500, 570),
                                      QRect(370, 116, 540, 620), QSize(500, 570)},
                      SmallScreenCase{"FirstRunShrinksToFitAtOneAndAQuarter", 1.25, QSize(540, 620),
                                      QSize(500, 570), QRect(242, 46, 540, 589), QSize(500, 570)},
                      SmallScreenCase{"FirstRunBelowItsMinimumAtOneAndAHalf", 1.5, QSize(540, 620),
                                      QSize(500, 570), QRect(157, 38, 540, 491), QSize(500, 491)},
                      SmallScreenCase{"RankSheetFitsAtOneAndAQuarter", 1.25, QSize(570, 530), QSize(570, 530),
                                      QRect(227, 76, 570, 530), QSize(570, 530)},
                      SmallScreenCase{"RankSheetBelowItsSizeAtOneAndAHalf", 1.5, QSize(570, 530),
                                      QSize(570, 530), QRect(142, 38, 570, 491), QSize(570, 491)}),
    [](const ::testing::TestParamInfo<SmallScreenCase>& info) { return std::string(info.param.name); });

struct PointCase final {
    const char* name;
    QPoint device;
    QPoint expected;
};

void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name;
}

class PointOnScreensTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointOnScreensTest, OnTheNearestScreenInUnits) {
    const PointCase& c = GetParam();
    EXPECT_EQ(pointOnScreens(c.device, {kLeft, kRight}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PointOnScreensTest,
    ::testing::Values(PointCase{"OnTheUnscaledMonitor", QPoint(600, 10), QPoint(600, 10)},
                      PointCase{"OnTheScaledMonitor", QPoint(3800, 16), QPoint(2540, 8)},
                      PointCase{"LeftOfEveryScreen", QPoint(-5000, 300), QPoint(0, 300)},
                      PointCase{"RightOfEveryScreen", QPoint(9000, 300), QPoint(2559, 150)},
                      PointCase{"BelowTheShorterMonitor", QPoint(200, 1200), QPoint(200, 799)},
                      PointCase{"FarAboveAndLeft", QPoint(-100000, -100000), QPoint(0, 0)}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST(PointOnScreensTest, WithoutScreensThePointAsItIs) {
    EXPECT_EQ(pointOnScreens(QPoint(-7, 9), {}), QPoint(-7, 9));
}

// The main window at 1.5 below the panel has 845x491 units inside xfwm4's frame: where its 820x600 minimum
// does not fit, the least it may be made is its fixed parts and a small area to scroll in, not the room.
TEST(LeastOnScreenTest, TheFixedPartsWhereTheMinimumDoesNotFit) {
    struct Row {
        const char* name;
        QSize minimum;
        QSize fixedParts;
        QRect available;
        QMargins frame;
        QSize expected;
    };
    const QRect screen(0, 27, 853, 506);
    const QMargins xfwm(3, 13, 5, 2);
    const Row rows[] = {
        {"fits: its own minimum", QSize(820, 600), QSize(400, 300), QRect(0, 27, 1280, 773), xfwm,
         QSize(820, 600)},
        {"too high: the fixed parts' height", QSize(820, 600), QSize(400, 300), screen, xfwm, QSize(820, 300)},
        {"fixed parts higher than the room: the room", QSize(820, 600), QSize(400, 520), screen, xfwm,
         QSize(820, 491)},
        {"too wide and too high", QSize(900, 600), QSize(400, 300), screen, xfwm, QSize(400, 300)},
        {"no fixed parts: nothing", QSize(820, 600), QSize(-1, -1), screen, xfwm, QSize(820, 0)},
        {"a frame that leaves no room is not counted", QSize(820, 600), QSize(400, 300), QRect(0, 0, 853, 20),
         QMargins(3, 30, 5, 2), QSize(820, 20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(leastOnScreen(row.minimum, row.fixedParts, row.available, row.frame), row.expected);
    }
}

} // namespace
} // namespace drevan
