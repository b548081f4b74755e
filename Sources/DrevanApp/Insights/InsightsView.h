#pragma once

#include "DrevanApp/Insights/InsightsOverview.h"
#include "DrevanApp/Pages/RevisitedPage.h"
#include "DrevanCore/Progress/ProgressModels.h"

#include <QLocale>
#include <QWidget>

#include <optional>

class QDateEdit;
class QDialog;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace drevan {

class AchievementsSection;
class AppModel;
class FocusActivityCard;
class HistoryReadStatus;
class FocusChartsSection;
class HistoryFilter;
class RankBadgeView;
class SpokenNotice;
class ThemedLabel;

// The Insights page over the shared model: the title row with the rank button, the Overview and
// Achievements tabs (the selected one kept in the model), the footer and the two sheets. Its own state
// (range, dates, project, year, filter, sheets) starts afresh with every page. Values are derived when their
// inputs change: the model's history, projects, progress, daily goal and calendar day, and the page's own
// filters; never on the timer's tick, and never while the Overview is hidden (the Achievements tab chosen,
// the storage error in the page's place): changes then wait, and are derived once, as it shows again.
class InsightsView final : public QWidget, public RevisitedPage {
    Q_OBJECT
public:
    InsightsView(AppModel& model, const QLocale& locale = QLocale(), QWidget* parent = nullptr);
    ~InsightsView() override;

    // The page's state, for the sections and for tests.
    const InsightsFilter& filter() const noexcept { return filter_; }
    void setRange(ReportRange range);
    void setCustomDates(Instant from, Instant to);
    void setProjectID(std::optional<UUID> projectID);
    int year() const;
    bool ranksSheet() const noexcept { return ranksSheet_; }
    bool discoveredOnly() const;
    const std::optional<AchievementProgress>& selectedAchievement() const noexcept {
        return selectedAchievement_;
    }
    // Derived now if it is due, whether the Overview shows or not.
    const FocusReport& report() const;
    // How many times the Overview's values were derived, to tell that nothing recomputes without cause.
    int recomputations() const noexcept { return recomputations_; }

    QScrollArea* scrollArea() const noexcept { return scroller_; }
    FocusActivityCard* activityCard() const noexcept { return activity_; }
    FocusChartsSection* charts() const noexcept { return charts_; }
    ThemedLabel* footer() const noexcept { return footer_; }
    AchievementsSection* achievements() const noexcept { return achievements_; }
    QDialog* achievementSheet() const noexcept { return achievementSheet_; }
    // The current tab: 0 Overview, 1 Achievements.
    int shownTab() const;

    // Opens the sheet of an earned achievement, as a card's click does.
    void openAchievement(const AchievementProgress& achievement);
    void openRankSheet();

    // The range, dates, project, year and achievements filter and the scroll as a page made now has them; the
    // tab lives in the model and stays.
    void startAfresh() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTitleRow(QVBoxLayout* column);
    void buildTabs(QVBoxLayout* column);
    QWidget* buildOverview();
    void sessionsChanged();
    void projectsChanged();
    void progressChanged();
    void tabChanged();
    // Changes that arrive together (a finished session updates the history, progress and daily goal) are
    // derived once, on the next turn of the event loop.
    void scheduleRecompute();
    // After a choice on the filter row (a range, a project, a custom date), given the filter before it: the
    // figures it changed are told to screen readers once they are derived.
    void tellFiguresOfChoice(const InsightsFilter& before);
    void scheduleScroll();
    void flush();
    void recompute();
    // Derives the values now if they never were: the page's first values are derived once, for the filters
    // set by then, when it is first polished (before it is laid out, shown or rendered) or read, whichever
    // comes first, or else on the next turn of the event loop.
    void ensureDerived();
    void scrollToActivity();
    // Whether the Overview shows, its values then derived as their inputs change.
    bool overviewShown() const;
    // Derives the values that changed while the Overview was hidden, now that it shows.
    void catchUp();
    void showReadState();
    // The local date and zone the values were last derived for.
    QString calendarKey() const;

    AppModel& model_;
    QLocale locale_;
    InsightsFilter filter_;
    bool ranksSheet_ = false;
    std::optional<AchievementProgress> selectedAchievement_;
    FocusReport report_;
    int recomputations_ = 0;
    bool derived_ = false;
    bool recomputePending_ = false;
    bool scrollPending_ = false;
    // A landing on the activity asked for while the figures waited for the whole history.
    bool landingPending_ = false;
    bool flushQueued_ = false;
    // A choice on the filter row changed the figures; they are told as they are next derived.
    bool figuresToTell_ = false;
    std::optional<SessionTimeline> timeline_;
    // The history changed since the timeline was indexed.
    bool timelineStale_ = true;
    QString derivedCalendarKey_;
    // What the activity card's heatmap was last derived from; a change of the period alone keeps it.
    bool activityStale_ = true;
    QString activityCalendarKey_;
    std::optional<UUID> activityProjectID_;

    QScrollArea* scroller_ = nullptr;
    QWidget* rankButton_ = nullptr;
    RankBadgeView* rankBadge_ = nullptr;
    QLabel* rankName_ = nullptr;
    QWidget* tabButtons_[2] = {};
    QWidget* overview_ = nullptr;
    // The overview's figures under its filters: hidden while only the latest sessions are in memory, whose
    // sums would pass for the whole range's.
    QWidget* figures_ = nullptr;
    HistoryReadStatus* readStatus_ = nullptr;
    ThemedLabel* footer_ = nullptr;
    HistoryFilter* rangePicker_ = nullptr;
    HistoryFilter* projectPicker_ = nullptr;
    QWidget* customRow_ = nullptr;
    QDateEdit* fromPicker_ = nullptr;
    QDateEdit* toPicker_ = nullptr;
    QLabel* tileValues_[3] = {};
    FocusActivityCard* activity_ = nullptr;
    FocusChartsSection* charts_ = nullptr;
    AchievementsSection* achievements_ = nullptr;
    QDialog* achievementSheet_ = nullptr;
    SpokenNotice* notice_ = nullptr;
};

} // namespace drevan
