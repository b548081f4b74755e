#pragma once

#include "DrevanApp/Platform/PanelStruts.h"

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

// Where a window goes on the screen it has just come onto: resized to at least its minimum size and at
// most the screen's available area (the minimum wins on a screen too small for it, which the content could
// not be laid out below anyway), and, when resized, moved only as far as it must to lie inside that area.
QRect windowGeometryOnScreen(QRect window, QSize minimum, QRect available) noexcept;

// Where a point the desktop gives in the X server's pixels (a tray host's ContextMenu) lies in the app's
// units: on the screen that holds it, else at the nearest point of the nearest screen. The point as it is
// when there are no screens.
QPoint pointOnScreens(QPoint device, const std::vector<ScreenArea>& screens);

} // namespace drevan
