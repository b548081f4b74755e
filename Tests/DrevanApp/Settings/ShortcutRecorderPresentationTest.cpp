/*
 * Checks the shortcut recorder's key rules as a pure function of a key chord and whether recording
 * is on, plus the lines it shows. While recording, a plain or Shift key is refused, a chord with
 * Ctrl, Alt or Super, or a function key, is recorded, plain Escape keeps the old shortcut,
 * Backspace and Delete clear, and Tab moves on. When not recording, Return, Enter and Space start
 * recording and letters are ignored. Modifier and lock keys alone are ignored in both states.
 */
#include "DrevanApp/Settings/ShortcutRecorderPresentation.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using namespace ShortcutRecorderPresentation;

// What each key does while the recorder records (from the focus arriving) and after Escape ended that.
TEST(ShortcutRecorderPresentationTest, EachKeyRecordsRefusesOrStartsAsAFieldsKeysDo) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        KeyAction recording;
        KeyAction notRecording;
    };
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Case cases[] = {
        {none, Qt::Key_Return, KeyAction::refuse, KeyAction::start},
        {none, Qt::Key_Enter, KeyAction::refuse, KeyAction::start},
        {none, Qt::Key_Space, KeyAction::refuse, KeyAction::start},
        {Qt::ShiftModifier, Qt::Key_Space, KeyAction::refuse, KeyAction::start},
        {none, Qt::Key_A, KeyAction::refuse, KeyAction::ignore},
        {Qt::ShiftModifier, Qt::Key_A, KeyAction::refuse, KeyAction::ignore},
        {none, Qt::Key_Up, KeyAction::refuse, KeyAction::ignore},
        {ctrlAlt, Qt::Key_J, KeyAction::record, KeyAction::ignore},
        {Qt::MetaModifier | Qt::AltModifier, Qt::Key_F, KeyAction::record, KeyAction::ignore},
        {Qt::ControlModifier, Qt::Key_Return, KeyAction::record, KeyAction::ignore},
        {Qt::ControlModifier, Qt::Key_Escape, KeyAction::record, KeyAction::ignore},
        {Qt::ControlModifier, Qt::Key_Backspace, KeyAction::record, KeyAction::ignore},
        {none, Qt::Key_F5, KeyAction::record, KeyAction::ignore},
        {none, Qt::Key_Escape, KeyAction::keep, KeyAction::ignore},
        {none, Qt::Key_Backspace, KeyAction::clear, KeyAction::clear},
        {none, Qt::Key_Delete, KeyAction::clear, KeyAction::clear},
        {none, Qt::Key_Tab, KeyAction::moveOn, KeyAction::moveOn},
        {Qt::ShiftModifier, Qt::Key_Backtab, KeyAction::moveOn, KeyAction::moveOn},
        {Qt::ControlModifier, Qt::Key_Control, KeyAction::ignore, KeyAction::ignore},
        {Qt::ShiftModifier, Qt::Key_Shift, KeyAction::ignore, KeyAction::ignore},
        {Qt::MetaModifier, Qt::Key_Super_L, KeyAction::ignore, KeyAction::ignore},
        {Qt::AltModifier, Qt::Key_Alt, KeyAction::ignore, KeyAction::ignore},
        {none, Qt::Key_CapsLock, KeyAction::ignore, KeyAction::ignore},
        {none, Qt::Key_NumLock, KeyAction::ignore, KeyAction::ignore},
        {none, Qt::Key_ScrollLock, KeyAction::ignore, KeyAction::ignore},
        {Qt::GroupSwitchModifier, Qt::Key_AltGr, KeyAction::ignore, KeyAction::ignore},
        {none, Qt::Key_unknown, KeyAction::ignore, KeyAction::ignore},
    };
    for (const Case& c : cases) {
        // QKeyCombination packs the modifiers and the key into one value, the form actionFor
        // takes.
        const QKeyCombination chord(c.modifiers, c.key);
        // Qt::Key streams as its number, so a failure names the key by that number.
        EXPECT_EQ(actionFor(chord, true), c.recording) << "recording " << c.key;
        EXPECT_EQ(actionFor(chord, false), c.notRecording) << "not recording " << c.key;
    }
}

TEST(ShortcutRecorderPresentationTest, TheLinesSayWhatAShortcutNeedsAndWhatWasKept) {
    EXPECT_EQ(refusal, QStringLiteral("Use Ctrl, Alt or Super with the key."));
    // The stored key's name is placed before a fixed sentence that ends with the refusal text.
    EXPECT_EQ(storedPlainKey(QStringLiteral("Return")),
              QStringLiteral("Return alone isn\u2019t used as a shortcut. Use Ctrl, Alt or Super with the key."));
    EXPECT_EQ(recorded(QStringLiteral("Ctrl+Alt+J")), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(kept(QStringLiteral("Super+Alt+F")), QStringLiteral("Super+Alt+F kept"));
    // An empty shortcut gets its own line instead of an empty name before "kept".
    EXPECT_EQ(kept(QString()), QStringLiteral("No shortcut kept"));
}

} // namespace
} // namespace drevan
