#pragma once

#include "DrevanApp/Platform/PanelStruts.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace drevan {

// A screen as the app lays it out: its geometry and available area in the app's units, and its scale
// (device pixels per unit). Its top-left corner is the same point in device pixels, as Qt maps X screens.
struct ScreenArea final {
    QRect geometry;
    QRect available;
    double scale = 1;
};

// The part of a screen's available area that no panel's strut covers. Struts that miss the screen, or
// would cover all of it, leave it as it is.
QRect clearOfPanels(const ScreenArea& screen, const PanelStruts::Reading& panels);

// A window manager's frame around a window (title bar and borders, none where no window manager frames it),
// given in the X server's pixels, in the app's units on a screen of `scale`: each side rounded up, so that
// where its units fit, its pixels do. Qt rounds a window's position and its size to pixels each on its own,
// which at a fractional scale can put the window's right and bottom edges a pixel further than its units
// say: those two sides take that pixel too.
QMargins frameInUnits(QMargins device, double scale) noexcept;

// Where a window that keeps its size lies: where it is, as a user put it, or inside the available area, as
// the app puts a window it opens.
enum class Placing { whereItIs, inside };

// Where a window goes when it opens or has just come onto a screen: resized to at least its minimum size and
// at most what the available area holds with the window manager's `frame` around it, and moved only as far
// as it must for the window and its frame to lie inside that area, when resized or when `placing` says
// inside. On a screen too small for the minimum the window takes the whole room the area has, its frame
// around it, and its content scrolls (see `minimumOnScreen`): its title bar and its edges stay on the screen.
QRect windowGeometryOnScreen(QRect window, QSize minimum, QRect available, QMargins frame = {},
                             Placing placing = Placing::whereItIs) noexcept;

// The minimum size a window takes on a screen: its own wherever the available area holds it with the
// window manager's `frame`, else lowered to that room, side by side; a window below its own minimum shows
// its content in a scroll area. A frame that leaves no room at all is not counted.
QSize minimumOnScreen(QSize minimum, QRect available, QMargins frame = {}) noexcept;

// The least a window whose content scrolls may be made on a screen: its own minimum wherever the available
// area holds it with the window manager's `frame`; on a side where it does not, `fixedParts` (what of the
// content never scrolls, and a small area to scroll in), at most the room there is. A frame that leaves no
// room at all is not counted.
QSize leastOnScreen(QSize minimum, QSize fixedParts, QRect available, QMargins frame = {}) noexcept;

// Where a point the desktop gives in the X server's pixels (a tray host's ContextMenu) lies in the app's
// units: on the screen that holds it, else at the nearest point of the nearest screen. The point as it is
// when there are no screens.
QPoint pointOnScreens(QPoint device, const std::vector<ScreenArea>& screens);

} // namespace drevan
