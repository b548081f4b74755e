/*
 * Turns rows of the goals, projects and app_preferences tables into model values and checks
 * user-entered titles. Each decoder reads columns by position, so its indices follow the order of
 * the SELECT list it is paired with, and it throws when a required identifier or enum cannot be
 * decoded. The single-row lookups run their query inside withLock. loadPreferences takes no lock
 * itself, and preferences() is the locked entry point.
 */
#include "DrevanCore/Model/TextRules.h"
#include "DrevanCore/Store/SQLiteStore.h"

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

} // namespace

// Only the id is required; a bad optional id in column 3 just leaves projectID empty.
FocusGoal SQLiteStore::decodeGoal(const RowReader& row) {
    const auto id = row.uuid(0);
    if (!id)
        throw DrevanError::database("Invalid goal ID.");
    FocusGoal goal;
    goal.id = *id;
    goal.title = row.text(1);
    goal.estimatedSessions = row.optionalInt64(2);
    goal.projectID = row.uuid(3);
    goal.plannedLocalDate = row.text(4);
    goal.doneAt = row.optionalReal(5);
    goal.archivedAt = row.optionalReal(6);
    goal.createdAt = row.real(7);
    goal.updatedAt = row.real(8);
    return goal;
}

FocusProject SQLiteStore::decodeProject(const RowReader& row) {
    const auto id = row.uuid(0);
    const auto colorText = row.rawText(2);
    // A missing colour and a colour text that is not a known raw value both become nullopt, so
    // either one rejects the whole row.
    const auto color = colorText ? fromRawValue<ProjectColor>(*colorText) : std::nullopt;
    if (!id || !color)
        throw DrevanError::database("Invalid project.");
    FocusProject project;
    project.id = *id;
    project.name = row.text(1);
    project.color = *color;
    project.archivedAt = row.optionalReal(3);
    project.createdAt = row.real(4);
    project.updatedAt = row.real(5);
    return project;
}

std::optional<FocusGoal> SQLiteStore::goal(const UUID& id) {
    return withLock([&] {
        return readRow<FocusGoal>(std::string("SELECT ") + goalColumns + " FROM goals WHERE id=?",
                                  {Value::uuid(id)}, decodeGoal);
    });
}

std::optional<FocusProject> SQLiteStore::project(const UUID& id) {
    return withLock([&] {
        return readRow<FocusProject>(std::string("SELECT ") + projectColumns + " FROM projects WHERE id=?",
                                     {Value::uuid(id)}, decodeProject);
    });
}

// No ID means no project and is not an error. A project that is missing or archived throws, so
// callers never get a project they cannot use.
std::optional<FocusProject> SQLiteStore::availableProject(const std::optional<UUID>& projectID) {
    if (!projectID)
        return std::nullopt;
    auto found = project(*projectID);
    if (!found || found->isArchived())
        throw DrevanError::invalidQuery("Choose an available project.");
    return found;
}

AppPreferences SQLiteStore::loadPreferences() {
    auto preferences = readRow<AppPreferences>(
        "SELECT selected_goal_id,standalone_project_id,reward_moments,reward_sound,weekly_target_hours FROM "
        "app_preferences WHERE singleton_id=1",
        {}, [](const RowReader& row) {
            AppPreferences preferences;
            preferences.selectedGoalID = row.uuid(0);
            preferences.standaloneProjectID = row.uuid(1);
            preferences.rewardMoments = row.boolean(2);
            preferences.rewardSound = row.boolean(3);
            preferences.weeklyTargetHours = row.optionalReal(4);
            return preferences;
        });
    // The singleton row with id 1 must exist; an empty read is a database error, not default
    // preferences.
    if (!preferences)
        throw DrevanError::database("Preferences unavailable.");
    return std::move(*preferences);
}

AppPreferences SQLiteStore::preferences() {
    return withLock([&] { return loadPreferences(); });
}

std::string SQLiteStore::validTitle(std::string_view title, std::int64_t limit) {
    std::string trimmed = text::trimWhiteSpace(title);
    // The length counts grapheme clusters of the trimmed text, not bytes. For example, with limit
    // 3, "  abcd " trims to four clusters and throws. A negative limit always throws.
    const bool fits =
        !trimmed.empty() && limit >= 0 && text::graphemeCount(trimmed) <= static_cast<std::uint64_t>(limit);
    if (!fits || text::containsControlOrFormat(trimmed))
        throw DrevanError::invalidQuery("Enter 1\u2013" + std::to_string(limit) +
                                        " characters without control characters.");
    return trimmed;
}

} // namespace drevan
