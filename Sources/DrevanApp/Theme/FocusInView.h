#pragma once

class QRect;
class QWidget;

namespace drevan {

// The control with the keyboard focus shows whole, with room for its ring, in every area it scrolls in: as
// a window, sheet or step opens with it, and wherever the focus moves (Tab, a click, a shortcut, the
// program). Qt itself scrolls only for Tab, and only the nearest area.

// Scrolls each scroll area `control` lies in, the nearest first, so that its box and ring show whole (or
// from its top, in an area too small for it). Nothing where it shows already.
void revealInScrollAreas(QWidget* control);

// Scrolls each scroll area `widget` lies in, the nearest first, so that `box` (in `widget`'s coordinates)
// shows whole, or from its top in an area too small for it: a part of a widget taller than the area (a row
// of a list shown whole in a scrolling page).
void revealInScrollAreas(QWidget* widget, const QRect& box);

// Starts keeping the focus in view in every window of the app, once; the app's style does so as it is made.
void keepFocusInView();

} // namespace drevan
