#pragma once

#include "DrevanApp/Insights/ActivityHeatmap.h"

#include <QLocale>
#include <QWidget>

#include <optional>
#include <span>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace drevan {

class ActivityGrid;
class DevaruzCard;
class SpokenNotice;
class ThemedLabel;

// What the focus-activity card shows, all of it derived by the page when its inputs change.
struct FocusActivityInput final {
    std::span<const SessionRecord> sessions; // the whole history, start order
    std::optional<UUID> projectID;
    const DailyGoalProgress* progress = nullptr;
    DateInterval period; // the page's selected period, for the daily-goal summary
    Instant now = 0;
};

// The focus-activity card: a year of days as a heatmap with year buttons, a legend, the daily-goal summary
// and a footer. The heatmap takes the card's width, its cells smaller in a narrow card, and never scrolls. A
// click on a past or present day emits `dayClicked` with its start.
class FocusActivityCard final : public QWidget {
    Q_OBJECT
public:
    FocusActivityCard(const TimeZone& zone, const QLocale& locale, int year, QWidget* parent = nullptr);

    // Recomputes everything from the inputs; the spans must stay valid until the next call.
    void setInput(const FocusActivityInput& input);
    // The zone the next input's year is laid out in.
    void setZone(const TimeZone& zone) { zone_ = zone; }
    // Only the period changed, and the clock moved within the same local day: the year's heatmap stands, the
    // daily-goal summary follows.
    void setPeriod(DateInterval period, Instant now);
    int year() const noexcept { return year_; }
    void setYear(int year);
    ActivityGrid* grid() const noexcept { return grid_; }
    QToolButton* previousYearButton() const noexcept { return previous_; }
    QToolButton* nextYearButton() const noexcept { return next_; }

signals:
    void dayClicked(Instant day);

protected:
    void changeEvent(QEvent* event) override;

private:
    void tintYearButtons();
    void rebuild();
    void showSummary();

    TimeZone zone_;
    QLocale locale_;
    int year_;
    FocusActivityInput input_;
    int earliestYear_ = 1970;
    bool hasInput_ = false;
    DevaruzCard* card_;
    QLabel* yearLabel_;
    QToolButton* previous_;
    QToolButton* next_;
    SpokenNotice* notice_;
    ActivityGrid* grid_;
    QWidget* legendDot_;
    ThemedLabel* legendText_;
    ThemedLabel* summary_;
    ThemedLabel* summaryNote_;
    ThemedLabel* footer_;
};

} // namespace drevan
