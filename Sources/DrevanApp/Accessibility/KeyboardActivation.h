#pragma once

class QKeyEvent;
class QWidget;

namespace drevan {

// Return and Enter on a focused button press it as Space does, in every window of the app: a push, tool or
// link button acts, a check box or switch toggles, a segment or tab is chosen, a menu button opens its menu.
// Qt passes Return on from a button to the widgets holding it (a push button in a dialog takes it only as
// the dialog's default, and a default button elsewhere took it from the focused one), so a step's or a
// sheet's own Return, meant for its main action, ran in place of the button the user was on: "Skip for now"
// set the goal. A view's or a dialog's own Return is left the keys from a field or from the view itself. A
// held key presses once.
//
// A check box in a sheet with a default button is toggled by Return too, as GTK does, where Qt and KDE send
// Return on to the default: the user hears the box they are on change, not the sheet act behind it.
//
// Started once, in the app's setup before its first window, beside what screen readers are told; whatever
// shows the app's views outside the app (the gallery, the view tests) starts it there too.
void pressFocusedButtonsByReturn();

// The window where Return and Enter press nothing at all, whichever control has the keyboard: for a sheet
// whose every button is too grave for the key that confirms (see `pressFocusedButtonsByReturn`). Space and a
// click still press the focused button, and Escape still reaches the window.
void pressNothingByReturnIn(QWidget& window);

// Return, or Enter on the keypad, with no other modifier: the key that presses a focused button and, where
// no button has the focus, a view's main action.
bool isPlainReturn(const QKeyEvent& event);

} // namespace drevan
