/*
 * Turns a page width and text line heights into the Sessions table's geometry: whether the page is
 * compact, how wide its content is, whether the page scrolls as a whole, where each column starts
 * and how wide it is, and how high a row and the header are. Each function depends only on its
 * arguments, so the header and the rows, laid out from the same row width, line up column for
 * column.
 */
#include "DrevanApp/Sessions/SessionTableLayout.h"

#include <algorithm>

namespace drevan {

bool isCompactSessionsPage(double pageWidth) {
    return pageWidth < 800;
}

double sessionsContentWidth(double pageWidth) {
    // For a 1000 wide page this gives 944; a page narrower than 56 gives 0 rather than a negative
    // width; a page 1176 or wider gives 1120.
    return std::clamp(pageWidth - 56, 0.0, 1120.0);
}

bool sessionsPageScrollsWhole(double rowsRoom, double rowHeight) {
    // A row height of zero or less never makes the page scroll whole. With rows 72 high, room
    // below 5 × 72 = 360 does.
    return rowHeight > 0 && rowsRoom < kLeastSessionRows * rowHeight;
}

SessionColumns SessionColumns::layout(double rowWidth, bool compact) {
    SessionColumns columns;
    columns.compact = compact;
    // The fixed columns and the gaps between them come off the row first. For a 944 wide row that
    // is not compact, 376 fixed and 56 of gaps leave the goal 944 − 24 − 376 − 56 = 488. That puts
    // time at 12, goal at 110, project at 612, duration at 756 and status at 832, which ends 12
    // short of the row's edge.
    const double fixed = kTimeWidth + kDurationWidth + kStatusWidth + (compact ? 0 : kProjectWidth);
    const double gaps = kSpacing * (compact ? 3 : 4);
    columns.timeX = kPadding;
    columns.goalX = columns.timeX + kTimeWidth + kSpacing;
    // The clamp gives a row narrower than its fixed columns a goal of width 0, not a negative one;
    // the columns after it keep their widths and are still placed in order.
    columns.goalWidth = std::max(0.0, rowWidth - 2 * kPadding - fixed - gaps);
    double x = columns.goalX + columns.goalWidth + kSpacing;
    if (!compact) {
        columns.projectX = x;
        x += kProjectWidth + kSpacing;
    }
    columns.durationX = x;
    columns.statusX = x + kDurationWidth + kSpacing;
    return columns;
}

double SessionColumns::x(SessionColumn column) const {
    switch (column) {
    case SessionColumn::time:
        return timeX;
    case SessionColumn::goal:
        return goalX;
    case SessionColumn::project:
        return projectX;
    case SessionColumn::duration:
        return durationX;
    case SessionColumn::status:
        return statusX;
    }
    return 0;
}

double SessionColumns::width(SessionColumn column) const {
    switch (column) {
    case SessionColumn::time:
        return kTimeWidth;
    case SessionColumn::goal:
        return goalWidth;
    case SessionColumn::project:
        // In compact mode the project column has no width, so nothing can be hit or drawn there.
        return compact ? 0 : kProjectWidth;
    case SessionColumn::duration:
        return kDurationWidth;
    case SessionColumn::status:
        return kStatusWidth;
    }
    return 0;
}

// Columns are tried from left to right, each over the half-open span [x, x + width), so a position
// in a gap or in the padding matches none of them. The project column is skipped when compact,
// because its x is left at 0 then.
std::optional<SessionColumn> SessionColumns::columnAt(double position) const {
    for (const auto column : {SessionColumn::time, SessionColumn::goal, SessionColumn::project,
                              SessionColumn::duration, SessionColumn::status}) {
        if (column == SessionColumn::project && compact)
            continue;
        if (position >= x(column) && position < x(column) + width(column))
            return column;
    }
    return std::nullopt;
}

// Example with body 17 and caption 14: the time cell is 35, the goal cell is max(42, 36) = 42, and
// the badge is 28. The row is 42 + 32 = 74 high, or 93 when compact, because the project line adds
// 19 to the goal cell.
double SessionRowMetrics::rowHeight(double bodyLineHeight, double captionLineHeight, bool compact) {
    const double timeCell = bodyLineHeight + 4 + captionLineHeight;
    // A focus row's goal menu takes up to two lines with 4 above and below; a break's title takes one line
    // and its phase another.
    double goalCell = std::max(2 * bodyLineHeight + 8, bodyLineHeight + 5 + captionLineHeight);
    if (compact)
        goalCell += 5 + captionLineHeight;
    // This matches the height of the badge the row delegate draws.
    const double statusBadge = captionLineHeight + 14;
    return std::max({timeCell, goalCell, statusBadge}) + 2 * kVerticalPadding;
}

double SessionRowMetrics::headerHeight(double calloutLineHeight) {
    return calloutLineHeight + 2 * kHeaderVerticalPadding;
}

} // namespace drevan
