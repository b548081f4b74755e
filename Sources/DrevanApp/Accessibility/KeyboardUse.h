#pragma once

#include <functional>

class QObject;

namespace drevan {

// Whether the keyboard is in use: the one rule for whether the keyboard focus shows, as GTK and browsers
// show it, and for what else follows the keyboard (a menu opened from it opens on its first item). A key
// press in any window of the app (a modifier alone aside) puts the app in keyboard use; a press of a mouse
// button, a touch or a pen takes it out. Focus the program moves in between keeps what the last press said,
// so the control Return moves the focus to shows the ring, and a panel or sheet opened by a click shows none
// until a key is pressed. It starts out of keyboard use.
bool keyboardInUse();
// What the presses do, for the program: a picture of a view as the keyboard left it, a test's start.
void setKeyboardInUse(bool inUse);
// Starts watching the presses in every window of the app, once.
void watchKeyboardUse();
// Calls `changed` after each change of keyboard use, for as long as `follower` lives: what shows whether the
// keyboard is in use (the focus ring) follows it.
void followKeyboardUse(QObject* follower, std::function<void()> changed);

} // namespace drevan
