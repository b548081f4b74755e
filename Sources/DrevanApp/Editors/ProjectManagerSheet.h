#pragma once

#include "DrevanApp/Editors/ProjectManagerState.h"

#include <QDialog>

#include <array>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace drevan {

class AppModel;
class ColorSwatch;
class SpokenNotice;
class ThemedLabel;

// The sheet in which projects are created, renamed, recoloured, archived, restored and picked. Its only
// output besides the data changes is the caller's selection, handed in and announced by `selectionChanged`.
// Window-modal; "Done" or Escape closes it and drops an unsaved edit.
class ProjectManagerSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    // The project list's height where the screen has room, and the least it gives way to on a low screen
    // before anything else of the sheet scrolls: two rows and a half.
    static constexpr int kListHeight = 220;
    static constexpr int kLeastListHeight = 96;

    ProjectManagerSheet(AppModel& model, std::optional<UUID> selection, bool initiallyArchived,
                        QWidget* parent = nullptr);

    const std::optional<UUID>& selection() const noexcept { return selection_; }
    const ProjectManagerState& state() const noexcept { return state_; }

    // What the controls do, also for keyboard paths and tests.
    void save();
    void beginEditing(const FocusProject& project);
    void select(const FocusProject& project);
    void archive(const FocusProject& project);
    void restore(const FocusProject& project);
    void newProject();
    void showArchivedList(bool archived);

    QLineEdit* nameField() const noexcept { return nameField_; }

signals:
    void selectionChanged();

private:
    void setSelection(std::optional<UUID> selection);
    void refresh();
    void rebuildList();
    QWidget* makeRow(const FocusProject& project);

    AppModel& model_;
    std::optional<UUID> selection_;
    ProjectManagerState state_;

    ThemedLabel* title_;
    QLineEdit* nameField_;
    std::array<ColorSwatch*, 6> swatches_{};
    QButtonGroup* colours_;
    QPushButton* submit_;
    ThemedLabel* errorLine_;
    QButtonGroup* segments_;
    QAbstractButton* activeSegment_;
    QAbstractButton* archivedSegment_;
    QWidget* listContent_;
    QVBoxLayout* listLayout_;
    QPushButton* newProjectButton_;
    SpokenNotice* notice_;
};

} // namespace drevan
