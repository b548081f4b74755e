#include "DrevanApp/Shell/PopupPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(PopupPlacementTest, TallerThanTheScreenStartsAtItsTop) {
    const QRect placed = popupGeometry(QSize(340, 2000), QRect(1000, 2, 24, 24), QPoint(), kScreen);
    EXPECT_EQ(placed.top(), 28);
}

} // namespace
} // namespace drevan
