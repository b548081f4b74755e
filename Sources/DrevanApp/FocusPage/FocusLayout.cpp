/*
 * Derives the Focus page's sizes from the area it is given: whether goals and timer share one wide
 * card, the goals column's and empty state's heights, and the timer pane's room and ring size.
 */
#include "DrevanApp/FocusPage/FocusLayout.h"

#include "DrevanApp/TimerPanel/PanelPresentation.h"

#include <algorithm>
#include <cmath>

namespace drevan {

double emptyStateHeight(double availableHeight) {
    return std::max(availableHeight - 125, 180.0);
}

FocusLayout focusLayout(double width, double height) {
    FocusLayout layout;
    layout.wide = width >= kFocusWideFrom;
    if (layout.wide) {
        // Height less 190, kept between 440 and 560: a 700-high page gives 510, a column of 470
        // and an empty state of 345.
        layout.cardMinHeight = std::min(std::max(height - 190, 440.0), 560.0);
        layout.columnHeight = layout.cardMinHeight - 2 * kFocusCardPadding;
    } else {
        layout.columnHeight = kFocusNarrowColumnHeight;
    }
    layout.emptyStateHeight = emptyStateHeight(layout.columnHeight);
    return layout;
}

int focusTimerRoom(double height, double headerHeight) {
    // Whole units, the pane's controls reaching no further down than the room.
    return static_cast<int>(
        std::floor(height - kFocusPagePadding - headerHeight - kFocusPageSpacing - 2 * kFocusCardPadding));
}

int focusRingSize(double height, double headerHeight, int asked, int ring) {
    return fittedRingSize(focusTimerRoom(height, headerHeight), asked, ring);
}

} // namespace drevan
