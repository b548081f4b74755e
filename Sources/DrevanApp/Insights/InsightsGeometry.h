#pragma once

#include "DrevanCore/Progress/ReportingService.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <optional>
#include <utility>

namespace drevan {

// Where the year heatmap puts its month strip and cells in a grid `width` wide: 7 rows, 3 points between
// cells, square cells as wide as the columns allow.
struct HeatmapGeometry final {
    static constexpr double kSpacing = 3;
    static constexpr double kMinimumCell = 9;
    static constexpr double kStripHeight = 12;
    static constexpr double kStripGap = 7;
    static constexpr double kPadding = 2;

    int columns = 53;
    double width = 636;

    double cell() const { return std::max(1.0, (width - kSpacing * (columns - 1)) / columns); }
    double gridTop() const { return kStripHeight + kStripGap + kPadding; }
    double height() const { return gridTop() + 7 * cell() + 6 * kSpacing + kPadding; }
    QRectF cellRect(int row, int column) const {
        return {column * (cell() + kSpacing), gridTop() + row * (cell() + kSpacing), cell(), cell()};
    }
    // The leading edge of a month label over its week column.
    double monthLabelX(int column) const { return (width + kSpacing) * column / columns; }
    // The cell (row, column) under a point, none in the gaps and outside the grid.
    std::optional<std::pair<int, int>> cellAt(QPointF point) const;
    // How far a view `viewport` wide scrolls into the grid for its week `column` (the week of the day the
    // keyboard starts on: today's, in the current year) to show with the weeks before it: that column's
    // trailing edge at the view's, in whole pixels; 0 where it shows from the start or the grid has no
    // weeks, never past the end.
    int scrollShowing(int column, double viewport) const;
};

// The plot of "Focus over time" in `bounds`: minute labels on the trailing side under a "Minutes" title, date
// labels below.
struct FocusChartGeometry final {
    static constexpr double kTrailingAxis = 40;
    static constexpr double kBottomAxis = 18;
    // The title's line and a gap: the top minute label is centred on the plot's top edge.
    static constexpr double kTopTitle = 18;
    static constexpr double kBarShare = 0.7; // of a day's width

    QRectF bounds;
    DateInterval domain;
    double topMinutes = 1; // the highest tick

    QRectF plot() const {
        return bounds.adjusted(0, kTopTitle, -kTrailingAxis, -kBottomAxis);
    }
    double x(Instant instant) const;
    double y(double minutes) const;
    // A day's bar from `fromMinutes` to `toMinutes`; at least a pixel wide however many days share the plot.
    QRectF bar(Instant dayStart, Instant dayEnd, double fromMinutes, double toMinutes) const;
};

// How a key moves the keyboard among items laid out in reading order, `columns` to a row: sideways to the
// item before or after, up or down a row, to the first or the last.
enum class GridStep { back, on, up, down, first, last };

// The item the keyboard goes to from `index` among `count` items by `step`; a step past either end, or to a
// row with no item below or above, stays on `index`. -1 without items.
int gridItemAfter(int index, int count, int columns, GridStep step);

} // namespace drevan
