#pragma once

#include <vector>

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

// A page that takes the focus itself when a change of page shows it, rather than leaving it on the page's
// row in the sidebar: a page that opens filtered names the control that tells the filter.
class ArrivalFocus {
public:
    // The control to take the focus; null to leave it to the sidebar.
    virtual QWidget* arrivalFocus() const = 0;

protected:
    ~ArrivalFocus() = default;
};

} // namespace drevan
