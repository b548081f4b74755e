#pragma once

namespace drevan {

// Whether `key` (a Qt::Key) only changes or locks what other keys do: Shift, Ctrl, Alt, AltGr, Super (Meta)
// and Hyper, and Caps Lock, Num Lock and Scroll Lock. Pressed alone such a key types, moves and records
// nothing: it brings no focus ring, and the shortcut recorder waits for the key it comes with. One list for
// every part of the app that tells these keys from the others.
bool isModifierOrLockKey(int key);

} // namespace drevan
