#pragma once

#include "DrevanApp/FocusPage/GoalRowPresentation.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QMenu;

namespace drevan {

class AppModel;
class DragHandle;
class PlainTextButton;
class ProjectLabelView;
class StatusCell;
class ThemedLabel;
class TitleBlock;

// Which list of the Focus page a row belongs to; only today's rows can be dragged and moved.
enum class GoalRowKind { current, done, earlier, other };

// One goal of the Focus page as a card: the drag handle (today's rows), the done checkbox, the title block
// that selects the goal, the session count and the Start button or the running state. Everything it shows
// comes from `setGoal`; its actions go to the model, except Edit goal and the moves, which the goals column
// handles.
class GoalRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCountWidth = 118;
    static constexpr int kStatusWidth = 42;
    static constexpr int kHorizontalPadding = 12;

    GoalRow(AppModel& model, GoalRowKind kind, QWidget* parent = nullptr);
    ~GoalRow() override;

    void setGoal(const FocusGoal& goal, const GoalRowPresentation& presentation,
                 std::optional<FocusProject> project);
    const FocusGoal& goal() const noexcept { return goal_; }
    const GoalRowPresentation& presentation() const noexcept { return presentation_; }
    GoalRowKind kind() const noexcept { return kind_; }

    // The outline that marks where a dragged row would land.
    void setDropTarget(bool target);
    bool isDropTarget() const noexcept { return dropTarget_; }

    // The context menu with the presentation's entries, wired to their actions.
    std::unique_ptr<QMenu> makeContextMenu();

    DragHandle* handle() const noexcept { return handle_; }
    QCheckBox* checkbox() const noexcept { return checkbox_; }
    QAbstractButton* titleButton() const;
    QAbstractButton* startButton() const;
    QLabel* countLabel() const noexcept { return count_; }
    QLabel* statusLabel() const;

    // The control of this row that does in it what `control` does in `other` (its checkbox for the other's
    // checkbox, and so on), or null.
    QWidget* sameControlAs(const GoalRow& other, const QWidget* control) const;

    // The controls the keyboard stops on in the row, in reading order, shown or not: the checkbox, the title
    // and "Start".
    std::vector<QWidget*> controls() const;
    // Whether Tab stops on the row's controls: in a list of rows only the row the keyboard is on (or was on
    // last) is reached by Tab, the others by the arrows; a click still focuses the checkbox.
    void setReachedByTab(bool reached);

signals:
    // The user marks the goal done (`done`) or open again, by its checkbox or its menu; the list the row is
    // in makes the change and tells what came of it.
    void doneChangeRequested(const FocusGoal& goal, bool done);
    void editRequested(const FocusGoal& goal);
    void moveUpRequested(const UUID& goal);
    void moveDownRequested(const UUID& goal);
    void handleDragged(const UUID& goal, QPoint globalPosition);
    void handleDropped(const UUID& goal, QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void run(GoalMenuEntry entry);

    AppModel& model_;
    GoalRowKind kind_;
    FocusGoal goal_;
    GoalRowPresentation presentation_;
    bool dropTarget_ = false;

    DragHandle* handle_ = nullptr;
    QCheckBox* checkbox_;
    TitleBlock* title_;
    QLabel* count_;
    StatusCell* status_;
    PlainTextButton* start_;
    ThemedLabel* statusText_;
};

} // namespace drevan
