#pragma once

#include <vector>

class QButtonGroup;
class QDialog;
class QWidget;

namespace drevan {

// Where the keyboard focus goes when views come and go. Qt appends a widget made while the app runs to the
// end of its window's Tab order, and hands the focus of a closed sheet to whatever its window held last;
// these put both where someone reading the window expects them.

// Puts the controls inside `parts` into the window's Tab order, one part after the other in the order given
// (each part's own controls keeping their order), right after the control that comes before `container`,
// the widget that holds the parts, as the window is built. Rows made later thus take their place in the
// page.
void chainInOrder(QWidget* container, const std::vector<QWidget*>& parts);

// Puts the controls inside `parts` into the window's Tab order right after the last control of `anchor` (or
// the anchor itself), as `chainInOrder` does: for what is drawn over the window next to the anchor, such as
// a drop-down under its field.
void chainAfter(QWidget* anchor, const std::vector<QWidget*>& parts);

// The control of `view` that Tab reaches first (shown, enabled, taking Tab), or null.
QWidget* firstControl(QWidget* view);

// Gives the focus to the first control of `view`: what a step or page does as it appears. False when it
// has none.
bool focusFirstControl(QWidget* view);

// Gives the focus to the first text field of `sheet` that takes typing, where it has one: a sheet opened to
// name something takes the name as it is typed.
void focusFirstField(QWidget* sheet);

// Gives the keyboard focus back to `opener`, the control that opened something now closed, where it is still
// shown, enabled and takes the focus. False, leaving the focus alone, where it is not (or is null).
bool giveFocusBack(QWidget* opener);

// Gives the keyboard focus back to `opener` when `sheet` closes, whichever way it closes; nothing when the
// opener is gone or can no longer take it by then.
void returnFocusWhenClosed(QDialog* sheet, QWidget* opener);

// Opens a window-modal sheet with the focus on its first field (else where the sheet puts it), the focus
// going back to `opener` (by default the control that has the focus now) when it closes.
void openSheet(QDialog* sheet, QWidget* opener);
void openSheet(QDialog* sheet);

// Makes an exclusive group of choices (segments, swatches) one Tab stop, as a group of radio buttons is: Tab
// enters it on the chosen one and leaves it from there, the arrow keys choose the one before or after it in
// the group's order (Left and Up back, Right and Down on; Left and Right the other way in a right-to-left
// layout), the focus going with the choice, and a click focuses any that took the focus on a click before.
// For groups whose buttons are all added.
void makeOneTabStop(QButtonGroup* group);
// Lets Tab reach only the chosen button of a group made one stop, after a change of the choice that its
// signals did not tell (made with them blocked).
void letTabReachOnlyTheChosen(const QButtonGroup& group);

} // namespace drevan
