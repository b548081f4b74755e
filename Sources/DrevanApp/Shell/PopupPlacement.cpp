#include "DrevanApp/Shell/PopupPlacement.h"

#include <algorithm>

namespace drevan {

namespace {
constexpr int kGap = 4;
}

QRect popupGeometry(QSize popup, std::optional<QRect> iconGeometry, QPoint pointer,
                    QRect available) noexcept {
    const QRect anchor =
        iconGeometry && iconGeometry->isValid() ? *iconGeometry : QRect(pointer, QSize(1, 1));
    int x = anchor.x() + (anchor.width() - popup.width()) / 2;
    int y = anchor.bottom() + 1 + kGap;
    if (y + popup.height() > available.bottom() + 1) {
        const int above = anchor.top() - kGap - popup.height();
        if (above >= available.top())
            y = above;
    }
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - popup.width()));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - popup.height()));
    return QRect(QPoint(x, y), popup);
}

} // namespace drevan
