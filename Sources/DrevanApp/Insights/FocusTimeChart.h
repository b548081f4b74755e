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
// per mark, which takes seconds for years of days. Each mark is an accessible element of its own.
class FocusTimeChart final : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    FocusTimeChart(const TimeZone& zone, const QLocale& locale, QWidget* parent = nullptr);

    void setInput(FocusChartInput input);
    const FocusChartInput& input() const noexcept { return input_; }

    QSize sizeHint() const override { return {320, 170}; }
    QSize minimumSizeHint() const override { return {120, 170}; }

    int paintedItemCount() const override { return itemCount_; }
    QString paintedItemName(int index) const override;
    QString paintedItemValue(int index) const override;
    QRect paintedItemRect(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FocusChartGeometry geometry() const;
    // The column and segment of an item index.
    std::pair<std::size_t, std::size_t> item(int index) const;

    TimeZone zone_;
    QLocale locale_;
    FocusChartInput input_;
    std::vector<int> firstItem_; // per column: the index of its first segment among all items
    int itemCount_ = 0;
    std::vector<AxisTick> yTicks_;
    std::vector<AxisTick> xTicks_;
};

} // namespace drevan
