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

} // namespace drevan
