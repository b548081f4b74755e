#pragma once

#include "DrevanApp/Insights/FocusChartSeries.h"
#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanApp/Insights/PaintedItems.h"
#include "DrevanApp/Theme/IceSilver.h"

#include <QLocale>
#include <QWidget>

#include <vector>

namespace drevan {

// What "Focus over time" plots: the day columns over the domain, one colour and name per series.
struct FocusChartInput final {
    DateInterval domain;
    std::vector<ChartColumn> columns;
    std::vector<AdaptiveColor> colors; // per series
    std::vector<QString> names;        // per series: the project's name or "No project"
};

// The stacked day columns of "Focus over time", painted in one pass: a chart framework would make an item
// per mark, which takes seconds for years of days. The mark the keyboard is on is an accessible element
// (PaintedItems). From the
// keyboard the chart is one Tab stop, on the mark the keyboard was last on (at first the earliest): Left and
// Right go to the mark before or after (day by day, each day's column from the bottom), Up and Down to the
// mark above or below in the same column, Home and End to the first and the last; the mark is ringed and
// read with its project, day and credited time.
class FocusTimeChart final : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    FocusTimeChart(const TimeZone& zone, const QLocale& locale, QWidget* parent = nullptr);

    void setInput(FocusChartInput input);
    // The zone the next input's days are written in.
    void setZone(const TimeZone& zone) { zone_ = zone; }
    const FocusChartInput& input() const noexcept { return input_; }

    QSize sizeHint() const override { return {320, 170}; }
    QSize minimumSizeHint() const override { return {120, 170}; }

    int paintedItemCount() const override { return itemCount_; }
    QString paintedItemName(int index) const override;
    QString paintedItemValue(int index) const override;
    QRect paintedItemRect(int index) const override;
    // A mark is an item of the chart's list of bars: a screen reader reads its value (the description) after
    // its name, which it leaves out for a text label, and does not read every bar out as the chart's labels
    // when the keyboard enters it.
    QAccessible::Role paintedItemRole() const override { return QAccessible::ListItem; }
    int focusedPaintedItem() const override { return focusedMark_; }
    double paintedItemRadius() const override { return 0; }
    // A day's segments touch, and so may the days of a long range: the ring runs over the card's surface.
    std::optional<AdaptiveColor> paintedItemHalo() const override { return IceSilver::surface; }

    // The mark the keyboard is on, -1 while the chart has none.
    int focusedMark() const noexcept { return focusedMark_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    FocusChartGeometry geometry() const;
    // The column and segment of an item index.
    std::pair<std::size_t, std::size_t> item(int index) const;

    TimeZone zone_;
    QLocale locale_;
    FocusChartInput input_;
    std::vector<int> firstItem_; // per column: the index of its first segment among all items
    int itemCount_ = 0;
    int focusedMark_ = -1;
    std::vector<AxisTick> yTicks_;
    std::vector<AxisTick> xTicks_;
};

} // namespace drevan
