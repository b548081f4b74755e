#pragma once

#include <QKeyCombination>
#include <QString>

namespace drevan {

// Which key combinations may be the desktop-wide start/stop shortcut. A grab on the whole desktop takes the
// keys from every other program, so a combination must hold Ctrl, Alt or Super (Meta), which typing never
// does; F1 to F35 may stand alone. Shift is no modifier here: Shift+A is typing an "A".
namespace ShortcutChord {

// Whether `key` pressed with `modifiers` may be the shortcut.
bool acceptable(QKeyCombination chord);

// What a stored combination (portable key text, "Alt+Meta+F") means for the grab.
enum class Stored {
    none,      // empty: the user chose none
    usable,    // a combination with Ctrl, Alt or Super, or a function key
    plainKey,  // a key without them, stored by an earlier version ("Return", "Space", "A", "Shift+A"): never
               // grabbed
};
Stored meaning(const QString& portableText);

} // namespace ShortcutChord

} // namespace drevan
