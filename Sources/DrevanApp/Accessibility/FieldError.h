#pragma once

#include <QString>

#include <optional>

class QAccessibleEvent;
class QLabel;
class QWidget;

namespace drevan {

// The line under a field that shows its error ("Enter a whole number from 1 to 100."), as it shows and as a
// screen reader hears it: the line is a notification, spoken when it appears, when its message changes and
// when a key is refused again with it (ErrorLinesTold.h), and while it shows the error is also the field's
// description, read again whenever the field takes the focus. Without it, a screen reader said nothing of an
// error the page showed. Its look is the theme's (kErrorRed).

// Makes `line` an error line; call it as the line is made, before a screen reader has been told of it.
void markErrorLine(QLabel* line);
// Whether `line` was made an error line.
bool isErrorLine(const QLabel* line);

// Shows `error` in `line`, or hides the line when there is none, and makes it the description of `field`
// (where there is one) while it shows.
void showFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field = nullptr);

// Shows `error` as showFieldError does, for a message the view has just told screen readers itself, at the
// moment of the action that failed: the line does not tell it again.
void showToldFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field = nullptr);

// The key or click being handled was refused with the error `line` shows once the view has settled: it is
// told then, even in the words the line showed before, since a new key's refusal is news; once for the key.
// Call it where the view acts on the key (Return in the field, its save button), not as it refreshes.
void tellRefusal(QLabel* line);

// Whether `event` is Qt's own word of an error line appearing, which is held back: the line is told of once
// the view has settled, by showFieldError.
bool holdsBackShowing(const QAccessibleEvent& event);

} // namespace drevan
