#include "DrevanApp/FocusPage/FocusLayout.h"

#include <algorithm>

namespace drevan {

double emptyStateHeight(double availableHeight) {
    return std::max(availableHeight - 125, 180.0);
}

FocusLayout focusLayout(double width, double height) {
    FocusLayout layout;
    layout.wide = width >= kFocusWideFrom;
    if (layout.wide) {
        layout.cardMinHeight = std::min(std::max(height - 190, 440.0), 560.0);
        layout.columnHeight = layout.cardMinHeight - 2 * kFocusCardPadding;
    } else {
        layout.columnHeight = kFocusNarrowColumnHeight;
    }
    layout.emptyStateHeight = emptyStateHeight(layout.columnHeight);
    return layout;
}

} // namespace drevan
