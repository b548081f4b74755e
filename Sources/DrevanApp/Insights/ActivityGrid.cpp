/*
 * Paints a year of days as a heat map, weekdays in rows and weeks in columns, under the month
 * labels, and lets the mouse and the keyboard pick a day. setYear replaces the layout, the per-day
 * data and the current time. Painting, hit testing, tooltips and presses all read these through
 * geometry() and the layout's row, column and dayIndex mapping. A day whose start is after now_ is
 * disabled: it cannot be pressed and gets no pointing cursor. The keyboard moves focusedDay_ by a
 * day or a week, announces it through the painted-items hooks and shows that day's detail as a
 * tooltip.
 */
#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/Theme/Theme.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace drevan {

namespace {

// The heat colour: the blue of the blue project colour.
constexpr AdaptiveColor kHeatBlue = IceSilver::adaptive(0x2D64A9, 0x6DAAFF);

} // namespace

ActivityGrid::ActivityGrid(const TimeZone& zone, const QLocale& locale, QWidget* parent)
    : QWidget(parent), zone_(zone), locale_(locale) {
    installPaintedItemsAccessibility();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Focus activity"));
    // The widest abbreviated month name in this locale is measured once, so the least width leaves
    // room for the longest label.
    const QFontMetricsF metrics(monthFont());
    for (int month = 1; month <= 12; ++month) {
        months_ << abbreviatedMonth(month, locale_);
        widestMonth_ = std::max(widestMonth_, metrics.horizontalAdvance(months_.back()));
    }
    setProperty(Theme::kPaintedTextsProperty, months_);
}

void ActivityGrid::setYear(HeatmapYear layout, HeatmapData data, Instant now) {
    // Both comparisons read the old layout_, so they must run before it is replaced just below.
    const bool resized = layout.columns != layout_.columns;
    // A negative focusedDay_ counts as another year, so the first call picks a default day.
    const bool otherYear = layout.year != layout_.year || focusedDay_ < 0;
    layout_ = std::move(layout);
    data_ = std::move(data);
    now_ = now;
    // The same year refreshed keeps the keyboard's day; another year starts at its latest begun day.
    focusedDay_ = otherYear ? defaultFocusedDay() : std::min(focusedDay_, layout_.count - 1);
    focusRingMoved(this);
    setMinimumWidth(leastWidth());
    // Only a change in the column count changes the size hints, so only then is the parent layout
    // asked to recompute.
    if (resized)
        updateGeometry();
    update();
}

int ActivityGrid::leastWidth() const {
    return static_cast<int>(std::ceil(HeatmapGeometry::leastWidth(layout_.columns, widestMonth_)));
}

QFont ActivityGrid::monthFont() {
    return Theme::font(9);
}

void ActivityGrid::setNow(Instant now) {
    // The same instant changes nothing on screen, so no repaint is queued.
    if (now_ == now)
        return;
    now_ = now;
    update();
}

int ActivityGrid::heightForWidth(int width) const {
    // Never narrower than its least width: a layout may ask about a smaller one.
    width = std::max(width, leastWidth());
    return static_cast<int>(std::ceil(HeatmapGeometry{layout_.columns, static_cast<double>(width)}.height()));
}

QSize ActivityGrid::sizeHint() const {
    const int width = static_cast<int>(heatmapFullWidth(layout_.columns));
    return {width, heightForWidth(width)};
}

QSize ActivityGrid::minimumSizeHint() const {
    const int width = leastWidth();
    return {width, heightForWidth(width)};
}

int ActivityGrid::dayAt(QPoint point) const {
    // Half a pixel is added so the test uses the centre of the pixel under the mouse rather than
    // its corner.
    const auto cell = geometry().cellAt(QPointF(point) + QPointF(0.5, 0.5));
    return cell ? layout_.dayIndex(cell->first, cell->second) : -1;
}

bool ActivityGrid::isDayEnabled(int dayIndex) const {
    // Enabled means inside the year and begun: a day whose start equals now_ counts, a day
    // starting later does not.
    return dayIndex >= 0 && dayIndex < layout_.count &&
           !(layout_.dayStarts[static_cast<std::size_t>(dayIndex)] > now_);
}

QString ActivityGrid::detail(int dayIndex) const {
    // Returns an empty text while the per-day data does not match the layout's day count, such as
    // between a year change and its data arriving.
    if (dayIndex < 0 || dayIndex >= layout_.count ||
        data_.seconds.size() != static_cast<std::size_t>(layout_.count))
        return {};
    const auto index = static_cast<std::size_t>(dayIndex);
    // The date is counted from January 1: day index 31 is February 1.
    return dayDetail(QDate(layout_.year, 1, 1).addDays(dayIndex), data_.seconds[index], data_.goals[index],
                     now_, locale_);
}

QRect ActivityGrid::paintedItemRect(int index) const {
    if (index < 0 || index >= layout_.count)
        return {};
    return geometry().cellRect(layout_.row(index), layout_.column(index)).toAlignedRect();
}

void ActivityGrid::pressPaintedItem(int index) {
    // Indexes that are disabled, or -1 from a miss, do nothing, so mouse and keyboard presses
    // share one check.
    if (isDayEnabled(index))
        emit dayClicked(layout_.dayStarts[static_cast<std::size_t>(index)]);
}

// Picks the latest day already begun. For a year wholly in the future this is day 0, and for an
// empty layout -1.
int ActivityGrid::defaultFocusedDay() const {
    for (int d = layout_.count - 1; d >= 0; --d)
        if (isDayEnabled(d))
            return d;
    return layout_.count > 0 ? 0 : -1;
}

void ActivityGrid::moveFocusedDay(int dayIndex) {
    // Targets outside the year are ignored: Up on day 0 or Right in the last week leaves the focus
    // where it is.
    if (focusedDay_ < 0 || dayIndex < 0 || dayIndex >= layout_.count || dayIndex == focusedDay_)
        return;
    focusedDay_ = dayIndex;
    update();
    const QRect cell = paintedItemRect(dayIndex);
    announcePaintedItemFocus(this, dayIndex);
    // The hover text is the only place a day's figures are written out: the keyboard gets it too.
    QToolTip::showText(mapToGlobal(cell.bottomRight()), detail(dayIndex), this, cell);
}

void ActivityGrid::keyPressEvent(QKeyEvent* event) {
    // Any modifier other than the keypad one passes the key on, so shortcuts are not swallowed
    // while keypad arrows still move.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Rows are the weekdays and columns the weeks: up and down is a day, sideways a week.
    switch (event->key()) {
    case Qt::Key_Up:
        // One row up is the previous day: day 10 goes to day 9, and Right takes it to day 17.
        moveFocusedDay(focusedDay_ - 1);
        break;
    case Qt::Key_Down:
        moveFocusedDay(focusedDay_ + 1);
        break;
    case Qt::Key_Left:
        moveFocusedDay(focusedDay_ - 7);
        break;
    case Qt::Key_Right:
        moveFocusedDay(focusedDay_ + 7);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space and Return press the focused day, with the same begun-day check as a click.
        pressPaintedItem(focusedDay_);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ActivityGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repaints so that the focus ring appears, then repeats the focused day for a screen reader.
    update();
    if (focusedDay_ >= 0)
        announcePaintedItemFocus(this, focusedDay_);
}

void ActivityGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// The tooltip is built per cell: over a day it shows that day's detail, kept while the pointer
// stays in the cell. Elsewhere it hides, and returning true keeps the base class from showing the
// widget's own tooltip.
bool ActivityGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int day = dayAt(help->pos());
        if (day >= 0)
            QToolTip::showText(help->globalPos(), detail(day), this, paintedItemRect(day));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ActivityGrid::mouseMoveEvent(QMouseEvent* event) {
    // The cursor points only over days that can be pressed; future days and gaps get the arrow.
    setCursor(isDayEnabled(dayAt(event->position().toPoint())) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void ActivityGrid::mouseReleaseEvent(QMouseEvent* event) {
    // A press fires on release of the left button; a release outside any cell gives -1, which does
    // nothing.
    if (event->button() == Qt::LeftButton)
        pressPaintedItem(dayAt(event->position().toPoint()));
    QWidget::mouseReleaseEvent(event);
}

void ActivityGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = Theme::scheme(this);
    const HeatmapGeometry grid = geometry();

    const QFont font = monthFont();
    painter.setFont(font);
    painter.setPen(Theme::color(IceSilver::secondaryInk, scheme));
    const double ascent = QFontMetricsF(font).ascent();
    // The bound of 12 keeps the index inside the twelve names built in the constructor.
    for (std::size_t m = 0; m < layout_.monthColumns.size() && m < 12; ++m)
        painter.drawText(QPointF(grid.monthLabelX(layout_.monthColumns[m]), ascent),
                         months_[static_cast<int>(m)]);

    // Five fills cover every day: the empty colour and the blue at its four opacities.
    const QColor empty = Theme::color(IceSilver::elevated, scheme);
    const QColor blue = Theme::color(kHeatBlue, scheme);
    const QColor ink = Theme::color(IceSilver::ink, scheme);
    // Until the data matches the layout, every cell is drawn empty and no goal dots appear.
    const bool complete = data_.seconds.size() == static_cast<std::size_t>(layout_.count);
    // The goal dots are filled one by one after the cells: one path of hundreds of ellipses costs the
    // rasterizer the whole grid's area, each small ellipse only its own few pixels.
    std::vector<QPointF> dots;
    painter.setPen(Qt::NoPen);
    for (int d = 0; d < layout_.count; ++d) {
        const QRectF cell = grid.cellRect(layout_.row(d), layout_.column(d));
        const double seconds = complete ? data_.seconds[static_cast<std::size_t>(d)] : 0;
        const double opacity = heatmapOpacity(seconds);
        QColor fill = blue;
        // Zero opacity uses the separate empty colour rather than a fully transparent blue.
        if (opacity > 0)
            fill.setAlphaF(static_cast<float>(opacity));
        painter.setBrush(opacity > 0 ? fill : empty);
        painter.drawRoundedRect(cell, 2, 2);
        const auto& goal = complete ? data_.goals[static_cast<std::size_t>(d)] : std::nullopt;
        // A dot marks each day whose goal was met; days without a goal get none.
        if (goal && goal->isMet())
            dots.push_back(cell.center());
    }
    painter.setBrush(ink);
    for (const QPointF& center : dots)
        painter.drawEllipse(center, 1.5, 1.5);
}

} // namespace drevan
