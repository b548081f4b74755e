#pragma once

#include "DrevanApp/Insights/ActivityHeatmap.h"
#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanApp/Insights/PaintedItems.h"

#include <QLocale>
#include <QWidget>

namespace drevan {

// The month strip and the day grid of one year, painted in one pass with a hit test of its own, as wide as
// it is given down to its least width: the whole year always shows, its cells smaller in a narrow card. The day
// the keyboard is on is an accessible button (PaintedItems); future days are disabled. A click on an enabled day emits
// `dayClicked` with the start of that local day. From the keyboard, Tab reaches the grid on its focused day
// (at first the latest day that has begun), the arrow keys move it in the direction they point (a day up and
// down, a week sideways), Space or Return opens it as a click does; the day is ringed and its text shown as
// on hover.
class ActivityGrid final : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    ActivityGrid(const TimeZone& zone, const QLocale& locale, QWidget* parent = nullptr);

    void setYear(HeatmapYear layout, HeatmapData data, Instant now);
    void setNow(Instant now);
    const HeatmapYear& layout() const noexcept { return layout_; }

    // The day index under a point of the widget, -1 for none (blank cells, gaps, the month strip).
    int dayAt(QPoint point) const;
    bool isDayEnabled(int dayIndex) const;
    QString detail(int dayIndex) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int paintedItemCount() const override { return layout_.count; }
    QString paintedItemName(int index) const override { return detail(index); }
    QRect paintedItemRect(int index) const override;
    bool paintedItemEnabled(int index) const override { return isDayEnabled(index); }
    QAccessible::Role paintedItemRole() const override { return QAccessible::Button; }
    void pressPaintedItem(int index) override;
    int focusedPaintedItem() const override { return focusedDay_; }

    // The type of the month labels.
    static QFont monthFont();

    // The day the keyboard is on, -1 while the year has no days.
    int focusedDay() const noexcept { return focusedDay_; }

signals:
    void dayClicked(Instant day);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The latest day of the year that has begun, else its first day; -1 for a year without days.
    int defaultFocusedDay() const;
    void moveFocusedDay(int dayIndex);
    HeatmapGeometry geometry() const { return {layout_.columns, static_cast<double>(width())}; }
    // The least width the grid keeps: its smallest cells, and its month labels whole and apart.
    int leastWidth() const;

    TimeZone zone_;
    QLocale locale_;
    HeatmapYear layout_;
    HeatmapData data_;
    Instant now_ = 0;
    QStringList months_;
    // The widest month label, measured once: layouts ask for the least width many times a pass.
    double widestMonth_ = 0;
    int focusedDay_ = -1;
};

} // namespace drevan
