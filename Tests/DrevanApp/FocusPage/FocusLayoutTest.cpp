#include "DrevanApp/FocusPage/FocusLayout.h"

#include <gtest/gtest.h>

using namespace drevan;

TEST(FocusLayoutTest, WidthChoosesTheLayoutAndHeightSizesTheCard) {
    struct Case {
        double width;
        double height;
        FocusLayout expected;
    };
    const Case cases[] = {
        {780, 700, {true, 510, 470, 345}},   {779.5, 700, {false, 0, 360, 235}},
        {1000, 600, {true, 440, 400, 275}},  {1000, 400, {true, 440, 400, 275}},
        {1000, 1000, {true, 560, 520, 395}}, {1600, 2000, {true, 560, 520, 395}},
        {500, 2000, {false, 0, 360, 235}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(focusLayout(c.width, c.height), c.expected) << c.width << " × " << c.height;
    }
}

TEST(FocusLayoutTest, EmptyStateHasAFloor) {
    EXPECT_EQ(emptyStateHeight(470), 345);
    EXPECT_EQ(emptyStateHeight(300), 180);
    EXPECT_EQ(emptyStateHeight(0), 180);
}
