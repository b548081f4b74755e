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

// The timer pane sits under the page's padding (28), the header and the spacing under it (24) and the card's
// padding (20), which it also keeps below it: on a page 496 high under a 56-unit header (the main window
// maximized on 1280x800 at 150 %) it has 348 units, and a 381-unit pane (its ring at 180) gives up what it
// lacks from its ring, down to 120, as the tray panel's does; the rest scrolls.
TEST(FocusLayoutTest, TheRingGivesWhatTheTimerPaneLacksBelowTheHeader) {
    EXPECT_EQ(focusTimerRoom(496, 56), 348);
    EXPECT_EQ(focusTimerRoom(496.5, 56.2), 348);
    struct Case {
        const char* name;
        double height;
        double header;
        int asked;
        int ring;
        int fitted;
    };
    for (const Case& c : {
             Case{"room to spare", 720, 56, 381, 180, 180},
             Case{"just room", 529, 56, 381, 180, 180},
             Case{"a unit short", 528, 56, 381, 180, 179},
             Case{"1280x800 at 150 %", 496, 56, 381, 180, 147},
             Case{"1280x800 at 150 %, the ring already fitted", 496, 56, 348, 147, 147},
             Case{"under the daily goal's header", 496, 56, 433, 180, 120},
             Case{"room again after a lower page", 720, 56, 348, 147, 180},
             Case{"a taller header", 529, 80, 381, 180, 156},
         })
        EXPECT_EQ(focusRingSize(c.height, c.header, c.asked, c.ring), c.fitted) << c.name;
}
