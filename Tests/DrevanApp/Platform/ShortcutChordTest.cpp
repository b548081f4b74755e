#include "DrevanApp/Platform/ShortcutChord.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using ShortcutChord::Stored;

TEST(ShortcutChordTest, AChordNeedsCtrlAltOrSuperUnlessItsKeyIsAFunctionKey) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        bool acceptable;
    };
    const Case cases[] = {
        {Qt::NoModifier, Qt::Key_Return, false},
        {Qt::NoModifier, Qt::Key_Enter, false},
        {Qt::NoModifier, Qt::Key_Space, false},
        {Qt::NoModifier, Qt::Key_A, false},
        {Qt::NoModifier, Qt::Key_Escape, false},
        {Qt::NoModifier, Qt::Key_Up, false},
        {Qt::ShiftModifier, Qt::Key_A, false},
        {Qt::ShiftModifier, Qt::Key_Return, false},
        {Qt::KeypadModifier, Qt::Key_5, false},
        {Qt::GroupSwitchModifier, Qt::Key_A, false},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_J, true},
        {Qt::ControlModifier, Qt::Key_Return, true},
        {Qt::AltModifier, Qt::Key_Space, true},
        {Qt::MetaModifier, Qt::Key_A, true},
        {Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_A, true},
        {Qt::NoModifier, Qt::Key_F1, true},
        {Qt::NoModifier, Qt::Key_F12, true},
        {Qt::ShiftModifier, Qt::Key_F5, true},
        {Qt::NoModifier, Qt::Key_F35, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutChord::acceptable(QKeyCombination(c.modifiers, c.key)), c.acceptable)
            << c.modifiers.toInt() << " " << c.key;
}

TEST(ShortcutChordTest, AStoredCombinationIsUsableOnlyWithAModifierOrAsAFunctionKey) {
    const std::pair<const char*, Stored> cases[] = {
        {"", Stored::none},
        {"Alt+Meta+F", Stored::usable},
        {"Ctrl+Alt+J", Stored::usable},
        {"Meta+Space", Stored::usable},
        {"Ctrl++", Stored::usable},
        {"Ctrl+,", Stored::usable},
        {"ctrl+alt+t", Stored::usable},
        {"Ctrl+K, Ctrl+L", Stored::usable},
        {"F5", Stored::usable},
        {"Shift+F35", Stored::usable},
        {"Return", Stored::plainKey},
        {"Space", Stored::plainKey},
        {"A", Stored::plainKey},
        {"Shift+A", Stored::plainKey},
        {"+", Stored::plainKey},
        {"F36", Stored::plainKey},
        {"F", Stored::plainKey},
        {"Esc, Ctrl+K", Stored::plainKey},
    };
    for (const auto& [stored, meaning] : cases)
        EXPECT_EQ(ShortcutChord::meaning(QString::fromUtf8(stored)), meaning) << stored;
}

} // namespace
} // namespace drevan
