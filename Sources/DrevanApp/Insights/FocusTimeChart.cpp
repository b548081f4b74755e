/*
 * Paints the stacked day columns of the focus chart and exposes each column segment as a painted
 * accessible item. setInput stores the columns and numbers every segment with one flat index,
 * firstItem_ holding each column's first index. It also keeps or resets the keyboard mark and
 * works out the minute and date ticks that geometry() and paintEvent share. The paintedItem
 * methods map a flat index back to a column and segment through item(), and keyPressEvent moves
 * the mark with chartMarkAfter. Colours and names are found by each segment's series index, with
 * the secondary ink and "No project" for an index past the lists.
 */
#include "DrevanApp/Insights/FocusTimeChart.h"

#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/History/ReportRange.h"
#include "DrevanApp/Theme/Theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace drevan {

namespace {

// A column spans its day's start to this many seconds later.
constexpr double kDay = 86400;

} // namespace

FocusTimeChart::FocusTimeChart(const TimeZone& zone, const QLocale& locale, QWidget* parent)
    : QWidget(parent), zone_(zone), locale_(locale) {
    installPaintedItemsAccessibility();
    setMinimumHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(170);
    setAccessibleName(QStringLiteral("Focus over time"));
}

void FocusTimeChart::setInput(FocusChartInput input) {
    // Compared before the move below, which overwrites the old domain.
    const bool otherDomain =
        input.domain.start != input_.domain.start || input.domain.end != input_.domain.end;
    input_ = std::move(input);
    firstItem_.clear();
    firstItem_.reserve(input_.columns.size());
    itemCount_ = 0;
    double highest = 0;
    // Columns of 2, 0 and 3 segments give firstItem_ {0, 2, 2} and itemCount_ 5; the highest
    // column total sets the minute ticks.
    for (const ChartColumn& column : input_.columns) {
        firstItem_.push_back(itemCount_);
        itemCount_ += static_cast<int>(column.segments.size());
        highest = std::max(highest, column.totalMinutes);
    }
    // The same range refreshed keeps the keyboard's mark; another range starts at its first.
    focusedMark_ = itemCount_ == 0                   ? -1
                   : otherDomain || focusedMark_ < 0 ? 0
                                                     : std::min(focusedMark_, itemCount_ - 1);
    // With no marks the chart takes no Tab stop. With the same domain, a mark of 4 becomes 2 when
    // the new input has three items.
    setFocusPolicy(itemCount_ > 0 ? Qt::TabFocus : Qt::NoFocus);
    focusRingMoved(this);
    // The last minute tick becomes geometry()'s topMinutes, so the tallest column ends at or under
    // the plot's top.
    yTicks_ = minuteTicks(highest);
    xTicks_ = dateTicks(input_.domain, zone_, locale_);
    // The same texts paintEvent draws: the title and each tick label.
    QStringList painted{QStringLiteral("Minutes")};
    for (const AxisTick& tick : yTicks_)
        painted << tick.label;
    for (const AxisTick& tick : xTicks_)
        painted << tick.label;
    setProperty(Theme::kPaintedTextsProperty, painted);
    update();
}

FocusChartGeometry FocusTimeChart::geometry() const {
    // With no ticks, or a last tick below 1, the top is 1, so y() always has a positive scale.
    return {QRectF(rect()), input_.domain, yTicks_.empty() ? 1.0 : std::max(1.0, yTicks_.back().value)};
}

std::pair<std::size_t, std::size_t> FocusTimeChart::item(int index) const {
    // upper_bound finds the first column starting after index, and the one before it holds index.
    // With firstItem_ {0, 2, 2} and index 3, the result is column 2, segment 1: the empty column 1
    // is passed over because the last equal start wins. Callers check the range first, since a
    // negative index would step before the first column.
    const auto it = std::upper_bound(firstItem_.begin(), firstItem_.end(), index) - 1;
    const auto column = static_cast<std::size_t>(it - firstItem_.begin());
    return {column, static_cast<std::size_t>(index - *it)};
}

QString FocusTimeChart::paintedItemName(int index) const {
    if (index < 0 || index >= itemCount_)
        return {};
    const auto [c, s] = item(index);
    const ChartColumn& column = input_.columns[c];
    const auto series = static_cast<std::size_t>(column.segments[s].series);
    // A series past the names falls back to "No project", as paintEvent falls back to the
    // secondary ink.
    const QString name = series < input_.names.size() ? input_.names[series] : QStringLiteral("No project");
    QString date;
    // If formatting the day throws, the date stays empty and the name is still returned.
    try {
        date = abbreviatedDate(qDate(column.day, zone_), locale_);
    } catch (...) {
    }
    return name + QStringLiteral(", ") + date;
}

QString FocusTimeChart::paintedItemValue(int index) const {
    if (index < 0 || index >= itemCount_)
        return {};
    const auto [c, s] = item(index);
    return focusDuration(input_.columns[c].segments[s].seconds);
}

QRect FocusTimeChart::paintedItemRect(int index) const {
    if (index < 0 || index >= itemCount_)
        return {};
    const auto [c, s] = item(index);
    const ChartColumn& column = input_.columns[c];
    // The minutes of the segments below this one give its bottom, the same stacking paintEvent
    // uses, so the rect matches the fill.
    double below = 0;
    for (std::size_t i = 0; i < s; ++i)
        below += column.segments[i].minutes;
    return geometry().bar(column.day, column.day + kDay, below, below + column.segments[s].minutes).toAlignedRect();
}

void FocusTimeChart::keyPressEvent(QKeyEvent* event) {
    const std::optional<GridStep> step = gridStepOfKey(event->key(), event->modifiers());
    // Other keys, and any key while there is no mark, go to QWidget, so Tab still leaves the
    // chart.
    if (!step || focusedMark_ < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the mark cannot move, so a navigation key at either end does not reach
    // the parent.
    event->accept();
    // chartMarkAfter is given the column starts along with the count so it can tell one column
    // from the next.
    const int mark = chartMarkAfter(firstItem_, itemCount_, focusedMark_, *step);
    // No announcement when the step ends on the same mark.
    if (mark == focusedMark_)
        return;
    focusedMark_ = mark;
    announcePaintedItemFocus(this, mark);
}

void FocusTimeChart::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Entering the chart reads the mark it lands on.
    if (focusedMark_ >= 0)
        announcePaintedItemFocus(this, focusedMark_);
}

void FocusTimeChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Colours are resolved on each paint from the widget's current scheme.
    const ColorScheme scheme = Theme::scheme(this);
    const FocusChartGeometry chart = geometry();
    const QRectF plot = chart.plot();
    const QColor secondary = Theme::color(IceSilver::secondaryInk, scheme);
    QColor grid = Theme::color(IceSilver::outline, scheme);
    QFont font = Theme::font(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    // Grid lines and minute labels on the trailing side, under the axis title.
    painter.setPen(secondary);
    // The title's box runs from 60 left of the plot's trailing edge to the bounds' edge, one title
    // line tall, right-aligned over the minute labels.
    painter.drawText(QRectF(plot.right() - 60, 0, 60 + FocusChartGeometry::kTrailingAxis, FocusChartGeometry::kTopTitle),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("Minutes"));
    for (const AxisTick& tick : yTicks_) {
        // Rounding and adding 0.5 puts the 1-pixel line on a pixel's centre so it draws sharp.
        const double y = std::round(chart.y(tick.value)) + 0.5;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(secondary);
        // A baseline half the ascent below the line centres the label on it.
        painter.drawText(QPointF(plot.right() + 4, y + metrics.ascent() / 2 - 1), tick.label);
    }
    // Date ticks below the plot: a line where the tick's day starts, its label under the day's bar, as the
    // bars are drawn.
    for (const AxisTick& tick : xTicks_) {
        const double x = std::round(chart.x(tick.value)) + 0.5;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 3));
        painter.setPen(secondary);
        // Centred under the bar and pushed inward only as far as keeps the label whole.
        const double left =
            chart.dateLabelLeft(tick.value, tick.value + kDay, metrics.horizontalAdvance(tick.label));
        painter.drawText(QPointF(left, plot.bottom() + 3 + metrics.ascent()), tick.label);
    }

    // The columns, clipped to the part being repainted; one fill per mark, no antialiasing, so ten years of
    // days stay a few thousand rectangles.
    std::vector<QColor> colors;
    // Resolved once per paint, not once per segment.
    colors.reserve(input_.colors.size());
    for (const AdaptiveColor& color : input_.colors)
        colors.push_back(Theme::color(color, scheme));
    const QColor fallback = secondary;
    painter.setPen(Qt::NoPen);
    // The clip reaches one pixel past the plot's top and bottom, so bars ending on the edge grid
    // lines are not cut.
    painter.setClipRect(plot.adjusted(0, -1, 0, 1));
    for (const ChartColumn& column : input_.columns) {
        double below = 0;
        for (const ChartSegment& segment : column.segments) {
            // Each segment starts where the one below ended: segments of 30 and 15 minutes fill
            // 0–30 and 30–45.
            const double above = below + segment.minutes;
            const auto series = static_cast<std::size_t>(segment.series);
            painter.fillRect(chart.bar(column.day, column.day + kDay, below, above),
                             series < colors.size() ? colors[series] : fallback);
            below = above;
        }
    }
}

} // namespace drevan
