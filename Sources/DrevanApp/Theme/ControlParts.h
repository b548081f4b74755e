#pragma once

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

// The app's focus ring: a 1.5 px line in the action colour just inside `shape`, drawn on whatever the control
// painted. Every control that shows the keyboard focus by a ring draws this one, stock controls included
// (through the style), so the focus looks the same wherever it is. A control filled in the action colour
// itself takes the ring in the action ink (`ink`), as its text is.
void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& shape, qreal radius,
                    const AdaptiveColor& ink = IceSilver::action);
void paintFocusRing(QPainter& painter, ColorScheme scheme, const QRectF& shape, qreal radius,
                    const AdaptiveColor& ink = IceSilver::action);

// For a control whose focus ring the widget it sits in draws around it, in the space beside it (a text button
// whose text runs to its own edge has no room for one): repaints that widget whenever the control gains or
// loses the focus.
void repaintParentOnFocusChange(QWidget* control);

// Gives `widget` the accessible name `name` unless it has it already: Qt tells assistive technologies of
// every name set, changed or not, and a name set at every tick would be news to them every second.
void setAccessibleNameOnChange(QWidget* widget, const QString& name);

// Keeps a narrow field as wide as its text, from `minimum` up to `maximum`, so a few characters typed into
// a field sized for two digits show whole instead of scrolled past their first letter.
void fitWidthToText(QLineEdit* field, int minimum, int maximum);

} // namespace drevan
