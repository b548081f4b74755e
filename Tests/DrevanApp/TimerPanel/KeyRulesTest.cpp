/*
 * Checks the key filters in table form. escapeCounts, searchArrowStep and estimateArrowStep each
 * take a KeyPress made of a key, its modifiers and two flags, and all three refuse the press
 * whenever keyModifiersAllowed does.
 */
#include "DrevanApp/TimerPanel/KeyRules.h"

#include <gtest/gtest.h>

using namespace drevan;

TEST(KeyRulesTest, ModifiersRefuseTheKeyButTheKeypadFlagDoesNot) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool allowed;
    };
    // Only the keypad and group-switch flags pass on their own. Keypad plus Shift still fails, so
    // any other modifier in the set refuses the key.
    const Case cases[] = {
        {Qt::NoModifier, true},
        {Qt::KeypadModifier, true},
        {Qt::ShiftModifier, false},
        {Qt::ControlModifier, false},
        {Qt::AltModifier, false},
        {Qt::MetaModifier, false},
        {Qt::KeypadModifier | Qt::ShiftModifier, false},
        {Qt::GroupSwitchModifier, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyModifiersAllowed(c.modifiers), c.allowed) << c.modifiers.toInt();
        EXPECT_EQ(escapeCounts({Qt::Key_Escape, c.modifiers, true, false}), c.allowed);
        EXPECT_EQ(searchArrowStep({Qt::Key_Down, c.modifiers, true, true}).has_value(), c.allowed);
    }
}

TEST(KeyRulesTest, EachMemberActsOnlyOnItsKeysInItsWindowAndField) {
    struct Case {
        KeyPress press;
        bool escape;
        std::optional<int> search;
        std::optional<int> estimate;
    };
    // Escape needs only the first flag, while the arrows need both. Down steps the search by +1
    // but the estimate by -1, Up does the reverse, and Return moves neither.
    const Case cases[] = {
        {{Qt::Key_Escape, Qt::NoModifier, true, false}, true, std::nullopt, std::nullopt},
        {{Qt::Key_Escape, Qt::NoModifier, false, true}, false, std::nullopt, std::nullopt},
        {{Qt::Key_Down, Qt::NoModifier, true, true}, false, +1, -1},
        {{Qt::Key_Up, Qt::KeypadModifier, true, true}, false, -1, +1},
        {{Qt::Key_Up, Qt::NoModifier, true, false}, false, std::nullopt, std::nullopt},
        {{Qt::Key_Up, Qt::NoModifier, false, true}, false, std::nullopt, std::nullopt},
        {{Qt::Key_Up, Qt::ControlModifier, true, true}, false, std::nullopt, std::nullopt},
        {{Qt::Key_Return, Qt::NoModifier, true, true}, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press.key);
        EXPECT_EQ(escapeCounts(c.press), c.escape);
        EXPECT_EQ(searchArrowStep(c.press), c.search);
        EXPECT_EQ(estimateArrowStep(c.press), c.estimate);
    }
}
