#pragma once

#include "DrevanApp/Platform/PanelStruts.h"

#include <QRect>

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

} // namespace drevan
