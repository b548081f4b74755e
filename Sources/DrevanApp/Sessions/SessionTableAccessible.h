#pragma once

namespace drevan {

// Lets QAccessible build the Sessions table's interface: a list item per row, named by the texts the row
// shows and, on a focus row, described by what its menu key does; its actions open the details (Press) and a
// focus row's goal menu (ShowMenu); inside it the time cell ("Session details, …") and the goal menu ("Goal
// for session at …", valued with the goal) as elements of their own. Safe to call many times.
void installSessionTableAccessibility();

class SessionListView;

// Rows were added or removed from `first` on: the elements of those rows go, and each row there is a new
// element when next asked for. A screen reader keeps an element it has as the focus: "Load more" pressed by
// Return put the keyboard on the first new row, at the same place as "Load more" before it, which Orca took
// for the element it already had, and it read nothing.
void forgetSessionRowElements(SessionListView* list, int first);

} // namespace drevan
