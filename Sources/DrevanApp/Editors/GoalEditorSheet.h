#pragma once

#include "DrevanApp/Editors/GoalEditorState.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace drevan {

class AppModel;
class ProjectPickerControl;
class ThemedLabel;

// The sheet that edits one goal's title, estimate and project. Seeded once from the goal; writes nothing
// until "Save" (the default button, so Return saves too) and closes itself when the store took the goal.
// Window-modal; "Cancel" or Escape drop the edits. The estimate is a number field, as the Focus page's:
// screen readers read it as a spin button with its number, and Up and Down step it.
class GoalEditorSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 430;

    GoalEditorSheet(AppModel& model, const FocusGoal& goal, QWidget* parent = nullptr);

    const GoalEditorState& state() const noexcept { return state_; }
    QLineEdit* titleField() const noexcept { return titleField_; }
    QLineEdit* estimateField() const noexcept { return estimateField_; }
    ProjectPickerControl* projectPicker() const noexcept { return picker_; }

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
    GoalEditorState state_;
    QLineEdit* titleField_;
    QLineEdit* estimateField_;
    ProjectPickerControl* picker_;
    ThemedLabel* errorLine_;
};

} // namespace drevan
