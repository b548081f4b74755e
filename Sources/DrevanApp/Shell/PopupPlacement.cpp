/*
 * Places a popup of a given size beside an anchor inside an available area, shrinking its height
 * only when it is taller than the whole area.
 */
#include "DrevanApp/Shell/PopupPlacement.h"

#include <algorithm>

namespace drevan {

namespace {
constexpr int kGap = 4;
}

QRect popupGeometry(QSize popup, std::optional<QRect> iconGeometry, QPoint pointer,
                    QRect available) noexcept {
    // An absent or invalid icon rect falls back to a 1×1 rect at the pointer.
    const QRect anchor =
        iconGeometry && iconGeometry->isValid() ? *iconGeometry : QRect(pointer, QSize(1, 1));
    const int below = anchor.bottom() + 1 + kGap;
    const int above = anchor.top() - kGap; // the bottom edge of a panel over the icon
    const int roomBelow = available.bottom() + 1 - std::max(below, available.top());
    const int roomAbove = std::min(above, available.bottom() + 1) - available.top();
    int y = below;
    // Below is the default. It flips above only if it does not fit below but fits above. E.g. area
    // 0–1079, icon 1050–1073: below=1078, roomBelow=2, above=1046, so a 400-high popup gets y=646.
    if (popup.height() > roomBelow && popup.height() <= roomAbove)
        y = above - popup.height();
    if (popup.height() > available.height()) {
        if (std::max(roomBelow, roomAbove) <= 0) {
            popup.setHeight(available.height());
            y = available.top();
        } else if (roomBelow >= roomAbove) {
            popup.setHeight(roomBelow);
            y = std::max(below, available.top());
        } else {
            popup.setHeight(roomAbove);
            y = std::min(above, available.bottom() + 1) - roomAbove;
        }
    }
    int x = anchor.x() + (anchor.width() - popup.width()) / 2;
    // The max keeps clamp's upper bound at least the lower one, so a popup wider than the area
    // sits at its left edge.
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - popup.width()));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - popup.height()));
    return QRect(QPoint(x, y), popup);
}

} // namespace drevan
