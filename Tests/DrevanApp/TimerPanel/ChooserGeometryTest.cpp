/*
 * Checks, table by table, the geometry of the chooser drop-down. chooserPlacement turns the room
 * above and below the row, a row count and three flags into a direction, a list height, a shift
 * and a drop-down height. measuredRoom derives that room from the row and content rects.
 * chooserClickArea and pressIsInside then decide whether a press lands on what is drawn. The last
 * test feeds placement results into the click area, so the hit test depends on placement's
 * numbers.
 */
#include "DrevanApp/TimerPanel/ChooserGeometry.h"

#include <gtest/gtest.h>

using namespace drevan;

TEST(ChooserGeometryTest, PlacementFollowsTheRoomAndTheRowCount) {
    struct Case {
        const char* name;
        ChooserPlacementInput input;
        bool upward;
        qreal list;
        qreal shift;
        qreal dropdown;
    };
    // In every expected row the drop-down is the list plus 16. Four rows need 152, more than the
    // 100 below, so the list opens upward with a shift of minus that height, while two rows (84)
    // still fit below. Per the case names, the three flags read as project chooser, create row
    // present and drop-down drawn.
    const Case cases[] = {
        {"before measuring, two rows", {{300, 100}, 2, false, false, true}, false, 68, 0, 84},
        {"before measuring, four rows", {{300, 100}, 4, false, false, true}, true, 136, -152, 152},
        {"equal room, both short", {{60, 60}, 5, false, false, true}, false, 44, 0, 60},
        {"hardly any room keeps one row", {{0, 0}, 5, false, false, true}, false, 32, 0, 48},
        {"room enough below", {{10, 500}, 6, false, false, true}, false, 204, 0, 220},
        {"project create row reserves swatches", {{300, 100}, 2, true, true, true}, true, 68, -130, 124},
        {"project without create row", {{300, 100}, 2, true, false, true}, false, 68, 0, 84},
        {"goal chooser never reserves swatches", {{300, 100}, 2, false, true, true}, false, 68, 0, 84},
        {"lone create row draws no drop-down", {{300, 20}, 1, false, true, false}, true, 34, -50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = chooserPlacement(c.input);
        EXPECT_EQ(p.upward, c.upward);
        EXPECT_DOUBLE_EQ(p.listHeight, c.list);
        EXPECT_DOUBLE_EQ(p.shift, c.shift);
        EXPECT_DOUBLE_EQ(p.dropdownHeight, c.dropdown);
    }
}

TEST(ChooserGeometryTest, RoomIsMeasuredInsideTheContentLessTheMargins) {
    const QRectF content(0, 0, 340, 600);
    // Room is reported as above, then below, less an 8 margin: a row at y 300 leaves 300 - 8 = 292
    // above and 600 - 340 - 8 = 252 below. The next two rows show that a negative result is
    // clamped to 0.
    EXPECT_EQ(measuredRoom(QRectF(20, 300, 300, 40), content), (ChooserRoom{292, 252}));
    EXPECT_EQ(measuredRoom(QRectF(20, 4, 300, 40), content), (ChooserRoom{0, 548}));
    EXPECT_EQ(measuredRoom(QRectF(20, 560, 300, 40), content), (ChooserRoom{552, 0}));
}

TEST(ChooserGeometryTest, OutsideClickAreaSplitsRowAndDropDown) {
    // With a 40-high row and an inset of 52, the drop-down starts at x 62, so x 20 in the
    // drop-down band misses while x 70 hits. The far edges at x 310 and y 300 count as outside.
    const QRectF anchor(10, 100, 300, 200); // a 40-high row over a 160-high drop-down
    struct Case {
        const char* name;
        OutsideClickArea area;
        QPointF press;
        bool sameWindow;
        bool inside;
    };
    const Case cases[] = {
        {"inset 0: anywhere in the anchor", {anchor, 0, 0, false}, {15, 250}, true, true},
        {"inset 0: just right of it", {anchor, 0, 0, false}, {310, 150}, true, false},
        {"inset 0: just below it", {anchor, 0, 0, false}, {20, 300}, true, false},
        {"inset 0: other window", {anchor, 0, 0, false}, {20, 150}, false, false},
        {"row on top: the row's leading edge", {anchor, 40, 52, false}, {12, 110}, true, true},
        {"row on top: left of the drop-down", {anchor, 40, 52, false}, {20, 200}, true, false},
        {"row on top: in the drop-down", {anchor, 40, 52, false}, {70, 200}, true, true},
        {"row at bottom: the row", {anchor, 40, 52, true}, {20, 280}, true, true},
        {"row at bottom: the top strip's leading edge", {anchor, 40, 52, true}, {20, 110}, true, false},
        {"row at bottom: in the drop-down", {anchor, 40, 52, true}, {70, 110}, true, true},
        {"inset 52: other window", {anchor, 40, 52, false}, {70, 200}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pressIsInside(c.area, c.press, c.sameWindow), c.inside);
    }
}

// The area is the drawn row and drop-down: the search field itself never counts as outside, also when the
// chooser opens upward without a drop-down, and the reserve for swatches adds nothing below them.
TEST(ChooserGeometryTest, ChooserAreaIsWhatIsDrawn) {
    const QRectF row(20, 200, 300, 40);
    const auto loneCreate = chooserPlacement({{300, 20}, 1, false, true, false});
    const auto area = chooserClickArea(row, loneCreate);
    EXPECT_TRUE(pressIsInside(area, {200, 220}, true));
    EXPECT_FALSE(pressIsInside(area, {200, 190}, true));

    // Four rows open upward, so the area runs from the drop-down top at 48 down to the row's
    // bottom at 240.
    const auto upward = chooserPlacement({{300, 100}, 4, false, false, true});
    const auto upArea = chooserClickArea(row, upward);
    EXPECT_TRUE(pressIsInside(upArea, {30, 220}, true));  // the search field
    EXPECT_TRUE(pressIsInside(upArea, {80, 60}, true));   // the top of the drop-down (200 - 136 - 16)
    EXPECT_FALSE(pressIsInside(upArea, {80, 47}, true));  // above it
    EXPECT_FALSE(pressIsInside(upArea, {30, 150}, true)); // beside the drop-down, left of its inset
    EXPECT_FALSE(pressIsInside(upArea, {80, 245}, true)); // under the row

    const auto swatches = chooserPlacement({{0, 400}, 2, true, true, true});
    const auto swatchArea = chooserClickArea(row, swatches);
    // The drop-down starts at the row's x plus the inset (20 + 52 = 72), is 300 - 52 = 248 wide
    // and begins at the row's bottom, y 240. It is 124 high, so y 363 is inside and 366 lies below
    // it.
    EXPECT_EQ(dropdownRect(row, swatches), QRectF(72, 240, 248, 124));
    EXPECT_TRUE(pressIsInside(swatchArea, {80, 363}, true));
    EXPECT_FALSE(pressIsInside(swatchArea, {80, 366}, true)); // inside the 46 reserve, below the drawn 40
}
