#pragma once

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/IceSilver.h"

#include <QRectF>

class QLineEdit;
class QString;
class QPainter;
class QWidget;

namespace drevan {

struct StepperHalfState final {
    bool enabled = true;
    bool pressed = false;
};

// One half of the stepper whose whole rectangle is `frame`: the frame's edge and fill, the line between
// the halves (drawn with the upper half) and the half's chevron, clipped to that half. Painting both halves
// into one rectangle draws the whole stepper; a button per half paints its own with the frame reaching past
// it, so either way the stepper looks the same.
void paintStepperHalf(QPainter& painter, const QWidget* widget, const QRectF& frame, bool upper,
                      const StepperHalfState& state);

// The rectangle of one half inside a stepper frame.
QRectF stepperHalfRect(const QRectF& frame, bool upper);

// A selected row or item: the selection fill, and around it a ring in the secondary ink. The fill alone is
// within a shade of the sidebar and of cards in the dark scheme; the ring is the cue that shows.
void paintSelection(QPainter& painter, const QWidget* widget, const QRectF& shape, qreal radius);

// Gives `widget` the accessible name `name` unless it has it already: Qt tells assistive technologies of
// every name set, changed or not, and a name set at every tick would be news to them every second.
void setAccessibleNameOnChange(QWidget* widget, const QString& name);

// Keeps a narrow field as wide as its text, from `minimum` up to `maximum`, so a few characters typed into
// a field sized for two digits show whole instead of scrolled past their first letter.
void fitWidthToText(QLineEdit* field, int minimum, int maximum);

// Sets a framed text field's text `ControlLooks::fieldTextInset` inside its edge, where the style leaves only
// its frame's width: the fields of a sheet then line up with the pages' fields.
void insetFieldText(QLineEdit* field);

} // namespace drevan
