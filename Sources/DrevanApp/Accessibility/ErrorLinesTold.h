#pragma once

class QLabel;

namespace drevan {

// When screen readers hear the lines under fields that show their errors (FieldError.h), each a notification
// told as it appears. A line is told once the turn of the event loop that changed it is over, where it then
// shows a message it did not show at the end of the last (a view that hides and shows its line again as it
// refreshes has it spoken once), or where the key or click handled in that turn was refused with the message
// it shows, the same words as before included: a second Return on "abc" in a minutes field is refused as the
// first was, and a user who heard nothing took it as accepted. One message is told once in a turn however
// many lines show it: the tray panel's line and the Focus page's behind it, both showing the store's refusal
// of one name, told it twice; the line answering the refused key tells it. A line in a window behind the one
// in use is left to be read there.

// Tells screen readers of `line` once the turn is over, where what it shows then is news.
void tellErrorLineOnceSettled(QLabel* line);
// The key or click being handled was refused with what `line` shows once the turn is over: it is told then,
// even in the words it showed before. Nothing is told where the line shows nothing.
void tellRefusalOnceSettled(QLabel* line);
// Notes what `line` shows now as told: the view told it itself, at the moment of the action that failed.
void noteErrorLineTold(QLabel* line);
// Whether an error line is being told now, by this telling rather than by Qt showing it.
bool tellingErrorLine();

} // namespace drevan
