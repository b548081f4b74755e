#pragma once

#include "DrevanApp/FocusPage/GoalLists.h"
#include "DrevanApp/FocusPage/GoalReorder.h"
#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace drevan {

class AddGoalButton;
class AppModel;
class GoalEstimateStepper;
class GoalGroup;
class GoalRowList;
class ProjectPickerControl;
class SpokenNotice;
class ThemedLabel;

// The Focus page's goals: the header with the progress and the "More goal options" menu, the add row with its
// hint and errors, the column headings or the empty state, today's rows (which can be dragged into a new
// order) and the Done, From earlier and Other days groups. It derives its lists again when the goals, counts,
// projects, the selection, the running goal or the day change; the timer's countdown leaves it alone.
class GoalsColumn final : public QWidget {
    Q_OBJECT
public:
    explicit GoalsColumn(AppModel& model, QWidget* parent = nullptr);
    ~GoalsColumn() override;

    // The height the page gives the column; only the empty state's least height follows it.
    void setAvailableHeight(double height);
    void setPadding(int padding);

    const GoalLists& lists() const noexcept { return lists_; }
    // Today's rows in list order.
    const std::vector<GoalRow*>& currentRows() const;
    GoalGroup* doneGroup() const noexcept { return done_; }
    GoalGroup* earlierGroup() const noexcept { return earlier_; }
    GoalGroup* otherGroup() const noexcept { return other_; }
    QWidget* emptyState() const noexcept { return emptyState_; }
    QWidget* headings() const noexcept { return headings_; }
    QLabel* progressLabel() const;
    QLabel* inputErrorLabel() const;
    QLabel* planningErrorLabel() const;
    QLineEdit* titleField() const noexcept { return titleField_; }
    QLineEdit* estimateField() const noexcept { return estimateField_; }
    ProjectPickerControl* projectPicker() const noexcept { return picker_; }
    QAbstractButton* addButton() const;
    QToolButton* moreButton() const noexcept { return more_; }
    QMenu* moreMenu() const noexcept { return moreMenu_; }

    // The frames of today's rows in this column's coordinates, in list order.
    GoalRowFrames rowFrames() const;
    const std::optional<UUID>& draggedGoal() const noexcept { return dragged_; }
    const std::optional<UUID>& dropTarget() const noexcept { return dropTarget_; }

    // Where the keyboard focus goes from a row's control that a run's start takes away (its "Start", its
    // title): `control` answers the run's own control on the page, null while none shows; without one, the
    // row's checkbox.
    void setRunControl(std::function<QWidget*()> control);

    // The add row's action: Return in either field and the add button.
    void addGoal();
    // Derives the lists again and updates the rows in place.
    void recompute();
    // The add row's draft, the groups' expansion and the rows Tab reaches as a page made now has them; the
    // lists stay.
    void startAfresh();

signals:
    void editRequested(const FocusGoal& goal);
    void secondaryListRequested(SecondaryGoalList list);

private:
    struct Inputs final {
        bool running = false;
        bool focusPhase = false;
        std::optional<UUID> activeGoalID;
        std::optional<UUID> selectedGoalID;
        bool gateHeld = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs readInputs() const;
    void inputsMayHaveChanged();

    void buildHeader(QVBoxLayout* column);
    void buildAddRow(QVBoxLayout* column);
    void buildHeadings(QVBoxLayout* column);
    void buildEmptyState(QVBoxLayout* column);
    GoalRow* makeRow(GoalRowKind kind, QWidget* parent);
    void fillRow(GoalRow& row, const FocusGoal& goal, bool carryover, const std::vector<FocusGoal>* current);
    void showPlanningError();
    void handFocusToRun();
    void setGoalDone(const FocusGoal& goal, bool done);
    void syncDraft();

    void dragMoved(const UUID& goal, QPoint globalPosition);
    void dropped(const UUID& goal, QPoint globalPosition);
    void setDropTarget(std::optional<UUID> target);
    void moveNeighbour(const UUID& goal, int offset);

    AppModel& model_;
    Inputs inputs_;
    GoalLists lists_;
    AddGoalDraft draft_;
    std::optional<UUID> dragged_;
    std::optional<UUID> dropTarget_;

    QVBoxLayout* column_ = nullptr;
    ThemedLabel* progress_ = nullptr;
    QToolButton* more_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    ProjectPickerControl* picker_ = nullptr;
    QLineEdit* estimateField_ = nullptr;
    GoalEstimateStepper* stepper_ = nullptr;
    AddGoalButton* add_ = nullptr;
    ThemedLabel* inputError_ = nullptr;
    ThemedLabel* planningError_ = nullptr;
    QWidget* headings_ = nullptr;
    QWidget* emptyState_ = nullptr;
    GoalRowList* current_ = nullptr;
    GoalGroup* done_ = nullptr;
    GoalGroup* earlier_ = nullptr;
    GoalGroup* other_ = nullptr;
    std::function<QWidget*()> runControl_;
    // Says what a key did where the focus does not show it: a goal added, marked done or moved.
    SpokenNotice* notice_ = nullptr;
    // A goal's change is being written: the rows wait for it to be told.
    bool holdingRows_ = false;
};

} // namespace drevan
