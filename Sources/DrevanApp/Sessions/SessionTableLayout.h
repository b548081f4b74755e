#pragma once

#include <QRectF>

#include <optional>

namespace drevan {

// Whether the Sessions page lays its table out compactly (no project column): below 800 wide, measured
// across the whole page.
bool isCompactSessionsPage(double pageWidth);
// The width of the page's content column: the page less 28 on each side, at most 1120.
double sessionsContentWidth(double pageWidth);

// The rows the Sessions table keeps room for at least. A page too low to show its heading, filters and footer
// with that many rows between them scrolls as a whole, its table as tall as every row it lists, rather than
// leave the table fewer rows in sight (two, at 200 % on a 1920x1080 screen).
inline constexpr int kLeastSessionRows = 5;

// Whether the Sessions page scrolls as a whole: the room its rows would get below the table's header, with
// the heading, filters and footer fixed around them, `rowsRoom` high, holds fewer than the least rows
// `rowHeight` high each.
bool sessionsPageScrollsWhole(double rowsRoom, double rowHeight);

enum class SessionColumn { time, goal, project, duration, status };

// The five columns of the header and of every row, laid out in one line 14 apart inside 12 of padding left
// and right; the goal column takes what the others leave.
struct SessionColumns final {
    static constexpr double kPadding = 12;
    static constexpr double kSpacing = 14;
    static constexpr double kTimeWidth = 84;
    static constexpr double kProjectWidth = 130;
    static constexpr double kDurationWidth = 62;
    static constexpr double kStatusWidth = 100;

    bool compact = false;
    double timeX = 0;
    double goalX = 0;
    double goalWidth = 0;
    double projectX = 0; // meaningful only when not compact
    double durationX = 0;
    double statusX = 0;

    static SessionColumns layout(double rowWidth, bool compact);

    // The column under a horizontal position inside the row, gaps and padding excluded.
    std::optional<SessionColumn> columnAt(double x) const;
    double x(SessionColumn column) const;
    double width(SessionColumn column) const;
};

// The heights of a session row from the line heights of its text styles: 16 above and below the tallest
// cell. Every row gets the same height, so a list of any length lays out without measuring its rows.
struct SessionRowMetrics final {
    static constexpr double kVerticalPadding = 16;
    static constexpr double kHeaderVerticalPadding = 14;

    static double rowHeight(double bodyLineHeight, double captionLineHeight, bool compact);
    static double headerHeight(double calloutLineHeight);
};

} // namespace drevan
