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

// A control filled in a colour of its own (the action colour) takes the ring outside its fill, with a gap of
// whatever lies under it between: hugging the fill, the ring reads as the control's own border. The room the
// control keeps around its fill for it, and the shape to hand to paintFocusRing for a fill `fill` with
// corners of `radius` (its corners being `radius` + the outset).
inline constexpr int kFocusRingOutset = 4;
QRectF focusRingAround(const QRectF& fill);
qreal focusRingRadiusAround(qreal radius);

// Whether the keyboard is in use: the one rule for whether the keyboard focus shows, for painted and stock
// controls alike, as GTK and browsers show it. A key press in any window of the app (a modifier alone aside)
// puts the app in keyboard use; a press of a mouse button, a touch or a pen takes it out. Focus the program
// moves in between keeps what the last press said, so the control Return moves the focus to shows the ring,
// and a panel or sheet opened by a click shows none until a key is pressed. It starts out of keyboard use.
bool keyboardInUse();
// What the presses do, for the program: a picture of a view as the keyboard left it, a test's start. Every
// top-level window is told (Qt's styles read it from the window) and the focused control is repainted.
void setKeyboardInUse(bool inUse);
// Starts watching the presses in every window of the app, once; the app's style does so as it is made.
void watchKeyboardUse();
// Whether `widget` shows the focus ring: it has the keyboard focus while the keyboard is in use.
bool showsFocusRing(const QWidget* widget);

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
