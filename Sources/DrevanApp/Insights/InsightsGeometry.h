#pragma once

#include "DrevanCore/Progress/ReportingService.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace drevan {

// Where the year heatmap puts its month strip and cells in a grid `width` wide: 7 rows, square cells. From
// the width where 9-point cells 3 apart fill it, the cells grow with the width and stay 3 apart; below it,
// the cells and the gaps shrink together, so that the whole year fits the card it is in, never scrolled
// sideways.
struct HeatmapGeometry final {
    static constexpr double kSpacing = 3;
    static constexpr double kFullCell = 9;
    static constexpr double kStripHeight = 12;
    static constexpr double kStripGap = 7;
    static constexpr double kPadding = 2;
    // The least cell, small as it is a target for the pointer.
    static constexpr double kLeastCell = 4;
    // Between a month's label and the next one's.
    static constexpr double kLabelGap = 3;

    int columns = 53;
    double width = 636;

    // The width at which 9-point cells 3 apart fill the grid.
    static double fullWidth(int columns) { return (kFullCell + kSpacing) * columns - kSpacing; }
    // The least width the grid keeps: its cells no smaller than the least, and the month labels, the widest
    // `widestMonthLabel` wide, each whole and clear of the next, two months' first days being four week
    // columns apart at the least.
    static double leastWidth(int columns, double widestMonthLabel);

    // 1 from the full width on; below it, the share of the full cells and gaps the width holds.
    double scale() const;
    double spacing() const { return kSpacing * scale(); }
    double cell() const;
    double gridTop() const { return kStripHeight + kStripGap + kPadding; }
    double height() const { return gridTop() + 7 * cell() + 6 * spacing() + kPadding; }
    QRectF cellRect(int row, int column) const {
        return {column * (cell() + spacing()), gridTop() + row * (cell() + spacing()), cell(), cell()};
    }
    // The leading edge of a month label over its week column.
    double monthLabelX(int column) const { return (width + spacing()) * column / columns; }
    // The cell (row, column) under a point, none in the gaps and outside the grid.
    std::optional<std::pair<int, int>> cellAt(QPointF point) const;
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
    // The middle of a day's bar, across.
    double barCentre(Instant dayStart, Instant dayEnd) const;
    // The leading edge of a day's date label `labelWidth` wide: centred under the day's bar, moved in only as
    // far as keeps it whole, from the leading edge of the bounds to the plot's trailing edge (beyond it, the
    // lowest minute label).
    double dateLabelLeft(Instant dayStart, Instant dayEnd, double labelWidth) const;
};

// How a key moves the keyboard among items laid out in reading order: sideways to the item before or after,
// up or down, to the first or the last. What up and down reach is the layout's: a row of a grid, the mark
// above in a chart's column.
enum class GridStep { back, on, up, down, first, last };

// The step of an arrow, Home or End pressed alone (the keypad's too); nullopt for any other key.
std::optional<GridStep> gridStepOfKey(int key, Qt::KeyboardModifiers modifiers);

// The item the keyboard goes to from `index` among `count` items by `step`; a step past either end, or to a
// row with no item below or above, stays on `index`. -1 without items.
int gridItemAfter(int index, int count, int columns, GridStep step);

// As above among items of which only those `reachable` marks take the keyboard (the earned achievements
// among the unearned): a step passes over the others in its direction, up and down within the column; a step
// that finds none stays on `index`, as do Home and End without a reachable item. -1 without items.
int gridItemAfter(int index, const std::vector<bool>& reachable, int columns, GridStep step);

} // namespace drevan
