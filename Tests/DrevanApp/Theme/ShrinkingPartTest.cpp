#include "DrevanApp/Theme/ShrinkingPart.h"

#include <gtest/gtest.h>

using namespace drevan;

// A part between its full and its least size gives up what the content it is part of lacks of the room, and
// takes it back where the room comes back, whatever size it has now: the welcome's mark on its tile (154,
// down to 77) in the part of the first-run window that scrolls (379 units high on 1280x800 at 150 %), the
// notifications' bell (82, down to 41).
TEST(ShrinkingPartTest, APartGivesWhatTheContentLacksBetweenItsBounds) {
    const ShrinkingPart mark{154, 77};
    const ShrinkingPart bell{82, 41};
    struct Case {
        const char* name;
        ShrinkingPart part;
        std::optional<int> room;
        int asked;
        int current;
        int fitted;
    };
    for (const Case& c : {
             Case{"no room known", mark, std::nullopt, 386, 120, 154},
             Case{"room to spare", mark, 500, 386, 154, 154},
             Case{"the welcome at 150 %", mark, 379, 386, 154, 147},
             Case{"the welcome at 150 %, the mark already fitted", mark, 379, 379, 147, 147},
             Case{"far too low: the least, and the rest scrolls", mark, 250, 386, 154, 77},
             Case{"room again", mark, 500, 379, 147, 154},
             Case{"the bell a unit short", bell, 299, 300, 82, 81},
             Case{"the bell at its least", bell, 100, 300, 82, 41},
         })
        EXPECT_EQ(fittedPartSize(c.room, c.asked, c.current, c.part), c.fitted) << c.name;
}
