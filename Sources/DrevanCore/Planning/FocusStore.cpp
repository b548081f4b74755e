// Goals: the user's plan of work, one row per goal, listed in the hand-made order and then by creation;
// what a focus run is for, read from the current goal and project rows; and the timer panel's goal actions,
// which act only on what the panel last showed.
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Store/ReusableStatement.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

constexpr std::int64_t kGoalTitleLimit = 200;
constexpr const char* kEstimateMessage = "Estimate must be 1–99 sessions or empty.";
constexpr const char* kGoalNotFound = "Goal not found.";
constexpr const char* kUnavailableGoal = "Choose an unfinished, available goal.";
constexpr const char* kClearSelectionSQL =
    "UPDATE app_preferences SET selected_goal_id=NULL WHERE selected_goal_id=?";

constexpr const char* kGoalOrder = " ORDER BY display_order IS NULL,display_order,created_at,id";

// The values of `columns` with their storage classes, as bytes: equal exactly when the engine would find
// every one of them equal.
std::string orderKey(const RowReader& row, std::initializer_list<int> columns) {
    std::string key;
    const auto append = [&key](const void* bytes, std::size_t size) {
        key.append(static_cast<const char*>(bytes), size);
    };
    for (const int column : columns) {
        sqlite3_stmt* statement = row.handle();
        const auto type = static_cast<char>(sqlite3_column_type(statement, column));
        key.push_back(type);
        if (type == SQLITE_INTEGER) {
            const std::int64_t value = sqlite3_column_int64(statement, column);
            append(&value, sizeof value);
        } else if (type == SQLITE_FLOAT) {
            const double value = sqlite3_column_double(statement, column);
            append(&value, sizeof value);
        } else if (type != SQLITE_NULL) {
            const void* bytes = type == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(statement, column))
                                    : sqlite3_column_blob(statement, column);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
            append(&size, sizeof size);
            append(bytes, size);
        }
    }
    return key;
}

bool isUnfinishedAndAvailable(const FocusGoal& goal) {
    return !goal.isDone() && !goal.isArchived();
}

// "Today" for goals is the day of the action in the zone the process has at the moment of the call.
std::string todayKey(Instant at) {
    return PlanningDay::key(at, TimeZone::current());
}

} // namespace

void SQLiteStore::checkGoalEstimate(const std::optional<std::int64_t>& estimate) {
    if (estimate && (*estimate < 1 || *estimate > 99))
        throw DrevanError::invalidQuery(kEstimateMessage);
}

std::vector<FocusGoal> SQLiteStore::goals(bool includeArchived) {
    return withLock([&] {
        if (includeArchived)
            return listedGoals();
        return readRows<FocusGoal>(std::string("SELECT ") + SQLiteStore::goalColumns +
                                       " FROM goals WHERE archived_at IS NULL" + kGoalOrder,
                                   {}, decodeGoal);
    });
}

std::vector<FocusGoal> SQLiteStore::listedGoals() {
    const auto goalsOf = [](const GoalsCache& cache) {
        std::vector<FocusGoal> goals;
        goals.reserve(cache.rows.size());
        for (const GoalsCache::Row& row : cache.rows)
            goals.push_back(row.goal);
        return goals;
    };
    // Columns 9 and 10 follow the goal's own; the list is ordered by 10, 7 and 0.
    const std::string columns = std::string("SELECT ") + goalColumns + ",rowid,display_order FROM goals";
    const auto cachedRow = [](const RowReader& row) {
        return GoalsCache::Row{row.int64(9), orderKey(row, {10, 7, 0}), decodeGoal(row)};
    };
    // Inside a transaction the rows read may yet be rolled back, with no change reported.
    if (sqlite3_get_autocommit(connection_.get()) == 0)
        return readRows<FocusGoal>(columns + kGoalOrder, {}, decodeGoal);

    const ChangeStamp stamp = changeStamp();
    // Taken out while it is brought up to date, so that a read that fails leaves none behind.
    std::optional<GoalsCache> cache = std::exchange(goalsCache_, std::nullopt);
    if (cache && !cache->stale && cache->stamp == stamp) {
        bool inPlace = true;
        for (const std::int64_t rowID : cache->changedRowIDs) {
            const auto at = std::find_if(cache->rows.begin(), cache->rows.end(),
                                         [rowID](const GoalsCache::Row& row) { return row.rowID == rowID; });
            const auto read =
                readRow<GoalsCache::Row>(columns + " WHERE rowid=?", {Value::int64(rowID)}, cachedRow);
            if (!read) {
                // Removed: the others keep their order.
                if (at != cache->rows.end())
                    cache->rows.erase(at);
            } else if (at != cache->rows.end() && at->orderKey == read->orderKey) {
                *at = std::move(*read);
            } else {
                inPlace = false;
                break;
            }
        }
        if (inPlace) {
            cache->changedRowIDs.clear();
            goalsCache_ = std::move(cache);
            return goalsOf(*goalsCache_);
        }
    }
    GoalsCache fresh;
    fresh.rows = readRows<GoalsCache::Row>(columns + kGoalOrder, {}, cachedRow);
    fresh.stamp = stamp;
    fresh.changedRowIDs.reserve(GoalsCache::kTrackedChanges);
    goalsCache_ = std::move(fresh);
    return goalsOf(*goalsCache_);
}

FocusGoal SQLiteStore::createGoal(const std::string& title, std::optional<std::int64_t> estimatedSessions,
                                  std::optional<UUID> projectID, Instant at, bool selectWhenIdle) {
    const std::string trimmed = validTitle(title, kGoalTitleLimit);
    checkGoalEstimate(estimatedSessions);
    return writeTransaction([&] {
        if (selectWhenIdle && loadTimerStatus(at).isRunning())
            throw DrevanError::invalidTransition("Finish the current timer before choosing a goal.");
        availableProject(projectID);

        FocusGoal goal;
        goal.id = UUID::random();
        goal.title = trimmed;
        goal.estimatedSessions = estimatedSessions;
        goal.projectID = projectID;
        goal.plannedLocalDate = todayKey(at);
        goal.createdAt = at;
        goal.updatedAt = at;
        runSQL(std::string("INSERT INTO goals(") + SQLiteStore::goalColumns +
                   ") VALUES(?,?,?,?,?,NULL,NULL,?,?)",
               {Value::uuid(goal.id), Value::text(goal.title), Value::optionalInt64(goal.estimatedSessions),
                Value::optionalUUID(goal.projectID), Value::text(goal.plannedLocalDate),
                Value::real(goal.createdAt), Value::real(goal.updatedAt)});
        if (selectWhenIdle)
            runSQL("UPDATE app_preferences SET selected_goal_id=? WHERE singleton_id=1",
                   {Value::uuid(goal.id)});
        return goal;
    });
}

FocusGoal SQLiteStore::updateGoal(const FocusGoal& goal, const Clock& now) {
    const std::string trimmed = validTitle(goal.title, kGoalTitleLimit);
    checkGoalEstimate(goal.estimatedSessions);
    return writeTransaction([&] {
        if (!this->goal(goal.id))
            throw DrevanError::invalidQuery(kGoalNotFound);
        // A goal whose project was archived since can be saved only once its project changes.
        availableProject(goal.projectID);
        runSQL("UPDATE goals SET title=?,estimated_sessions=?,project_id=?,updated_at=? WHERE id=?",
               {Value::text(trimmed), Value::optionalInt64(goal.estimatedSessions),
                Value::optionalUUID(goal.projectID), Value::real(now()), Value::uuid(goal.id)});
        return storedGoal(goal.id);
    });
}

FocusGoal SQLiteStore::setGoalDone(const UUID& id, bool done, Instant at) {
    return writeTransaction([&] {
        const std::optional<FocusGoal> stored = goal(id);
        if (!stored)
            throw DrevanError::invalidQuery(kGoalNotFound);
        if (stored->isDone() == done)
            return *stored;
        // A reopened goal is planned for today; a finished one keeps the day it was planned for.
        runSQL("UPDATE goals SET done_at=?,planned_local_date=?,updated_at=? WHERE id=?",
               {done ? Value::real(at) : Value::null(),
                Value::text(done ? stored->plannedLocalDate : todayKey(at)), Value::real(at),
                Value::uuid(id)});
        if (done)
            runSQL(kClearSelectionSQL, {Value::uuid(id)});
        return storedGoal(id);
    });
}

FocusGoal SQLiteStore::archiveGoal(const UUID& id, Instant at) {
    return writeTransaction([&] {
        const std::optional<FocusGoal> stored = goal(id);
        if (!stored)
            throw DrevanError::invalidQuery(kGoalNotFound);
        // An archived goal keeps its first archive time.
        if (!stored->isArchived())
            runSQL("UPDATE goals SET archived_at=?,updated_at=? WHERE id=?",
                   {Value::real(at), Value::real(at), Value::uuid(id)});
        runSQL(kClearSelectionSQL, {Value::uuid(id)});
        return storedGoal(id);
    });
}

FocusGoal SQLiteStore::restoreGoal(const UUID& id, Instant at) {
    return writeTransaction([&] {
        if (!goal(id))
            throw DrevanError::invalidQuery(kGoalNotFound);
        runSQL("UPDATE goals SET archived_at=NULL,updated_at=? WHERE id=?",
               {Value::real(at), Value::uuid(id)});
        return storedGoal(id);
    });
}

void SQLiteStore::moveGoalToToday(const UUID& id, Instant at) {
    withLock([&] {
        const std::optional<FocusGoal> stored = goal(id);
        if (!stored || !isUnfinishedAndAvailable(*stored))
            throw DrevanError::invalidQuery(kUnavailableGoal);
        runSQL("UPDATE goals SET planned_local_date=?,updated_at=? WHERE id=?",
               {Value::text(todayKey(at)), Value::real(at), Value::uuid(id)});
    });
}

FocusGoal SQLiteStore::bringGoalToToday(const UUID& id, Instant at) {
    return writeTransaction([&] {
        moveGoalToToday(id, at);
        return storedGoal(id);
    });
}

void SQLiteStore::moveGoal(const UUID& id, const UUID& relativeTo, bool after) {
    writeTransaction([&] {
        std::vector<FocusGoal> list = goals(true);
        const auto find = [&](const UUID& wanted) {
            return std::find_if(list.begin(), list.end(),
                                [&](const FocusGoal& goal) { return goal.id == wanted; });
        };
        const auto moving = find(id);
        const auto target = find(relativeTo);
        if (moving == list.end() || target == list.end() || !isUnfinishedAndAvailable(*moving) ||
            !isUnfinishedAndAvailable(*target))
            throw DrevanError::invalidQuery("Choose unfinished, available goals to reorder.");
        if (id == relativeTo)
            return;

        FocusGoal moved = *moving;
        list.erase(moving);
        const auto position = std::find_if(list.begin(), list.end(),
                                           [&](const FocusGoal& goal) { return goal.id == relativeTo; });
        list.insert(after ? position + 1 : position, std::move(moved));

        // Every goal of the table is numbered, whatever its day or state, so later moves compare numbers
        // only.
        ReusableStatement renumber(*this, "UPDATE goals SET display_order=? WHERE id=?");
        for (std::size_t order = 0; order < list.size(); ++order)
            renumber.run({Value::integer(static_cast<std::int64_t>(order)), Value::uuid(list[order].id)});
    });
}

namespace {

// A session the counts per goal count.
bool countedForGoal(const SessionRecord& session) {
    return session.goalID && session.phase == TimerPhase::focus && session.status == SessionStatus::completed;
}

// Adds `count` sessions to the goal whose stored id is `text`. Texts differing only in letter case name one
// goal; their counts add up.
void addToGoal(std::unordered_map<UUID, std::int64_t>& counts, const std::string& text, std::int64_t count) {
    const std::optional<UUID> id = UUID::parse(text);
    if (!id)
        throw DrevanError::database("Invalid goal ID in history.");
    counts[*id] += count;
}

} // namespace

bool SQLiteStore::updateGoalCounts(GoalCountsCache& cache, const HistoryMark& now) {
    const HistoryMark& since = cache.mark;
    if (!since.usable || !now.usable || now.dataVersion != since.dataVersion ||
        now.schemaVersion != since.schemaVersion || now.unseenChanges != since.unseenChanges ||
        now.rewrites < since.rewrites)
        return false;
    // The rewrites since are this connection's logged goal changes, each of one row it kept.
    const auto rewrites = loggedRewrites(since.rewrites, now.rewrites);
    if (!rewrites)
        return false;
    // Apart from them, only rows added.
    HistoryMark added = now;
    added.rewrites = since.rewrites;
    if (!onlyAddedSince(since, added))
        return false;
    std::int64_t rows = 0;
    std::vector<std::string> goals;
    std::vector<std::optional<UUID>> addedIDs;
    forEachRow("SELECT goal_id,phase='focus' AND status='completed',id FROM sessions WHERE rowid>?",
               {Value::int64(since.maxRowID)}, [&](const RowReader& row) {
                   ++rows;
                   addedIDs.push_back(row.uuid(2));
                   if (row.int64(1) != 0)
                       if (auto text = row.optionalText(0))
                           goals.push_back(std::move(*text));
               });
    if (since.count + rows != now.count)
        return false;
    // A session added and then changed is counted as it is now among the rows added.
    for (const SessionRewrite* rewrite : *rewrites)
        if (std::find(addedIDs.begin(), addedIDs.end(), rewrite->before.id) != addedIDs.end())
            return false;
    for (const std::string& text : goals)
        addToGoal(cache.counts, text, 1);
    for (const SessionRewrite* rewrite : *rewrites) {
        if (countedForGoal(rewrite->before)) {
            auto at = cache.counts.find(*rewrite->before.goalID);
            if (at == cache.counts.end())
                return false;
            if (--at->second == 0)
                cache.counts.erase(at);
        }
        if (countedForGoal(rewrite->after))
            ++cache.counts[*rewrite->after.goalID];
    }
    cache.mark = now;
    return true;
}

std::unordered_map<UUID, std::int64_t> SQLiteStore::goalSessionCounts() {
    return readTransaction([&] {
        const HistoryMark now = historyMark(goalCountsCache_ ? &goalCountsCache_->mark : nullptr);
        if (goalCountsCache_) {
            GoalCountsCache updated = *goalCountsCache_;
            if (updateGoalCounts(updated, now)) {
                goalCountsCache_ = std::move(updated);
                return goalCountsCache_->counts;
            }
        }
        std::unordered_map<UUID, std::int64_t> counts;
        // The unary pluses keep the planner off the phase-and-status index: the goal index alone holds
        // every column asked for, so the count never visits the table's rows.
        const auto rows = readRows<std::pair<std::string, std::int64_t>>(
            "SELECT goal_id,COUNT(*) FROM sessions WHERE +phase='focus' AND +status='completed' AND goal_id "
            "IS NOT NULL GROUP BY goal_id",
            {}, [](const RowReader& row) { return std::pair(row.text(0), row.int64(1)); });
        for (const auto& [text, count] : rows)
            addToGoal(counts, text, count);
        goalCountsCache_ = GoalCountsCache{now, counts};
        return counts;
    });
}

FocusGoal SQLiteStore::storedGoal(const UUID& id) {
    std::optional<FocusGoal> stored = goal(id);
    if (!stored)
        throw DrevanError::invalidQuery(kGoalNotFound);
    return std::move(*stored);
}

// ---- Run context: what a focus run is for, resolved from the current goal and project rows ----

SQLiteStore::RunContext SQLiteStore::focusContext(const std::optional<UUID>& goalID,
                                                  const std::optional<UUID>& projectID,
                                                  const std::optional<std::string>& legacyLabel) {
    return withLock([&] {
        if (!goalID) {
            const std::optional<FocusProject> project = availableProject(projectID);
            RunContext context;
            if (project) {
                context.projectID = project->id;
                context.label = project->name;
            } else if (legacyLabel) {
                context.label = normalizeProjectLabel(*legacyLabel);
            }
            return context;
        }

        // With a goal, the goal's own project counts and the given project and label are ignored.
        const std::optional<FocusGoal> stored = goal(*goalID);
        if (!stored || !isUnfinishedAndAvailable(*stored))
            throw DrevanError::invalidTransition(kUnavailableGoal);
        RunContext context;
        context.title = stored->title;
        if (stored->projectID) {
            // A project archived or gone since is dropped, not an error.
            const std::optional<FocusProject> project = this->project(*stored->projectID);
            if (project && !project->isArchived()) {
                context.projectID = project->id;
                context.label = project->name;
            }
        }
        return context;
    });
}

std::optional<SQLiteStore::RunContext> SQLiteStore::continuationContext(const TimerStatus& status) {
    return withLock([&]() -> std::optional<RunContext> {
        if (status.continuationGoalID) {
            // A goal finished or archived during the break ends the cycle.
            const std::optional<FocusGoal> stored = goal(*status.continuationGoalID);
            if (!stored || !isUnfinishedAndAvailable(*stored))
                return std::nullopt;
            return focusContext(status.continuationGoalID, std::nullopt, std::nullopt);
        }

        // A run without goal or project always continues, with the label its break carried.
        if (!status.continuationProjectID)
            return RunContext{std::nullopt, std::nullopt, status.projectLabel};
        const std::optional<FocusProject> project = this->project(*status.continuationProjectID);
        if (!project || project->isArchived())
            return RunContext{};
        return RunContext{std::nullopt, project->id, project->name};
    });
}

// ---- Goal actions of the timer panel, guarded by what the panel last showed ----

void SQLiteStore::completePopoverGoal(const UUID& id, std::int64_t expectedTimerVersion, Instant at) {
    writeTransaction([&] {
        // The timer checks come first: with a stale version the user sees the timer's message.
        const TimerStatus status = loadTimerStatus(at);
        if (status.version != expectedTimerVersion ||
            (status.isRunning() && status.phase == TimerPhase::focus))
            throw DrevanError::invalidTransition("Finish or stop focus before marking the goal done.");
        const std::optional<FocusGoal> stored = goal(id);
        if (!stored || stored->isArchived())
            throw DrevanError::invalidQuery("This goal is no longer available.");
        if (stored->isDone())
            return;

        const AppPreferences preferences = loadPreferences();
        // During a break the panel shows the run's goal while it is still open; otherwise the selection.
        std::optional<UUID> shown;
        if (status.isRunning()) {
            const std::optional<UUID> runGoalID = status.goalID ? status.goalID : status.continuationGoalID;
            if (runGoalID) {
                const std::optional<FocusGoal> runGoal = goal(*runGoalID);
                if (runGoal && isUnfinishedAndAvailable(*runGoal))
                    shown = runGoal->id;
            }
        }
        if (!shown)
            shown = preferences.selectedGoalID;
        if (!shown || *shown != id)
            throw DrevanError::invalidTransition("The selected goal changed. Try again.");

        runSQL("UPDATE goals SET done_at=?,updated_at=? WHERE id=?",
               {Value::real(at), Value::real(at), Value::uuid(id)});

        // The selection moves on to the next open goal of today, never to another day's goal.
        const std::string today = todayKey(at);
        std::optional<UUID> next;
        for (const FocusGoal& candidate : goals(false)) {
            if (isUnfinishedAndAvailable(candidate) && candidate.plannedLocalDate == today) {
                next = candidate.id;
                break;
            }
        }
        runSQL("UPDATE app_preferences SET selected_goal_id=? WHERE singleton_id=1",
               {Value::optionalUUID(next)});
    });
}

void SQLiteStore::updateGoalEstimate(const UUID& id, std::optional<std::int64_t> estimate,
                                     std::optional<std::int64_t> expectedEstimate, const Clock& now) {
    checkGoalEstimate(estimate);
    writeTransaction([&] {
        if (loadTimerStatus(now()).isRunning())
            throw DrevanError::invalidTransition("Finish or stop the session before editing the estimate.");
        const std::optional<FocusGoal> stored = goal(id);
        if (!stored || !isUnfinishedAndAvailable(*stored))
            throw DrevanError::invalidQuery("This goal is no longer available.");
        if (stored->estimatedSessions != expectedEstimate)
            throw DrevanError::invalidQuery("The estimate changed elsewhere. Cancel editing and try again.");
        runSQL("UPDATE goals SET estimated_sessions=?,updated_at=? WHERE id=?",
               {Value::optionalInt64(estimate), Value::real(now()), Value::uuid(id)});
    });
}

} // namespace drevan
