#pragma once

#include "DrevanApp/Theme/FocusRingGeometry.h"

#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

class QWidget;

namespace drevan {

// The keyboard focus shows as one ring, drawn by the app for whatever has the focus, in every window: no
// control draws its own. Each window has one layer over its content that draws it, following the focus as
// it moves, the control as it moves or scrolls, and whether the keyboard is in use; the ring shows only
// where its control shows in the area it scrolls in.
//
// By default the ring goes around the focused control's rectangle. A control whose ring belongs elsewhere
// (a field box around its text field, a filled button around its fill, a table around its current row)
// says where by implementing this; the first of the focused widget and its ancestors that answers decides.
class FocusRingShape {
public:
    virtual ~FocusRingShape() = default;

    // The box the ring goes around while `focused` (this widget or one inside it) has the focus, in this
    // widget's coordinates; an empty box for no ring. Nothing leaves it to the widgets around this one.
    virtual std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const = 0;
};

// Tells the ring that the box `control` gives has moved inside it (a grid's or table's focused item).
void focusRingMoved(const QWidget* control);

// Marks `overlay`, a child of its window drawn over the window's content (a drop-down under its field), as
// drawn above the ring too: the ring of a control under it does not show through it. The ring of a control
// inside it still shows.
void drawAboveFocusRing(QWidget* overlay);

// The ring shows while the keyboard is in use (KeyboardUse.h). A text field shows it whenever it has the
// focus, as it also marks where typing goes.

// Starts drawing the ring in every window of the app, following the presses and the focus, once; the app's
// style does so as it is made.
void drawFocusRings();

// Whether `widget` takes typing: a text or number field, or a text area, that is not read-only. Such a field
// shows the ring whenever it has the focus, as it also marks where typing goes.
bool takesTyping(const QWidget* widget);

// Whether the ring shows around `widget` now: it has the focus (or is the control its focused part belongs
// to) while the ring shows.
bool showsFocusRing(const QWidget* widget);

// The ring as it shows now, in the coordinates of the window it shows in: the box it goes around and its
// corners, the part of the window it may show in, the pixels it may change, the action-coloured fill it runs
// over, if any, and the colour of the band under it, if it has one.
struct ShownFocusRing final {
    QWidget* window = nullptr;
    QWidget* control = nullptr;
    QRectF box;
    double radius = 0;
    QRect visible;
    std::vector<QRect> area;
    std::optional<QRectF> onFill;
    std::optional<AdaptiveColor> halo;
};
std::optional<ShownFocusRing> shownFocusRing();

} // namespace drevan
