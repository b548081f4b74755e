#pragma once

#include <QString>

class QAccessibleEvent;
class QLineEdit;

namespace drevan {

// A text field that holds a whole number, as screen readers know one: a spin button whose value is the
// number, read whole with its name ("Focus value 25 spin button"). Read as text, Qt 6.4's AT-SPI bridge gave
// Orca the field's selection one character short, so a selected "25" was heard as "2 selected".
// The field keeps its text interface, so typing into it is echoed as in any field. Coming into it and leaving
// it say nothing of its selection, as a spin box's do (its text is a part of it that a screen reader does not
// follow): Orca said "Text unselected." before the control Tab went on to (holdsBackArrivalSelection).

// A field that holds no number (empty, or not a number yet) offers no value: a screen reader reads it as
// empty, never as "0".

// Makes `field` such a field, taking numbers from `least` to `greatest`; call it as the field is made, before
// a screen reader has met it. A screen reader that sets the value writes the number as the field's text.
// `unit`, where the row shows one after the field ("min", "focus sessions"), is said after the number: it is
// the field's description, which Orca 43 reads after a spin button's name, number and role ("Focus value 25
// spin button. min"). Its name keeps saying what the number is of; an error shown under the field takes the
// description's place while it shows (FieldError.h).
void markNumberField(QLineEdit* field, int least, int greatest, const QString& unit = {});

// Whether `field` was made such a field.
bool isNumberField(const QLineEdit* field);

// Whether `event` is Qt's word of the number it selects as Tab brings the keyboard into a number field, which
// is held back: a screen reader reads the spin button whole without it, and one slow to take it in found the
// number already unselected by the time it did, the keyboard gone on, and said "Text unselected." all the
// same. (The unselecting as the keyboard leaves is held back for every field: FieldAccessible.h.)
bool holdsBackArrivalSelection(const QAccessibleEvent& event);

// Tells screen readers that the number of `field` changed by a key or a stepper, where the user did not type
// it: one with the field in focus speaks the new value, as it does for a spin button. The new number is
// selected, as a spin box selects it.
void tellNumberChanged(QLineEdit* field);

} // namespace drevan
