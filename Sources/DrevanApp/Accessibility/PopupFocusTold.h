#pragma once

namespace drevan {

// A menu or other popup closing gives the keyboard back to the control it was on, which screen readers are
// then told holds the focus. Qt tells them only that the window is active again: Orca takes the window for
// the focus ("tarnwick frame.") and, at the next key, looks through the window for the focused control and
// makes it its own quietly, so that a Tab that has already moved the keyboard on by then is never read.
// Started once, in the app's setup beside what screen readers are told.
void tellFocusBackFromPopups();

} // namespace drevan
