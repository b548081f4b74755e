#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QPointer>
#include <QToolButton>

#include <optional>

class QMenu;

namespace drevan {

class AppModel;
class ProjectLabelView;
class ProjectManagerSheet;

// A compact menu button that picks the project of a goal (or none) from the active projects and opens the
// project manager. The selection belongs to the caller: the control only shows and edits it.
class ProjectPickerControl final : public QToolButton {
    Q_OBJECT
public:
    // `emptyLabel` is the title while no project is selected ("None" in the goal editor).
    ProjectPickerControl(AppModel& model, QString emptyLabel, QWidget* parent = nullptr);

    const std::optional<UUID>& selection() const noexcept { return selection_; }
    void setSelection(std::optional<UUID> selection);

    // The selected project, archived ones included; none when the selection names no project.
    std::optional<FocusProject> selectedProject() const;
    // The selected project's name, or "None".
    QString accessibleValue() const;
    // The title as shown: the project's name, or the empty label.
    QString titleText() const;

    QMenu* projectMenu() const noexcept { return menu_; }
    // The project manager while it is open.
    ProjectManagerSheet* managerSheet() const;
    // "New project…" and "Edit projects…" both open the manager on the active projects.
    void showProjects();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildMenu();
    void refreshTitle();

    AppModel& model_;
    QString emptyLabel_;
    std::optional<UUID> selection_;
    QMenu* menu_;
    ProjectLabelView* label_;
    QPointer<ProjectManagerSheet> sheet_;
};

} // namespace drevan
