#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace drevan {

class AppModel;

// The swatch's accessible name: the colour's raw value with its first letter capitalised ("Blue").
QString projectColorName(ProjectColor color);

// What the six swatches are heard as together, wherever they are shown, the row itself showing no title:
// "Project color", as the pencil that edits a project's "name and color" words it.
QString projectColorGroupName();

// "Active (3)" / "Archived (1)".
QString projectListSegmentTitle(bool archived, std::int64_t count);

// The text of an empty list.
QString emptyProjectListText(bool archived);

// What a screen reader is told of a project made by name, wherever it is made: "Garden added"; "Deep
// selected" when an active project of that name in any letter case was there and is taken instead.
QString projectAddedNotice(const QString& name);
QString projectTakenNotice(const QString& name);

// Makes the project `name`, or takes the active one the store finds by that name (in any letter case, in
// any Unicode spelling of it); with the notice that says which, in the stored name. nullopt when the model
// refused it: its planning error says why.
struct ProjectByName final {
    UUID id;
    QString notice;
};
std::optional<ProjectByName> createProjectByName(AppModel& model, const QString& name, ProjectColor color);

// The project manager sheet's state and steps. It holds the edit in progress only: the projects are read
// from the model each time, and the caller's selection is handed in and out by reference. Every change goes
// through the model's project actions.
class ProjectManagerState final {
public:
    enum class Mode { add, edit };

    explicit ProjectManagerState(bool initiallyArchived);

    // The project being edited, as it was when editing began; none in add mode.
    std::optional<FocusProject> editing;
    QString name;
    ProjectColor color = ProjectColor::blue;
    // Set only by a failed save.
    std::optional<QString> error;
    // What the last save in add mode did, as a screen reader is told it ("Garden added"); empty after an
    // edit or a failure.
    QString addedNotice;
    bool showArchived = false;

    Mode mode() const noexcept { return editing ? Mode::edit : Mode::add; }
    // "Projects" / "Edit project".
    QString title() const;
    // "Add project" / "Save".
    QString submitTitle() const;
    // The submit button is off while the trimmed name is empty; Return submits all the same.
    bool canSubmit() const;

    // The projects of the shown list, in the model's order.
    std::vector<FocusProject> visibleProjects(const std::vector<FocusProject>& projects) const;
    static std::int64_t activeCount(const std::vector<FocusProject>& projects);
    static std::int64_t archivedCount(const std::vector<FocusProject>& projects);
    // The sheet's own error, else the model's planning error.
    std::optional<QString> shownError(const std::optional<QString>& planningError) const;

    void beginEditing(const FocusProject& project);
    // Back to add mode with an empty name; the colour stays.
    void newProject();

    // Creates (add mode) or renames and recolours (edit mode). An active project with the same name in any
    // letter case is taken as it is and becomes the selection. On success the sheet returns to add mode
    // with an empty name; on failure `error` holds the message and the typed name, colour and mode stay.
    bool save(AppModel& model, std::optional<UUID>& selection);
    // Archives; once the project is archived, a selection of it is cleared and an edit of it dropped.
    void archive(AppModel& model, const FocusProject& project, std::optional<UUID>& selection);
    // Restores; once the project is active again, the sheet returns to add mode on the active list.
    void restore(AppModel& model, const FocusProject& project);
};

} // namespace drevan
