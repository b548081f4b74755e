#include "DrevanApp/Accessibility/ModifierKeys.h"

#include <Qt>

#include <gtest/gtest.h>

namespace drevan {
namespace {

// The keys that only change or lock others, and the keys beside them that do something of their own.
TEST(ModifierKeysTest, ModifiersAndLocksAreToldFromEveryOtherKey) {
    struct Case {
        Qt::Key key;
        bool modifierOrLock;
    };
    const Case cases[] = {
        {Qt::Key_Shift, true},      {Qt::Key_Control, true},  {Qt::Key_Alt, true},
        {Qt::Key_AltGr, true},      {Qt::Key_Meta, true},     {Qt::Key_Super_L, true},
        {Qt::Key_Super_R, true},    {Qt::Key_Hyper_L, true},  {Qt::Key_Hyper_R, true},
        {Qt::Key_CapsLock, true},   {Qt::Key_NumLock, true},  {Qt::Key_ScrollLock, true},
        {Qt::Key_A, false},         {Qt::Key_Space, false},   {Qt::Key_Tab, false},
        {Qt::Key_Backtab, false},   {Qt::Key_Return, false},  {Qt::Key_Escape, false},
        {Qt::Key_Backspace, false}, {Qt::Key_F1, false},      {Qt::Key_Menu, false},
        {Qt::Key_Up, false},        {Qt::Key_unknown, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isModifierOrLockKey(c.key), c.modifierOrLock) << c.key;
}

} // namespace
} // namespace drevan
