#include "DrevanApp/Shell/ScreenPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drevan {

namespace {

// The screen in the X server's pixels.
QRect deviceRect(const ScreenArea& screen) {
    return QRect(screen.geometry.topLeft(), QSize(int(std::lround(screen.geometry.width() * screen.scale)),
                                                  int(std::lround(screen.geometry.height() * screen.scale))));
}

// A device pixel's offset from the screen's corner, in the app's units: rounded down, or up for the first
// unit clear of something that ends at `device`.
int toUnits(int device, int origin, double scale, bool up) {
    const double units = (device - origin) / scale;
    return origin + int(up ? std::ceil(units) : std::floor(units));
}

// What a strut covers of the whole X screen.
QRect coveredBy(const PanelStrut& strut, QSize screen) {
    switch (strut.edge) {
    case PanelStrut::Edge::left:
        return QRect(QPoint(0, strut.start), QPoint(strut.depth - 1, strut.end));
    case PanelStrut::Edge::right:
        return QRect(QPoint(screen.width() - strut.depth, strut.start),
                     QPoint(screen.width() - 1, strut.end));
    case PanelStrut::Edge::top:
        return QRect(QPoint(strut.start, 0), QPoint(strut.end, strut.depth - 1));
    case PanelStrut::Edge::bottom:
        return QRect(QPoint(strut.start, screen.height() - strut.depth),
                     QPoint(strut.end, screen.height() - 1));
    }
    return {};
}

} // namespace

QRect clearOfPanels(const ScreenArea& screen, const PanelStruts::Reading& panels) {
    // Qt rounds a screen's size in units to the nearest (1366 px at 150 % is 911 units, 1366.5 px), so the
    // screen taken back to pixels may end a pixel past the X screen's edge: the X screen bounds it.
    QRect device = deviceRect(screen);
    if (panels.screen.isValid() && !(device & QRect(QPoint(0, 0), panels.screen)).isEmpty())
        device &= QRect(QPoint(0, 0), panels.screen);
    // The part no strut covers, in device pixels: each strut pushes in the edge it stands on.
    int left = device.left();
    int top = device.top();
    int right = device.right();
    int bottom = device.bottom();
    for (const PanelStrut& strut : panels.struts) {
        if (strut.depth <= 0 || strut.end < strut.start)
            continue;
        const QRect covered = coveredBy(strut, panels.screen) & device;
        if (covered.isEmpty())
            continue;
        switch (strut.edge) {
        case PanelStrut::Edge::left:
            if (covered.right() < device.right())
                left = std::max(left, covered.right() + 1);
            break;
        case PanelStrut::Edge::right:
            if (covered.left() > device.left())
                right = std::min(right, covered.left() - 1);
            break;
        case PanelStrut::Edge::top:
            if (covered.bottom() < device.bottom())
                top = std::max(top, covered.bottom() + 1);
            break;
        case PanelStrut::Edge::bottom:
            if (covered.top() > device.top())
                bottom = std::min(bottom, covered.top() - 1);
            break;
        }
    }
    const QPoint origin = screen.geometry.topLeft();
    const QRect clear(
        QPoint(toUnits(left, origin.x(), screen.scale, true), toUnits(top, origin.y(), screen.scale, true)),
        QPoint(toUnits(right + 1, origin.x(), screen.scale, false) - 1,
               toUnits(bottom + 1, origin.y(), screen.scale, false) - 1));
    const QRect result = screen.available & clear;
    return result.isEmpty() ? screen.available : result;
}

QMargins frameInUnits(QMargins device, double scale) noexcept {
    if (scale <= 0)
        return device;
    const int rounding = std::floor(scale) == scale ? 0 : 1;
    const auto units = [scale](int pixels) { return int(std::ceil(std::max(pixels, 0) / scale)); };
    return QMargins(units(device.left()), units(device.top()), units(device.right() + rounding),
                    units(device.bottom() + rounding));
}

namespace {

// The room a window has inside the area, its frame around it; the whole area where the frame leaves none.
QRect roomFor(QRect available, QMargins frame) noexcept {
    const QRect room = available.marginsRemoved(frame);
    return room.isEmpty() ? available : room;
}

} // namespace

QSize minimumOnScreen(QSize minimum, QRect available, QMargins frame) noexcept {
    return minimum.boundedTo(roomFor(available, frame).size());
}

QRect windowGeometryOnScreen(QRect window, QSize minimum, QRect available, QMargins frame,
                             Placing placing) noexcept {
    const QRect room = roomFor(available, frame);
    const QSize size =
        window.size().expandedTo(minimumOnScreen(minimum, available, frame)).boundedTo(room.size());
    if (size == window.size() && placing == Placing::whereItIs)
        return window;
    const int x = std::clamp(window.x(), room.left(), room.right() + 1 - size.width());
    const int y = std::clamp(window.y(), room.top(), room.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

QSize leastOnScreen(QSize minimum, QSize fixedParts, QRect available, QMargins frame) noexcept {
    const QSize room = roomFor(available, frame).size();
    const auto side = [](int least, int fixed, int roomSide) {
        return least <= roomSide ? least : std::clamp(fixed, 0, roomSide);
    };
    return {side(minimum.width(), fixedParts.width(), room.width()),
            side(minimum.height(), fixedParts.height(), room.height())};
}

QPoint pointOnScreens(QPoint device, const std::vector<ScreenArea>& screens) {
    const ScreenArea* nearest = nullptr;
    QPoint onNearest = device;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const ScreenArea& screen : screens) {
        const QRect rect = deviceRect(screen);
        if (rect.isEmpty())
            continue;
        const QPoint on(std::clamp(device.x(), rect.left(), rect.right()),
                        std::clamp(device.y(), rect.top(), rect.bottom()));
        const long long dx = on.x() - device.x();
        const long long dy = on.y() - device.y();
        if (dx * dx + dy * dy < nearestDistance) {
            nearestDistance = dx * dx + dy * dy;
            nearest = &screen;
            onNearest = on;
        }
    }
    if (!nearest)
        return device;
    const QPoint origin = nearest->geometry.topLeft();
    return QPoint(toUnits(onNearest.x(), origin.x(), nearest->scale, false),
                  toUnits(onNearest.y(), origin.y(), nearest->scale, false));
}

} // namespace drevan
