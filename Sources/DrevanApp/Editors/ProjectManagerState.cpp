/*
 * Implements the project manager's text helpers and the state steps that turn a typed name and
 * colour into model calls. Each step calls the model first and then reads the project back from
 * `model.projects()` to learn what actually happened, rather than trusting its own copy. `save`
 * picks create or edit by whether `editing` holds a project. `archive` and `restore` change the
 * selection, the edit or the shown list only once the stored project shows the new status. A
 * failed save leaves its message in `error`, which `shownError` prefers over the model's planning
 * error.
 */
#include "DrevanApp/Editors/ProjectManagerState.h"

#include "DrevanApp/Model/AppModel.h"

#include <algorithm>

namespace drevan {

namespace {

// Used when a create or save fails and the model reports no planning error of its own.
const QString kSaveFailure = QStringLiteral("Couldn\u2019t save this project.");

// Linear search by id; nullptr when no project in `projects` has that id.
const FocusProject* find(const std::vector<FocusProject>& projects, const UUID& id) {
    auto found = std::find_if(projects.begin(), projects.end(),
                              [&id](const FocusProject& project) { return project.id == id; });
    return found == projects.end() ? nullptr : &*found;
}

} // namespace

QString projectColorName(ProjectColor color) {
    // The raw value is read as Latin-1 and only its first character is upper-cased; an empty raw
    // value stays empty.
    QString name = QString::fromLatin1(rawValue(color).data(), qsizetype(rawValue(color).size()));
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString projectColorGroupName() {
    return QStringLiteral("Project color");
}

// For example, archived false with count 3 gives "Active (3)".
QString projectListSegmentTitle(bool archived, std::int64_t count) {
    return (archived ? QStringLiteral("Archived (") : QStringLiteral("Active (")) + QString::number(count) +
           QLatin1Char(')');
}

QString emptyProjectListText(bool archived) {
    return archived ? QStringLiteral("No archived projects.")
                    : QStringLiteral("No active projects. Add one above or restore an archived project.");
}

QString projectAddedNotice(const QString& name) {
    return QStringLiteral("%1 added").arg(name.trimmed());
}

QString projectTakenNotice(const QString& name) {
    return QStringLiteral("%1 selected").arg(name.trimmed());
}

std::optional<ProjectByName> createProjectByName(AppModel& model, const QString& name, ProjectColor color) {
    // Snapshots the existing ids first, because createProject may return the id of a project it
    // took instead of making one; only this snapshot tells the two cases apart.
    std::vector<UUID> before;
    for (const FocusProject& project : model.projects())
        before.push_back(project.id);
    const std::optional<UUID> created = model.createProject(name, color);
    if (!created)
        return std::nullopt;
    const FocusProject* stored = find(model.projects(), *created);
    // The notice uses the stored name, which can differ from the typed one; the typed name is the
    // fallback when the id cannot be found.
    const QString storedName = stored ? QString::fromStdString(stored->name) : name;
    const bool isNew = std::find(before.begin(), before.end(), *created) == before.end();
    return ProjectByName{*created, isNew ? projectAddedNotice(storedName) : projectTakenNotice(storedName)};
}

ProjectManagerState::ProjectManagerState(bool initiallyArchived) : showArchived(initiallyArchived) {}

QString ProjectManagerState::title() const {
    return mode() == Mode::add ? QStringLiteral("Projects") : QStringLiteral("Edit project");
}

QString ProjectManagerState::submitTitle() const {
    return mode() == Mode::add ? QStringLiteral("Add project") : QStringLiteral("Save");
}

bool ProjectManagerState::canSubmit() const {
    return !name.trimmed().isEmpty();
}

std::vector<FocusProject>
ProjectManagerState::visibleProjects(const std::vector<FocusProject>& projects) const {
    std::vector<FocusProject> shown;
    // Keeps the model's order and copies only projects whose archived flag equals `showArchived`.
    std::copy_if(projects.begin(), projects.end(), std::back_inserter(shown),
                 [this](const FocusProject& project) { return project.isArchived() == showArchived; });
    return shown;
}

std::int64_t ProjectManagerState::activeCount(const std::vector<FocusProject>& projects) {
    return std::count_if(projects.begin(), projects.end(),
                         [](const FocusProject& project) { return !project.isArchived(); });
}

std::int64_t ProjectManagerState::archivedCount(const std::vector<FocusProject>& projects) {
    // Every project that is not active counts as archived, so the two counts always add up to the
    // list's size.
    return std::int64_t(projects.size()) - activeCount(projects);
}

std::optional<QString> ProjectManagerState::shownError(const std::optional<QString>& planningError) const {
    return error ? error : planningError;
}

void ProjectManagerState::beginEditing(const FocusProject& project) {
    editing = project;
    name = QString::fromStdString(project.name);
    color = project.color;
}

void ProjectManagerState::newProject() {
    editing.reset();
    name.clear();
    error.reset();
}

bool ProjectManagerState::save(AppModel& model, std::optional<UUID>& selection) {
    // Cleared first, so an edit or a failure never leaves the notice of an earlier add behind.
    addedNotice.clear();
    if (editing) {
        // Starts from the snapshot taken when editing began, so only the name and colour differ
        // from it.
        FocusProject changed = *editing;
        changed.name = name.toStdString();
        changed.color = color;
        if (!model.saveProject(changed)) {
            // Returns before the reset below, so the name, colour and mode stay and the user can
            // submit again.
            error = model.planningError().value_or(kSaveFailure);
            return false;
        }
    } else {
        const std::optional<ProjectByName> created = createProjectByName(model, name, color);
        if (!created) {
            error = model.planningError().value_or(kSaveFailure);
            return false;
        }
        // Only a create changes the caller's selection, to the new project or to the one that was
        // taken.
        selection = created->id;
        addedNotice = created->notice;
    }
    name.clear();
    editing.reset();
    error.reset();
    return true;
}

void ProjectManagerState::archive(AppModel& model, const FocusProject& project,
                                  std::optional<UUID>& selection) {
    error.reset();
    model.archiveProject(project);
    // The outcome is read back from the model; if the project is gone or still active, the
    // selection and the edit are left alone.
    const FocusProject* stored = find(model.projects(), project.id);
    if (!stored || !stored->isArchived())
        return;
    if (selection == project.id)
        selection.reset();
    if (editing && editing->id == project.id) {
        editing.reset();
        name.clear();
    }
}

void ProjectManagerState::restore(AppModel& model, const FocusProject& project) {
    error.reset();
    model.restoreProject(project);
    // Same read-back as archive; once the project is active again, any edit is dropped and the
    // active list, where it now appears, is shown.
    const FocusProject* stored = find(model.projects(), project.id);
    if (!stored || stored->isArchived())
        return;
    editing.reset();
    name.clear();
    showArchived = false;
}

} // namespace drevan
