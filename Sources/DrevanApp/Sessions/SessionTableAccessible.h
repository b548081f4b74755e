#pragma once

namespace drevan {

// Lets QAccessible build the Sessions table's interface: a list item per row, named by the texts the row
// shows and, on a focus row, described by what its menu key does; its actions open the details (Press) and a
// focus row's goal menu (ShowMenu); inside it the time cell ("Session details, …") and the goal menu ("Goal
// for session at …", valued with the goal) as elements of their own. Safe to call many times.
void installSessionTableAccessibility();

} // namespace drevan
