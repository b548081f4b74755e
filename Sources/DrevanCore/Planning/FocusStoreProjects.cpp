/*
 * Implements SQLiteStore's project, preference and session-goal writes. Each write runs inside
 * writeTransaction and re-reads the stored row there before checking it. Names are compared by
 * their case-folded form against active projects only, so archived projects never block a name.
 * Results come back through storedProject, so callers get what the database now holds. Archiving
 * detaches unfinished goals and the standalone-project preference. Restoring re-checks the name,
 * because an active project may have taken it while this one was archived.
 */
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/RawValue.h"
#include "DrevanCore/Model/TextRules.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <string>
#include <utility>
#include <vector>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

// Length limit handed to validTitle by both createProject and updateProject.
constexpr std::int64_t kProjectNameLimit = 48;
constexpr const char* kNameTaken = "An active project already uses this name. Choose a different name.";
constexpr const char* kProjectNotFound = "Project not found.";

// The project read back after a change.
FocusProject storedProject(SQLiteStore& store, const UUID& id) {
    // A row missing right after this transaction's own write surfaces as the same not-found error
    // the callers use.
    std::optional<FocusProject> stored = store.project(id);
    if (!stored)
        throw DrevanError::invalidQuery(kProjectNotFound);
    return std::move(*stored);
}

// Two names collide when their folded forms are canonically equivalent.
bool collides(const FocusProject& project, const std::string& normalized) {
    // Folds the existing project's stored display name afresh rather than reading normalized_name.
    // It then tests canonical equivalence, so a precomposed and a decomposed accented letter still
    // collide after folding.
    return text::canonicallyEquivalent(SQLiteStore::normalizedProjectName(project.name), normalized);
}

} // namespace

// The result is what createProject and updateProject store in normalized_name and what collides
// compares against.
std::string SQLiteStore::normalizedProjectName(std::string_view trimmedName) {
    // Case folding only: no diacritic or width folding.
    return text::caseFolded(trimmedName);
}

std::vector<FocusProject> SQLiteStore::projects(bool includeArchived) {
    // Archived rows are left out unless asked for. Names sort case-insensitively, with id breaking
    // ties so equal names keep a fixed order.
    const std::string sql = std::string("SELECT ") + projectColumns + " FROM projects " +
                            (includeArchived ? "" : "WHERE archived_at IS NULL") +
                            " ORDER BY name COLLATE NOCASE,id";
    return withLock([&] { return readRows<FocusProject>(sql, {}, decodeProject); });
}

FocusProject SQLiteStore::createProject(std::string_view name, ProjectColor color, Instant at) {
    // Validation and folding happen before the transaction; only the collision scan and the insert
    // need it.
    const std::string trimmed = validTitle(name, kProjectNameLimit);
    const std::string normalized = normalizedProjectName(trimmed);
    return writeTransaction([&] {
        // Creation is idempotent by name: if an active project folds equal, it is returned
        // unchanged, with its own color and timestamps. For example, creating "Work" while "work"
        // is active returns the "work" project instead of throwing kNameTaken as updateProject
        // does.
        for (FocusProject& existing : projects(false)) {
            if (collides(existing, normalized))
                return existing;
        }
        // A new project is unarchived, and its created and updated times are both `at`.
        const FocusProject created{UUID::random(), trimmed, color, std::nullopt, at, at};
        // The folded name is stored beside the display name, and the color as its raw text.
        runSQL(
            "INSERT INTO projects(id,name,normalized_name,color,created_at,updated_at) VALUES(?,?,?,?,?,?)",
            {Value::uuid(created.id), Value::text(created.name), Value::text(normalized),
             Value::text(std::string(rawValue(color))), Value::real(at), Value::real(at)});
        return created;
    });
}

FocusProject SQLiteStore::updateProject(const FocusProject& proposed, const Clock& now) {
    const std::string trimmed = validTitle(proposed.name, kProjectNameLimit);
    const std::string normalized = normalizedProjectName(trimmed);
    return writeTransaction([&] {
        const auto stored = project(proposed.id);
        if (!stored)
            throw DrevanError::invalidQuery(kProjectNotFound);
        // The clash check is skipped for an archived project, so it may take a name an active
        // project uses; restoreProject then refuses to bring it back.
        if (!stored->isArchived()) {
            for (const FocusProject& other : projects(false)) {
                // The project itself is excluded, so a case-only rename such as "work" to "Work"
                // passes.
                if (other.id != proposed.id && collides(other, normalized))
                    throw DrevanError::invalidQuery(kNameTaken);
            }
        }
        // archived_at is left as it is, and updated_at comes from the clock at write time rather
        // than from a passed instant.
        runSQL("UPDATE projects SET name=?,normalized_name=?,color=?,updated_at=? WHERE id=?",
               {Value::text(trimmed), Value::text(normalized),
                Value::text(std::string(rawValue(proposed.color))), Value::real(now()),
                Value::uuid(proposed.id)});
        return storedProject(*this, proposed.id);
    });
}

FocusProject SQLiteStore::archiveProject(const UUID& id, Instant at) {
    return writeTransaction([&] {
        const auto stored = project(id);
        if (!stored)
            throw DrevanError::invalidQuery(kProjectNotFound);
        // An already archived project keeps its first archive time; calling again only reruns the
        // detaching steps below.
        if (!stored->isArchived())
            runSQL("UPDATE projects SET archived_at=?,updated_at=? WHERE id=?",
                   {Value::real(at), Value::real(at), Value::uuid(id)});
        // Only unfinished goals lose the project; done goals keep their link.
        runSQL("UPDATE goals SET project_id=NULL,updated_at=? WHERE project_id=? AND done_at IS NULL",
               {Value::real(at), Value::uuid(id)});
        runSQL("UPDATE app_preferences SET standalone_project_id=NULL WHERE standalone_project_id=?",
               {Value::uuid(id)});
        return storedProject(*this, id);
    });
}

FocusProject SQLiteStore::restoreProject(const UUID& id, Instant at) {
    return writeTransaction([&] {
        const auto stored = project(id);
        if (!stored)
            throw DrevanError::invalidQuery(kProjectNotFound);
        // Uses the stored name, since a rename while archived skipped the clash check.
        const std::string normalized = normalizedProjectName(stored->name);
        // The id test also lets an already active project be "restored" without clashing with
        // itself.
        for (const FocusProject& other : projects(false)) {
            if (other.id != id && collides(other, normalized))
                throw DrevanError::invalidQuery(kNameTaken);
        }
        runSQL("UPDATE projects SET archived_at=NULL,updated_at=? WHERE id=?",
               {Value::real(at), Value::uuid(id)});
        return storedProject(*this, id);
    });
}

void SQLiteStore::updatePreferences(const AppPreferences& proposed, Instant at, const TimeZone& timeZone) {
    // Only the validated copy is checked and stored.
    const AppPreferences preferences = proposed.validated();
    writeTransaction([&] {
        // A selected goal must exist and be neither done nor archived.
        if (preferences.selectedGoalID) {
            const auto selected = goal(*preferences.selectedGoalID);
            if (!selected || selected->isDone() || selected->isArchived())
                throw DrevanError::invalidQuery("Choose an unfinished, available goal.");
        }
        availableProject(preferences.standaloneProjectID);
        // app_preferences holds a single row, keyed by singleton_id 1.
        runSQL("UPDATE app_preferences SET selected_goal_id=?,standalone_project_id=?,reward_moments=?,"
               "reward_sound=?,weekly_target_hours=? WHERE singleton_id=1",
               {Value::optionalUUID(preferences.selectedGoalID),
                Value::optionalUUID(preferences.standaloneProjectID),
                Value::boolean(preferences.rewardMoments), Value::boolean(preferences.rewardSound),
                Value::optionalReal(preferences.weeklyTargetHours)});
        // Runs inside the same transaction, so the weekly target and its record commit together or
        // not at all.
        recordWeeklyTarget(preferences.weeklyTargetHours, at, timeZone);
    });
}

SessionRecord SQLiteStore::assignSessionGoal(const SessionRecord& given, const std::optional<UUID>& goalID) {
    return writeTransaction([&] {
        const auto stored = session(given.id);
        // The caller's copy must equal the stored session exactly; any change since it was read is
        // refused.
        if (!stored || !(*stored == given))
            throw DrevanError::invalidQuery("This session changed. Refresh and try again.");
        if (stored->phase != TimerPhase::focus)
            throw DrevanError::invalidQuery("Only focus sessions can be assigned a goal.");
        // Reassigning the same goal, or none to none, returns the stored session with nothing
        // written or logged.
        if (stored->goalID == goalID)
            return *stored;

        std::optional<UUID> newGoal;
        std::optional<std::string> newTitle;
        // When the goal is cleared, the session keeps its project and label; only the goal and its
        // title are removed.
        std::optional<UUID> newProject = stored->projectID;
        std::optional<std::string> newLabel = stored->projectLabel;
        if (goalID) {
            const auto chosen = goal(*goalID);
            if (!chosen || chosen->isArchived())
                throw DrevanError::invalidQuery("Choose an available goal.");
            // The session takes the goal's project only if availableProject returns one; otherwise
            // it is left with no project.
            const auto project = availableProject(chosen->projectID);
            newGoal = chosen->id;
            newTitle = chosen->title;
            newProject = project ? std::optional<UUID>(project->id) : std::nullopt;
            newLabel = project ? std::optional<std::string>(project->name) : std::nullopt;
        }
        // Checksums taken before and after the update go into logRewrite together with both
        // versions of the session.
        const std::uint64_t checksumBefore = sessionChecksum(given.id);
        runSQL("UPDATE sessions SET goal_id=?,goal_title=?,project_id=?,project_label=? WHERE id=?",
               {Value::optionalUUID(newGoal), Value::optionalText(newTitle), Value::optionalUUID(newProject),
                Value::optionalText(newLabel), Value::uuid(given.id)});
        const auto updated = session(given.id);
        if (!updated)
            throw DrevanError::invalidQuery("This session changed. Refresh and try again.");
        logRewrite(*stored, *updated, checksumBefore, sessionChecksum(given.id));
        return *updated;
    });
}

} // namespace drevan
