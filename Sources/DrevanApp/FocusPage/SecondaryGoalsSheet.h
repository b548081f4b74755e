#pragma once

#include "DrevanApp/FocusPage/GoalLists.h"
#include "DrevanApp/Model/GoalChangeWords.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace drevan {

class AppModel;
class GoalEditorSheet;
class SecondaryGoalRow;
class SpokenNotice;
class TwoLineText;

// The "Earlier goals" (every completed goal that is not archived) or "Archived goals" sheet, window-modal
// over the page. The list can hold thousands of goals, so its rows are made a batch at a time as it scrolls;
// rows already made are kept by goal id when the goals change. It opens on its first goal, and tells a goal
// that leaves it by one of its rows' actions once, where it went.
class SecondaryGoalsSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kListMaxHeight = 350;
    static constexpr int kBatch = 40;

    SecondaryGoalsSheet(AppModel& model, SecondaryGoalList kind, QWidget* parent = nullptr);
    ~SecondaryGoalsSheet() override;

    SecondaryGoalList kind() const noexcept { return kind_; }
    const std::vector<FocusGoal>& goals() const noexcept { return goals_; }
    // The rows made so far, in list order.
    std::vector<SecondaryGoalRow*> rows() const;
    QLabel* emptyNote() const noexcept { return empty_; }
    QScrollArea* list() const noexcept { return scroller_; }
    QAbstractButton* doneButton() const noexcept { return done_; }
    // The goal editor while it is open on top of this sheet.
    GoalEditorSheet* editor() const;

    void editGoal(const FocusGoal& goal);
    // Makes the next batch of rows, if any are left.
    void showMore();

private:
    void reload();
    SecondaryGoalRow* makeRow();
    void fill(SecondaryGoalRow& row, const FocusGoal& goal);
    void sizeList();
    void tellLeft(const FocusGoal& goal, GoalLeftList how);

    AppModel& model_;
    SecondaryGoalList kind_;
    std::vector<FocusGoal> goals_;
    std::vector<SecondaryGoalRow*> rows_;
    QLabel* empty_;
    QScrollArea* scroller_;
    QWidget* content_;
    QVBoxLayout* rowsLayout_;
    QAbstractButton* done_;
    QPointer<GoalEditorSheet> editor_;
    SpokenNotice* notice_ = nullptr;
};

// One goal of the sheet: its title and session count, "Restore" or "Reopen" with the goal's menu.
class SecondaryGoalRow final : public QWidget {
    Q_OBJECT
public:
    SecondaryGoalRow(SecondaryGoalList kind, QWidget* parent = nullptr);

    void setGoal(const FocusGoal& goal, const QString& sessions);
    const FocusGoal& goal() const noexcept { return goal_; }
    QAbstractButton* actionButton() const noexcept { return action_; }
    // The ellipsis menu of an earlier goal; null in the archived list.
    QToolButton* menuButton() const noexcept { return more_; }

signals:
    void restoreRequested(const FocusGoal& goal);
    void reopenRequested(const FocusGoal& goal);
    void editRequested(const FocusGoal& goal);
    void archiveRequested(const FocusGoal& goal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FocusGoal goal_;
    TwoLineText* title_;
    QLabel* sessions_;
    QAbstractButton* action_;
    QToolButton* more_ = nullptr;
};

} // namespace drevan
