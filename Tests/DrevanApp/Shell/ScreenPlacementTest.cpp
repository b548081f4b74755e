#include "DrevanApp/Shell/ScreenPlacement.h"

#include <gtest/gtest.h>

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
        // A screen below the minimum cannot hold the layout at all: the minimum, from the area's corner.
        WindowCase{"ScreenSmallerThanTheMinimum", QRect(100, 100, 520, 360), QSize(820, 600),
                   QRect(0, 0, 640, 400), QRect(0, 0, 820, 600)},
        // The first-run window is of a fixed size: the same size in the new scale.
        WindowCase{"FixedSizeWindow", QRect(1300, 20, 270, 310), QSize(540, 620), kRight.available,
                   QRect(1300, 20, 540, 620)}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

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

} // namespace
} // namespace drevan
