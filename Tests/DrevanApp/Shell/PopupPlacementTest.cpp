#include "DrevanApp/Shell/PopupPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace drevan {
namespace {

const QRect kScreen(0, 28, 1920, 1052); // a top bar of 28
const QSize kPanel(340, 400);

TEST(PopupPlacementTest, UnderTheIconCentredOnIt) {
    const QRect placed = popupGeometry(kPanel, QRect(1000, 2, 24, 24), QPoint(0, 0), kScreen);
    EXPECT_EQ(placed.x() * 2 + placed.width(), 1000 * 2 + 24);
    EXPECT_EQ(placed.top(), 30);
    EXPECT_EQ(placed.size(), kPanel);
}

TEST(PopupPlacementTest, KeptInsideTheAvailableArea) {
    EXPECT_EQ(popupGeometry(kPanel, QRect(1900, 2, 20, 20), QPoint(), kScreen).right(), 1919);
    EXPECT_EQ(popupGeometry(kPanel, QRect(0, 2, 20, 20), QPoint(), kScreen).left(), 0);
}

TEST(PopupPlacementTest, AboveAnIconInABottomPanel) {
    const QRect screen(0, 0, 1920, 1040);
    const QRect placed = popupGeometry(kPanel, QRect(1800, 1048, 24, 24), QPoint(), screen);
    EXPECT_EQ(placed.bottom(), 1039); // above the icon, and inside the area the bottom panel leaves
    EXPECT_EQ(placed.right(), 1919);
}

TEST(PopupPlacementTest, PointerWhenTheIconGeometryIsUnknown) {
    const QRect placed = popupGeometry(kPanel, std::nullopt, QPoint(600, 10), kScreen);
    EXPECT_LE(std::abs(placed.center().x() - 600), 1);
    EXPECT_EQ(placed.top(), 28); // under the pointer, but not over the top bar
}

struct TallCase final {
    const char* name;
    std::optional<QRect> icon;
    QPoint pointer;
    QRect available;
    QRect expected;
};

void PrintTo(const TallCase& c, std::ostream* out) {
    *out << c.name;
}

class TallPopupTest : public ::testing::TestWithParam<TallCase> {};

// A panel taller than the screen holds: under (or over) the icon, as high as the room on the side that has
// more, its content scrolling.
TEST_P(TallPopupTest, AsHighAsTheRoomBesideTheIcon) {
    const TallCase& c = GetParam();
    EXPECT_EQ(popupGeometry(QSize(340, 2000), c.icon, c.pointer, c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, TallPopupTest,
    ::testing::Values(
        TallCase{"UnderAnIconInATopPanel", QRect(1000, 2, 24, 24), QPoint(), kScreen,
                 QRect(842, 30, 340, 1050)},
        // Xfce's tray gives no icon geometry: the pointer, on the 27 px panel of a 1280x800 screen at 1.5.
        TallCase{"UnderThePointerOnATopPanel", std::nullopt, QPoint(700, 9), QRect(0, 18, 853, 515),
                 QRect(513, 18, 340, 515)},
        TallCase{"OverAnIconInABottomPanel", QRect(1800, 1048, 24, 24), QPoint(), QRect(0, 0, 1920, 1040),
                 QRect(1580, 0, 340, 1040)},
        // Under the pointer in the middle of the screen, where most room is left below it.
        TallCase{"UnderThePointerAboveTheMiddle", std::nullopt, QPoint(600, 400), kScreen,
                 QRect(431, 405, 340, 675)},
        TallCase{"OverThePointerBelowTheMiddle", std::nullopt, QPoint(600, 800), kScreen,
                 QRect(431, 28, 340, 768)}),
    [](const ::testing::TestParamInfo<TallCase>& info) { return std::string(info.param.name); });

// A panel that the area holds, though not whole under or over the icon, keeps its height.
TEST(PopupPlacementTest, AsHighAsItsContentWhereTheAreaHoldsIt) {
    const QRect placed = popupGeometry(QSize(340, 1000), std::nullopt, QPoint(600, 500), kScreen);
    EXPECT_EQ(placed.height(), 1000);
    EXPECT_TRUE(kScreen.contains(placed));
}

} // namespace
} // namespace drevan
