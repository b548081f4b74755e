#include "DrevanApp/Theme/FocusRingGeometry.h"

#include <algorithm>
#include <cmath>

namespace drevan {

namespace {

constexpr double kToLine = kFocusRingToLine;

} // namespace

QRectF focusRingLine(const QRectF& box) {
    return box.adjusted(-kToLine, -kToLine, kToLine, kToLine);
}

double focusRingLineRadius(double boxRadius) {
    return std::max(0.0, boxRadius) + kToLine;
}

QRect focusRingBounds(const QRectF& box) {
    // The line's outer edge, and a pixel beyond it for its antialiased fringe.
    constexpr double reach = kFocusRingGap + kFocusRingWidth + 1;
    const QRectF outer = box.adjusted(-reach, -reach, reach, reach);
    const int left = static_cast<int>(std::floor(outer.left()));
    const int top = static_cast<int>(std::floor(outer.top()));
    const int right = static_cast<int>(std::ceil(outer.right()));
    const int bottom = static_cast<int>(std::ceil(outer.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::vector<QRect> focusRingArea(const QRectF& box, double radius, const QRect& visible) {
    const QRect outer = focusRingBounds(box);
    // How far in from the bounds the ring reaches: its width and fringe along a side, up to the box, and its
    // whole rounded corner at the corners.
    constexpr int side = static_cast<int>(kFocusRingWidth) + 4;
    const int corner =
        std::max(side, static_cast<int>(std::ceil(focusRingLineRadius(radius) + kFocusRingWidth)) + 2);
    std::vector<QRect> bands;
    const auto add = [&](const QRect& band) {
        const QRect shown = band & visible;
        if (!shown.isEmpty())
            bands.push_back(shown);
    };
    if (outer.height() <= 2 * corner || outer.width() <= 2 * corner) {
        // Too small to have an inside the ring leaves alone.
        add(outer);
        return bands;
    }
    // The four sides, then the four rounded corners, which reach further in.
    add(QRect(outer.left(), outer.top(), outer.width(), side));
    add(QRect(outer.left(), outer.bottom() - side + 1, outer.width(), side));
    add(QRect(outer.left(), outer.top(), side, outer.height()));
    add(QRect(outer.right() - side + 1, outer.top(), side, outer.height()));
    add(QRect(outer.left(), outer.top(), corner, corner));
    add(QRect(outer.right() - corner + 1, outer.top(), corner, corner));
    add(QRect(outer.left(), outer.bottom() - corner + 1, corner, corner));
    add(QRect(outer.right() - corner + 1, outer.bottom() - corner + 1, corner, corner));
    return bands;
}

} // namespace drevan
