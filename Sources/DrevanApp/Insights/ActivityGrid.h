#pragma once

#include "DrevanApp/Insights/ActivityHeatmap.h"
#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanApp/Insights/PaintedItems.h"

#include <QLocale>
#include <QWidget>

namespace drevan {

// The month strip and the day grid of one year, painted in one pass with a hit test of its own. Every day is
// an accessible button, in date order; future days are disabled. A click on an enabled day emits `dayClicked`
// with the start of that local day.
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

signals:
    void dayClicked(Instant day);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HeatmapGeometry geometry() const { return {layout_.columns, static_cast<double>(width())}; }

    TimeZone zone_;
    QLocale locale_;
    HeatmapYear layout_;
    HeatmapData data_;
    Instant now_ = 0;
    QStringList months_;
};

} // namespace drevan
