/*
 * Lays out the year heatmap and the focus chart, and steps the keyboard through painted grids.
 * HeatmapGeometry derives its cell and gap from its width, scaling both together below the full
 * width. FocusChartGeometry maps instants and minutes onto its plot rectangle and places the bars
 * and date labels there. gridStepOfKey turns a key into a GridStep, and the two gridItemAfter
 * overloads move an index by it over all items or over only the reachable ones.
 */
#include "DrevanApp/Insights/InsightsGeometry.h"

#include <algorithm>
#include <cmath>

namespace drevan {

double HeatmapGeometry::leastWidth(int columns, double widestMonthLabel) {
    if (columns <= 0)
        return 0;
    // A week column's pitch (a cell and a gap) in proportion to the full 12, as the grid shrinks.
    const double labelsPitch = (std::max(widestMonthLabel, 0.0) + kLabelGap) / 4;
    // The pitch at which the cell is the least 4, gaps scaled with it: 4 × 12 / 9 ≈ 5.33.
    const double cellsPitch = kLeastCell * (kFullCell + kSpacing) / kFullCell;
    const double pitch = std::max(labelsPitch, cellsPitch);
    // Beyond the full width (labels wider than a quarter of a month's weeks at full size), the cells grow
    // with it and the gaps stay 3, the pitch as asked.
    const double full = fullWidth(columns);
    const double pitched =
        pitch <= kFullCell + kSpacing ? pitch * full / (kFullCell + kSpacing) : pitch * columns - kSpacing;
    return std::ceil(pitched);
}

double HeatmapGeometry::scale() const {
    const double full = fullWidth(columns);
    // For 53 columns a width of 316.5 against the full 633 gives 0.5; a negative width gives 0.
    return columns > 0 && width < full ? std::max(width, 0.0) / full : 1.0;
}

double HeatmapGeometry::cell() const {
    if (columns <= 0)
        return kFullCell;
    // What is left after the gaps, shared by the columns: at the full width, (633 − 3 × 52) / 53 =
    // 9; never under 1.
    return std::max(1.0, (width - spacing() * (columns - 1)) / columns);
}

std::optional<std::pair<int, int>> HeatmapGeometry::cellAt(QPointF point) const {
    const double pitch = cell() + spacing();
    const double gx = point.x();
    const double gy = point.y() - gridTop();
    // Points left of the grid or above its top miss it.
    if (gx < 0 || gy < 0)
        return std::nullopt;
    const int column = static_cast<int>(std::floor(gx / pitch));
    const int row = static_cast<int>(std::floor(gy / pitch));
    if (column >= columns || row >= 7)
        return std::nullopt;
    // A point past the cell within its pitch lies in a gap: at full size, x = 10 is in column 0
    // but 10 ≥ 9, so it misses.
    if (gx - column * pitch >= cell() || gy - row * pitch >= cell())
        return std::nullopt;
    return std::pair{row, column};
}

double FocusChartGeometry::x(Instant instant) const {
    const QRectF area = plot();
    const double span = domain.end - domain.start;
    // The negated test also catches NaN, so a zero, reversed or NaN span maps every instant to the
    // left edge.
    if (!(span > 0))
        return area.left();
    return area.left() + area.width() * (instant - domain.start) / span;
}

double FocusChartGeometry::y(double minutes) const {
    const QRectF area = plot();
    // Same guard for a zero or NaN top, putting every value on the bottom edge.
    if (!(topMinutes > 0))
        return area.bottom();
    return area.bottom() - area.height() * minutes / topMinutes;
}

QRectF FocusChartGeometry::bar(Instant dayStart, Instant dayEnd, double fromMinutes, double toMinutes) const {
    // Thirty days over 300 pixels give 10 pixels a day and a 7-pixel bar; thousands of days still
    // get one pixel each.
    const double width = std::max(1.0, (x(dayEnd) - x(dayStart)) * kBarShare);
    const double top = y(toMinutes);
    // y grows downward, so the lower value's y minus the top is the bar's height.
    return {barCentre(dayStart, dayEnd) - width / 2, top, width, y(fromMinutes) - top};
}

double FocusChartGeometry::barCentre(Instant dayStart, Instant dayEnd) const {
    return (x(dayStart) + x(dayEnd)) / 2;
}

double FocusChartGeometry::dateLabelLeft(Instant dayStart, Instant dayEnd, double labelWidth) const {
    const double centred = barCentre(dayStart, dayEnd) - labelWidth / 2;
    // The min runs first and the max last, so a label too wide for the space keeps its left edge
    // at the bounds' left.
    return std::max(bounds.left(), std::min(centred, plot().right() - labelWidth));
}

std::optional<GridStep> gridStepOfKey(int key, Qt::KeyboardModifiers modifiers) {
    // Any modifier other than the keypad's gives none: Shift+Left is not a step.
    if (modifiers & ~Qt::KeypadModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Left:
        return GridStep::back;
    case Qt::Key_Right:
        return GridStep::on;
    case Qt::Key_Up:
        return GridStep::up;
    case Qt::Key_Down:
        return GridStep::down;
    case Qt::Key_Home:
        return GridStep::first;
    case Qt::Key_End:
        return GridStep::last;
    default:
        return std::nullopt;
    }
}

int gridItemAfter(int index, int count, int columns, GridStep step) {
    if (count <= 0)
        return -1;
    // The index is clamped first so that a stale index still steps from a real item. A step that
    // leaves the range stays put: with 10 items in 4 columns, down from 8 reaches 12 and stays on
    // 8.
    index = std::clamp(index, 0, count - 1);
    columns = std::max(columns, 1);
    const auto within = [&](int to) { return to >= 0 && to < count ? to : index; };
    switch (step) {
    case GridStep::back:
        return within(index - 1);
    case GridStep::on:
        return within(index + 1);
    case GridStep::up:
        return within(index - columns);
    case GridStep::down:
        return within(index + columns);
    case GridStep::first:
        return 0;
    case GridStep::last:
        return count - 1;
    }
    // Reached only for a value outside the enumerators.
    return index;
}

int gridItemAfter(int index, const std::vector<bool>& reachable, int columns, GridStep step) {
    const int count = int(reachable.size());
    if (count <= 0)
        return -1;
    index = std::clamp(index, 0, count - 1);
    columns = std::max(columns, 1);
    // Scans in the step's direction for the first reachable item: with reachable {yes, no, no,
    // yes} in one column, a step on from 0 reaches 3, and one that finds none stays on index.
    const auto seek = [&](int from, int by) {
        for (int at = from; at >= 0 && at < count; at += by)
            if (reachable[std::size_t(at)])
                return at;
        return index;
    };
    switch (step) {
    case GridStep::back:
        return seek(index - 1, -1);
    case GridStep::on:
        return seek(index + 1, 1);
    case GridStep::up:
        return seek(index - columns, -columns);
    case GridStep::down:
        return seek(index + columns, columns);
    case GridStep::first:
        return seek(0, 1);
    case GridStep::last:
        return seek(count - 1, -1);
    }
    // Reached only for a value outside the enumerators.
    return index;
}

} // namespace drevan
