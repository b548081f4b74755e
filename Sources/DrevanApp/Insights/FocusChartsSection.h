#pragma once

#include "DrevanApp/Insights/InsightsOverview.h"

#include <QLocale>
#include <QWidget>

#include <span>

class QStackedWidget;
class QVBoxLayout;

namespace drevan {

class DevaruzCard;
class SideBySideLayout;
class FocusTimeChart;

// What the two chart cards show: the page's report over its interval, the chart's domain and the projects
// to name and colour the totals by.
struct FocusChartsInput final {
    std::span<const SessionRecord> sessions; // the whole history, start order
    const FocusReport* report = nullptr;
    DateInterval interval; // the report's own interval
    DateInterval domain;   // the time chart's x domain
    std::span<const FocusProject> projects;
    // The timeline of `sessions` when the caller keeps one; else the section makes its own.
    const SessionTimeline* timeline = nullptr;
};

// "Focus over time" and "By project", side by side while both fit their minimum widths, else one above the
// other.
class FocusChartsSection final : public QWidget {
    Q_OBJECT
public:
    FocusChartsSection(const TimeZone& zone, const QLocale& locale, QWidget* parent = nullptr);

    void setInput(const FocusChartsInput& input);
    // The zone the next input's days are counted and written in.
    void setZone(const TimeZone& zone);
    FocusTimeChart* timeChart() const noexcept { return chart_; }
    bool isSideBySide() const noexcept;

    static constexpr int kTimeMinimumWidth = 320;
    static constexpr int kProjectMinimumWidth = 240;
    static constexpr int kSpacing = 16;

private:
    TimeZone zone_;
    QLocale locale_;
    SideBySideLayout* layout_;
    DevaruzCard* timeCard_;
    DevaruzCard* projectCard_;
    QStackedWidget* timeStack_;
    QStackedWidget* projectStack_;
    FocusTimeChart* chart_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

} // namespace drevan
