#pragma once

#include "DrevanApp/FocusPage/FocusLayout.h"
#include "DrevanApp/FocusPage/GoalLists.h"
#include "DrevanApp/Pages/RevisitedPage.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QScrollArea;

namespace drevan {

class AppModel;
class FocusCard;
class FocusPageTimer;
class GoalEditorSheet;
class GoalsColumn;
class SecondaryGoalsSheet;
class TimerCard;

// The main window's Focus page: "Today" with the date, then today's goals and the timer side by side in one
// card from 780 px on, or the timer above the goals below that, and a footnote; all in a scrolling column at
// most 1120 px wide. The page owns one timer pane for its whole life: a resize across 780 moves that pane
// between the two arrangements without hiding it, so an open chooser or a half-typed edit survives. On a page
// too low for the pane, its ring gives way as the tray panel's does, so that "Start focus" shows whole as the
// page opens.
class FocusView final : public QWidget, public RevisitedPage {
    Q_OBJECT
public:
    explicit FocusView(AppModel& model, const QLocale& locale = QLocale(), QWidget* parent = nullptr);
    ~FocusView() override;

    const FocusLayout& layoutInUse() const noexcept { return layout_; }
    GoalsColumn* goalsColumn() const noexcept { return goals_; }
    FocusPageTimer* timerPane() const noexcept { return timer_; }
    QLabel* dateLabel() const;
    QScrollArea* scrollArea() const noexcept { return scroller_; }
    // The sheets while they are open.
    GoalEditorSheet* goalEditor() const;
    SecondaryGoalsSheet* secondarySheet() const;

    void editGoal(const FocusGoal& goal);
    void showSecondaryList(SecondaryGoalList list);

    // The add row's draft, the groups' expansion, the rows Tab reaches and the scroll as a new page has them.
    void startAfresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLayout(const FocusLayout& layout);
    void arrange(bool wide);
    void refreshDate();
    // Sizes the timer's ring for the page's height and what the timer pane shows now.
    void fitTimer();
    void fitTimerLater();

    AppModel& model_;
    QLocale locale_;
    FocusLayout layout_;
    std::optional<bool> arrangedWide_;
    bool fitPending_ = false;
    QScrollArea* scroller_;
    QHBoxLayout* centring_;
    QVBoxLayout* header_;
    QLabel* date_;
    FocusCard* card_;
    GoalsColumn* goals_;
    QWidget* divider_;
    TimerCard* timerCard_;
    FocusPageTimer* timer_;
    QPointer<GoalEditorSheet> editor_;
    QPointer<SecondaryGoalsSheet> secondary_;
};

} // namespace drevan
