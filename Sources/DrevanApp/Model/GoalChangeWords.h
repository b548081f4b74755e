#pragma once

#include <QString>

namespace drevan {

// What a screen reader hears as a goal changes where the keyboard focus does not show it, in the same words
// whichever control made the change (a row's checkbox or menu, the timer's "Mark done").

// "Alpha report added" (the title as the store keeps it, trimmed), "Alpha report done".
QString goalAddedNotice(const QString& title);
QString goalDoneNotice(const QString& title);

} // namespace drevan
