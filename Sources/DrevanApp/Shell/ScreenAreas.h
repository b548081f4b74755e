#pragma once

#include "DrevanApp/Shell/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace drevan {

// A screen of the desktop as the placement rules take it.
inline ScreenArea screenArea(const QScreen& screen) {
    return {screen.geometry(), screen.availableGeometry(), screen.devicePixelRatio()};
}

// Every screen of the desktop, as the placement rules take them.
inline std::vector<ScreenArea> screenAreas() {
    std::vector<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screenArea(*screen));
    return areas;
}

} // namespace drevan
