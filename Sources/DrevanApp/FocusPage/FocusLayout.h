#pragma once

namespace drevan {

// The Focus page's sizes for the area it is given, W × H.
struct FocusLayout final {
    bool wide = false;           // goals and timer side by side in one card
    double cardMinHeight = 0;    // the wide card's least height; 0 in the narrow layout
    double columnHeight = 0;     // the height the goals column is told
    double emptyStateHeight = 0; // the empty state's least height inside that column

    friend bool operator==(const FocusLayout&, const FocusLayout&) = default;
};

inline constexpr double kFocusWideFrom = 780;
inline constexpr double kFocusTimerWidth = 340;
inline constexpr double kFocusColumnMaxWidth = 1120;
inline constexpr double kFocusPagePadding = 28;
inline constexpr double kFocusPageSpacing = 24;
inline constexpr double kFocusCardPadding = 20;
inline constexpr double kFocusNarrowColumnHeight = 360;

FocusLayout focusLayout(double width, double height);

// The empty state's least height for a column told `availableHeight`: max(available − 125, 180).
double emptyStateHeight(double availableHeight);

// The timer pane's width in either arrangement: the 340 of the timer less the padding around its content.
inline constexpr double kFocusTimerPaneWidth = kFocusTimerWidth - 2 * kFocusCardPadding;

// The room the timer pane has on a page `height` high under a header `headerHeight` high, as the page opens
// unscrolled: the page less its padding above, the header, the spacing under it and the card's padding above
// and below the pane. It lies at that depth in either arrangement.
int focusTimerRoom(double height, double headerHeight);

// The timer's ring on a page `height` high under a header `headerHeight` high, whose timer pane asks for
// `asked` with its ring `ring` across now: as in the tray panel, the full size where the pane's controls show
// whole ("Start focus" last) as the page opens, else as much smaller as they lack, down to the least size.
int focusRingSize(double height, double headerHeight, int asked, int ring);

} // namespace drevan
