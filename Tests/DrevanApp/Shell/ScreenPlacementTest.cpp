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

} // namespace
} // namespace drevan
