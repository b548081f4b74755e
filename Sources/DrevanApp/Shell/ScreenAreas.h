#pragma once

#include "DrevanApp/Shell/ScreenPlacement.h"

#include <QScreen>

namespace drevan {

// A screen of the desktop as the placement rules take it.
inline ScreenArea screenArea(const QScreen& screen) {
    return {screen.geometry(), screen.availableGeometry(), screen.devicePixelRatio()};
}

} // namespace drevan
