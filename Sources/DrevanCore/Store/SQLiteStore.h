#pragma once

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/TimerSettings.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Planning/DailyGoal.h"
#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Store/SQLite.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace drevan {

enum class SQLiteAccessMode { readWrite, readOnly };

class SessionTimeline;

// The one gateway to the database file that the app and every MCP server share. Every operation runs in
// one of three brackets: under the store's recursive lock, a read transaction ("BEGIN") or a write
// transaction ("BEGIN IMMEDIATE"); a failing body rolls its transaction back. Transactions never nest:
// operations called from inside another's bracket open none of their own.
class SQLiteStore final {
public:
    static constexpr std::int32_t currentSchemaVersion = 5;

    // One bound SQL parameter.
    class DatabaseValue final {
    public:
        struct Null final {
            friend bool operator==(Null, Null) = default;
        };
        struct Int final {
            std::int64_t value;
            friend bool operator==(Int, Int) = default;
        };
        struct Int64 final {
            std::int64_t value;
            friend bool operator==(Int64, Int64) = default;
        };
        struct Bool final {
            bool value;
            friend bool operator==(Bool, Bool) = default;
        };
        using Storage = std::variant<Int, Int64, double, std::string, Bool, Null>;

        static DatabaseValue integer(std::int64_t value) { return DatabaseValue(Int{value}); }
        static DatabaseValue int64(std::int64_t value) { return DatabaseValue(Int64{value}); }
        static DatabaseValue real(double value) { return DatabaseValue(value); }
        static DatabaseValue text(std::string value) { return DatabaseValue(std::move(value)); }
        static DatabaseValue boolean(bool value) { return DatabaseValue(Bool{value}); }
        static DatabaseValue null() { return DatabaseValue(Null{}); }
        // Conveniences for the stored forms: identifiers as lower-case text, absent values as NULL.
        static DatabaseValue uuid(const UUID& id) { return text(id.lowercased()); }
        static DatabaseValue optionalUUID(const std::optional<UUID>& id) { return id ? uuid(*id) : null(); }
        static DatabaseValue optionalText(const std::optional<std::string>& value) {
            return value ? text(*value) : null();
        }
        static DatabaseValue optionalReal(const std::optional<double>& value) {
            return value ? real(*value) : null();
        }
        static DatabaseValue optionalInt64(const std::optional<std::int64_t>& value) {
            return value ? int64(*value) : null();
        }

        const Storage& storage() const noexcept { return storage_; }
        friend bool operator==(const DatabaseValue&, const DatabaseValue&) = default;

    private:
        explicit DatabaseValue(Storage storage) : storage_(std::move(storage)) {}
        Storage storage_;
    };

    // Opens or creates the database at `path` (":memory:" for an in-memory one) and makes it ready:
    // read-write opens migrate to the current schema, then switch a file to WAL; read-only opens check the
    // schema. Throws DrevanError (database, migration) or std::filesystem::filesystem_error when its folder
    // cannot be made.
    SQLiteStore(std::string path, SQLiteAccessMode accessMode);
    // How a read-only connection that works away from the main thread is stopped from another: once `stop` is
    // set, every statement running or still to come fails at once, and so does a wait for a lock, which also
    // gives up after `lockWait`. `stop` must outlive the store.
    struct Stoppable final {
        const std::atomic<bool>& stop;
        std::chrono::milliseconds lockWait;
        // Told, on the connection's thread, each time it finds the database locked, before it waits (or
        // gives up); may be empty. Whoever stops the read can so tell that it waits.
        std::function<void()> waiting{};
    };
    // A read-only connection as above that `stoppable.stop` stops. Throws as above, and DrevanError::database
    // once stopped.
    SQLiteStore(std::string path, const Stoppable& stoppable);
    // The same at `defaultDatabasePath()`.
    explicit SQLiteStore(SQLiteAccessMode accessMode);
    ~SQLiteStore();
    SQLiteStore(const SQLiteStore&) = delete;
    SQLiteStore& operator=(const SQLiteStore&) = delete;

    // `$HOME/.local/share/tarnwick/tarnwick.sqlite3` (the account's home from the user database when HOME is
    // unset, empty or relative); creates the folder. Throws std::filesystem::filesystem_error.
    static std::string defaultDatabasePath();
    // HOME when it is an absolute path, otherwise the account's home from the user database: the home every
    // file of the app goes under. Throws std::filesystem::filesystem_error when neither gives one.
    static std::filesystem::path homeFolder();

    // The path that opens a database in memory: no folder, no WAL, no backup, and no other connection.
    static constexpr std::string_view inMemoryPath = ":memory:";

    const std::string& path() const noexcept { return path_; }
    SQLiteAccessMode accessMode() const noexcept { return accessMode_; }

    // ---- Statements: used by the store's own units; none of them takes the lock. ----

    // Runs a text of one or more statements separated by semicolons. Throws DrevanError::database.
    void execute(const std::string& sql);
    // Compiles the first statement of `sql`; finalised when the result goes. Throws DrevanError::database.
    SQLiteStatement prepare(const std::string& sql);
    // Binds one parameter (index from 1). Text is bound up to its first NUL. Throws DrevanError::database.
    void bind(const DatabaseValue& value, int index, SQLiteStatement& statement);
    // Binds `values` in order from parameter 1 on. Throws DrevanError::database.
    void bind(const std::vector<DatabaseValue>& values, SQLiteStatement& statement);
    // One statement that returns no rows. Throws DrevanError::database (also when it yields a row).
    void runSQL(const std::string& sql, const std::vector<DatabaseValue>& values);
    // One query; each row becomes a T through `decode(const RowReader&)`. Throws DrevanError::database.
    template <class T, class Decode>
    std::vector<T> readRows(const std::string& sql, const std::vector<DatabaseValue>& values,
                            Decode&& decode) {
        std::vector<T> rows;
        forEachRow(sql, values, [&](const RowReader& row) { rows.push_back(decode(row)); });
        return rows;
    }
    // The first of those rows, or nullopt when the query yields none. Throws DrevanError::database.
    template <class T, class Decode>
    std::optional<T> readRow(const std::string& sql, const std::vector<DatabaseValue>& values,
                             Decode&& decode) {
        auto rows = readRows<T>(sql, values, std::forward<Decode>(decode));
        if (rows.empty())
            return std::nullopt;
        return std::move(rows.front());
    }
    // Rows changed by the last finished INSERT, UPDATE or DELETE of this connection.
    std::int64_t changedRows() const noexcept;
    // SQLite's data version of this connection: it changes when another connection commits to the
    // database, never for this connection's own commits. Under the lock. Throws DrevanError::database.
    std::int64_t dataVersion();
    // Hands the pages the connection keeps cached back to the allocator; they are read again when
    // needed. Under the lock. Never throws.
    void releaseCachedPages() noexcept;

    // ---- Brackets ----

    // Runs `body` under the store's recursive lock.
    template <class F> std::invoke_result_t<F&> withLock(F&& body) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        return body();
    }
    // Runs `body` under the lock inside "BEGIN" … "COMMIT"; rolls back on any exception and rethrows it.
    // Throws what `body` throws, or DrevanError::database when BEGIN or COMMIT fails.
    template <class F> std::invoke_result_t<F&> readTransaction(F&& body) {
        return transaction("BEGIN", body);
    }
    // The same with "BEGIN IMMEDIATE", which takes the write lock at once (waiting up to the busy timeout).
    template <class F> std::invoke_result_t<F&> writeTransaction(F&& body) {
        return transaction("BEGIN IMMEDIATE", body);
    }

    // ---- Settings, sessions, project labels, history (SQLiteStoreSessions.cpp) ----

    // Largest page `sessions(query)` accepts.
    static constexpr std::int64_t maximumSessionPage = 1000;
    // The session columns, in the order `decodeSession` reads them and a new session's values are bound.
    static constexpr const char* sessionColumns =
        "id, timer_id, phase, started_at, ended_at, planned_duration_seconds, "
        "actual_duration_seconds, status, project_label, created_at,goal_id,"
        "goal_title,project_id";

    // The settings row, under the lock. Throws DrevanError::database.
    TimerSettings settings();
    // Validates, then writes the settings row in a write transaction.
    // Throws DrevanError::invalidSettings (nothing written) or DrevanError::database.
    void updateSettings(const TimerSettings& settings);
    // One session, or nullopt when no row has that id. Throws DrevanError::database.
    std::optional<SessionRecord> session(const UUID& id);
    // A filtered page ordered by start, ties by id text in the same direction.
    // Throws DrevanError::invalidQuery (limit 1 ... 1000, offset >= 0, from <= to) or DrevanError::database.
    std::vector<SessionRecord> sessions(const SessionQuery& query);
    // The whole history oldest first, as one consistent snapshot. Throws DrevanError::database.
    std::vector<SessionRecord> allSessions();
    // The order of every read of the history: start, then id (whose lower-case text orders like its bytes).
    static bool inSnapshotOrder(const SessionRecord& a, const SessionRecord& b) noexcept {
        return a.startedAt < b.startedAt || (a.startedAt == b.startedAt && a.id < b.id);
    }
    // Where the session table stood when it was read, so that a later read can take only what was added.
    struct HistoryMark final {
        std::int64_t maxRowID = 0;
        std::int64_t count = 0;
        std::optional<std::string> lastID; // the id stored in the row at `maxRowID`
        std::int64_t dataVersion = 0;
        std::int64_t schemaVersion = 0;
        std::uint64_t rewrites = 0;
        std::uint64_t writes = 0;       // rows of the table this connection inserted, changed or removed
        std::int64_t unseenChanges = 0; // this connection's row changes that no row callback reported
        bool inMemoryOrder = true;      // the rows read so far sort in memory as the engine sorts them
        bool usable = true;             // false: the table's rows could not be located, so it is read whole
        // The sum of the rows' checksums up to `maxRowID` (each of its rowid and every value), as read: a
        // row another connection changed or replaced no longer adds up to it. Known only for the marks of
        // reads of the rows (sessionsSince, sessionsAfter, sessionsAddedSince).
        std::uint64_t checksum = 0;
    };
    struct HistoryRead final {
        std::vector<SessionRecord> sessions;
        bool complete = true; // the whole history; otherwise only the sessions added since the mark given
        HistoryMark mark;
        // Sessions this connection changed since the mark given, as they are now (`sessionsChangedSince`).
        std::vector<SessionRecord> rewritten;
        // `sessionsAfter` found the rows the held mark covers changed or gone (their count or checksum), and
        // read the whole history: what was built from those rows elsewhere may be out of date.
        bool heldRowsChanged = false;
    };
    // The whole history oldest first, as `allSessions`; or, when the table has only gained rows since
    // `since` (read on this store), just those rows, oldest first, to be merged into that earlier read in
    // start order. After another connection's commits only the checksum of the rows the mark covers tells
    // that they are as they were, which takes reading them all. Throws DrevanError::database.
    HistoryRead sessionsSince(const std::optional<HistoryMark>& since);
    // The same from a history held in memory whose mark `held` was taken on any connection: the sessions
    // added since when every row it covers is there as it was (their count, the last one, their checksum),
    // otherwise the whole history. Reads every row; decodes only the new ones then. Throws
    // DrevanError::database.
    HistoryRead sessionsAfter(const HistoryMark& held);
    // Has the progress built from the credited sessions held here built again from the table at the next
    // evaluation when they hold rows another connection added that no check has found right
    // (`creditedRowsToCheck`): a whole read elsewhere that finds rows changed
    // (`HistoryRead::heldRowsChanged`) may have found what such a check would. True when they are read again.
    bool rereadCreditedSessions() noexcept;
    // The credited sessions up to a row: how many there are and what they add up to (`creditedChecksum`).
    struct CreditedRows final {
        std::int64_t maxRowID = 0;
        std::int64_t count = 0;
        std::uint64_t checksum = 0;
        friend bool operator==(const CreditedRows&, const CreditedRows&) = default;
    };
    // What the progress on this connection holds, to be compared with the table elsewhere.
    struct CreditedCheck final {
        CreditedRows held;
        // The whole read of the credited rows the progress was built on, the takings of other connections'
        // rows it covers, and this connection's own changes of rows then.
        std::uint64_t build = 0;
        std::uint64_t takings = 0;
        std::uint64_t rewrites = 0;
        std::int64_t unseenChanges = 0;
        friend bool operator==(const CreditedCheck&, const CreditedCheck&) = default;
    };
    // Rows another connection added are taken into the progress as additions alone: checking that none of
    // the rows held changed with them would read every credited row on the thread that draws, 40-70 ms at
    // 50,000 sessions. After such a taking, what the progress holds: `creditedRows` read on a connection of
    // its own, away from that thread, and handed to `takeCreditedCheck`, finds whether the rows held are
    // still the table's. Nullopt when every taking was found right, or the progress is not held yet or has
    // yet to take in this connection's own changes (the next evaluation does). Under the lock. Never throws.
    std::optional<CreditedCheck> creditedRowsToCheck() noexcept;
    // The credited sessions of the rows up to `maxRowID` as they are stored now, counted and summed as the
    // progress sums those it holds: one read of every credited row. Throws DrevanError::database.
    CreditedRows creditedRows(std::int64_t maxRowID);
    // Takes what `creditedRows` found for `check`: true when the sessions held differ from the table's, and
    // the next evaluation reads them whole. False when they were found as held, or when the check tells
    // nothing of them any more (they were read whole since, or this connection changed rows meanwhile:
    // `creditedRowsToCheck` then asks for another). Under the lock. Never throws.
    bool takeCreditedCheck(const CreditedCheck& check, const CreditedRows& found) noexcept;
    // Only the sessions added since `since` (read on this store, or adopted), oldest first, to be merged into
    // that earlier read in start order; nullopt when this connection changed the table in any other way,
    // which only a whole read shows. Commits of other connections are not looked into here, which would take
    // reading every row: the mark handed back keeps the data version of `since`, so that its holder sees
    // that they came and has them checked (`sessionsAfter`). Throws DrevanError::database.
    std::optional<HistoryRead> sessionsAddedSince(const HistoryMark& since);
    // The same, and when this connection's only changes since `since` are the last sessions it gave another
    // goal (`assignSessionGoal`), no row added, no other commit: those sessions as they are now in
    // `HistoryRead::rewritten`, each to be put in place of the one with its id (their start stays), and the
    // mark of the table with them. Throws DrevanError::database.
    std::optional<HistoryRead> sessionsChangedSince(const HistoryMark& since);
    // This connection's counters now, without the table's position: the `before` of a read made elsewhere
    // (`adoptedMark`), taken without reading the table. Throws DrevanError::database.
    HistoryMark historyStamp();
    // A whole read made on another connection, marked as if made on this one: the table as that read found
    // it, this connection's counters as they stood at `before`. `before` must have been taken here before
    // the other read began, so that whatever changed after it, or after the other read, shows as a change.
    static HistoryMark adoptedMark(const HistoryMark& before, const HistoryMark& otherRead);
    // The sessions that started at or after `from`, oldest first in the order of the whole history, found
    // through the start index; with where the table stood, for a whole read made elsewhere to be adopted
    // against (`adoptedMark`). Throws DrevanError::database.
    struct RecentRead final {
        std::vector<SessionRecord> sessions;
        HistoryMark mark;
    };
    RecentRead sessionsStartedSince(Instant from);
    // Most recently used labels first (ties by name, ignoring case). Throws DrevanError::invalidQuery
    // ("Project-label limit must be between 1 and 100.") or DrevanError::database.
    std::vector<ProjectLabel> recentProjectLabels(std::int64_t limit);
    // Normalises and records a label, and returns it as stored (first spelling kept).
    // Throws DrevanError::invalidProjectLabel or DrevanError::database.
    ProjectLabel saveProjectLabel(std::string_view label, Instant at);
    // Normalises and deletes a label (ASCII case ignored); a missing label is fine.
    // Throws DrevanError::invalidProjectLabel or DrevanError::database.
    void deleteProjectLabel(std::string_view label);
    // The trimmed label: 1 ... 48 user-perceived characters, no line break or ASCII control.
    // Throws DrevanError::invalidProjectLabel.
    static std::string normalizeProjectLabel(std::string_view label);
    // Deletes the sessions and everything derived from them; keeps the timer row, settings, labels, goals,
    // projects, preferences and daily-goal settings. Throws DrevanError::database.
    void clearHistory();
    // The whole history (one consistent snapshot), or one query's sessions, encoded for export after the
    // lock is released: JSON pretty-printed, or CSV. Throws DrevanError (database, invalidQuery).
    std::string exportJSON();
    std::string exportCSV();
    std::string exportJSON(const SessionQuery& query);
    std::string exportCSV(const SessionQuery& query);

    // ---- Timer row (SQLiteStoreTimerRow.cpp) ----

    // The timer row as stored, read at `at` (remaining seconds computed then); never finishes an expired
    // run. Under the lock. Throws DrevanError::database.
    TimerStatus timerStatus(Instant at);
    // The exclusive update gate for this database, refused while the timer row is running.
    // Throws DrevanError::invalidTransition ("Update available after your session", or the gate's own
    // refusal) or DrevanError::database.
    std::unique_ptr<UpdateInstallationGate> acquireUpdateInstallationGate();

    // ---- Goal, project and preference rows (SQLiteStoreRows.cpp) ----

    // The goal columns, in the order `decodeGoal` reads them.
    static constexpr const char* goalColumns =
        "id,title,estimated_sessions,project_id,planned_local_date,done_at,archived_at,created_at,updated_at";
    // The project columns, in the order `decodeProject` reads them.
    static constexpr const char* projectColumns = "id,name,color,archived_at,created_at,updated_at";

    // One goal, or nullopt. Takes the lock (re-entrant). Throws DrevanError::database ("Invalid goal ID.").
    std::optional<FocusGoal> goal(const UUID& id);
    // One project, or nullopt. Takes the lock (re-entrant). Throws DrevanError::database ("Invalid
    // project.").
    std::optional<FocusProject> project(const UUID& id);
    // The preferences row, under the lock. Throws DrevanError::database ("Preferences unavailable.").
    AppPreferences preferences();
    // The one rule for typed goal titles (limit 200) and project names (limit 48): the trimmed text, not
    // empty, at most `limit` user-perceived characters, no control or format character.
    // Throws DrevanError::invalidQuery ("Enter 1–<limit> characters without control characters.").
    static std::string validTitle(std::string_view title, std::int64_t limit);

    // ---- Goals, run context, timer-panel goal actions (FocusStore.cpp) ----

    // What a focus run is for, resolved from the current goal and project rows.
    struct RunContext final {
        std::optional<std::string> title; // the goal's title
        std::optional<UUID> projectID;    // an existing, active project only
        std::optional<std::string> label; // the active project's name, or a free-text label

        friend bool operator==(const RunContext&, const RunContext&) = default;
    };

    // Goals in list order: numbered goals by `display_order`, then the rest; ties by creation, then id text.
    // Under the lock. Throws DrevanError::database ("Invalid goal ID.").
    std::vector<FocusGoal> goals(bool includeArchived);
    // A new goal planned for the day of `at` in the process's zone; with `selectWhenIdle` it becomes the
    // selected goal. Throws DrevanError::invalidQuery (title, estimate, project), ::invalidTransition
    // ("Finish the current timer before choosing a goal.") or ::database.
    FocusGoal createGoal(const std::string& title, std::optional<std::int64_t> estimatedSessions,
                         std::optional<UUID> projectID, Instant at, bool selectWhenIdle);
    // Saves the record's title, estimate and project, stamped with `now()`.
    // Throws DrevanError::invalidQuery (title, estimate, "Goal not found.", project) or ::database.
    FocusGoal updateGoal(const FocusGoal& goal, const Clock& now = systemNow);
    // Marks done (clearing the selection of this goal) or reopens for today; a goal already in that state
    // is returned unchanged. Throws DrevanError::invalidQuery ("Goal not found.") or ::database.
    FocusGoal setGoalDone(const UUID& id, bool done, Instant at);
    // Throws DrevanError::invalidQuery ("Goal not found.") or ::database.
    FocusGoal archiveGoal(const UUID& id, Instant at);
    // Throws DrevanError::invalidQuery ("Goal not found.") or ::database.
    FocusGoal restoreGoal(const UUID& id, Instant at);
    // Plans an unfinished, available goal for today in its own write transaction.
    // Throws DrevanError::invalidQuery ("Choose an unfinished, available goal.") or ::database.
    FocusGoal bringGoalToToday(const UUID& id, Instant at);
    // The same inside the caller's write transaction (the timer's start). Throws as `bringGoalToToday`.
    void moveGoalToToday(const UUID& id, Instant at);
    // Places `id` just before or after `relativeTo` and numbers every goal of the table from 0.
    // Throws DrevanError::invalidQuery ("Choose unfinished, available goals to reorder.") or ::database.
    void moveGoal(const UUID& id, const UUID& relativeTo, bool after);
    // Completed focus sessions per goal; goals without one have no entry.
    // Throws DrevanError::database ("Invalid goal ID in history.").
    std::unordered_map<UUID, std::int64_t> goalSessionCounts();

    // The context of a new focus run; inside the caller's transaction. Throws DrevanError::invalidTransition
    // ("Choose an unfinished, available goal."), ::invalidQuery ("Choose an available project."),
    // ::invalidProjectLabel or ::database.
    RunContext focusContext(const std::optional<UUID>& goalID, const std::optional<UUID>& projectID,
                            const std::optional<std::string>& legacyLabel);
    // What follows the ending break; nullopt when no focus run may follow. `status` is the timer row as read
    // in the caller's transaction. Throws DrevanError::database.
    std::optional<RunContext> continuationContext(const TimerStatus& status);

    // Marks the goal the timer panel shows as done and selects today's next open goal.
    // Throws DrevanError::invalidTransition ("Finish or stop focus before marking the goal done.", "The
    // selected goal changed. Try again."), ::invalidQuery ("This goal is no longer available.") or
    // ::database.
    void completePopoverGoal(const UUID& id, std::int64_t expectedTimerVersion, Instant at);
    // Changes an open goal's estimate when it still is `expectedEstimate`, stamped with `now()`.
    // Throws DrevanError::invalidQuery (estimate range, "This goal is no longer available.", "The estimate
    // changed elsewhere. Cancel editing and try again."), ::invalidTransition or ::database.
    void updateGoalEstimate(const UUID& id, std::optional<std::int64_t> estimate,
                            std::optional<std::int64_t> expectedEstimate, const Clock& now = systemNow);

private:
    // Throws DrevanError::invalidQuery ("Estimate must be 1–99 sessions or empty.").
    static void checkGoalEstimate(const std::optional<std::int64_t>& estimate);
    // The goal read back after a change. Throws DrevanError::invalidQuery ("Goal not found.") or ::database.
    FocusGoal storedGoal(const UUID& id);

public:
    // ---- Projects, preferences, session-goal assignment (FocusStoreProjects.cpp) ----

    // Projects by name (ASCII letters folded), ties by id text; archived ones only when asked.
    // Under the lock. Throws DrevanError::database ("Invalid project.").
    std::vector<FocusProject> projects(bool includeArchived);
    // A new active project, or the active project whose name already folds to the same text (then nothing
    // is written). Throws DrevanError::invalidQuery ("Enter 1–48 characters without control characters.")
    // or ::database.
    FocusProject createProject(std::string_view name, ProjectColor color, Instant at);
    // Renames and recolours by id, stamped with `now()`; never archives or restores.
    // Throws DrevanError::invalidQuery (name, "Project not found.", name taken) or ::database.
    FocusProject updateProject(const FocusProject& project, const Clock& now = systemNow);
    // Archives, detaches the project's unfinished goals and stops it being the next run's project.
    // Throws DrevanError::invalidQuery ("Project not found.") or ::database.
    FocusProject archiveProject(const UUID& id, Instant at);
    // Throws DrevanError::invalidQuery ("Project not found.", name taken) or ::database.
    FocusProject restoreProject(const UUID& id, Instant at);
    // Validates and saves the preferences, then records this week's target in the same transaction.
    // Throws DrevanError::invalidSettings (weekly target), ::invalidQuery (goal, project) or ::database.
    void updatePreferences(const AppPreferences& preferences, Instant at, const TimeZone& timeZone);
    // Gives a focus session another goal (or none), taking the goal's project and its name as label.
    // `session` is the record as the caller last read it. Throws DrevanError::invalidQuery ("This session
    // changed. Refresh and try again.", "Only focus sessions can be assigned a goal.", "Choose an available
    // goal.", "Choose an available project.") or ::database.
    SessionRecord assignSessionGoal(const SessionRecord& session, const std::optional<UUID>& goalID);
    // The key under which two project names collide once compared as canonically equivalent text.
    static std::string normalizedProjectName(std::string_view trimmedName);

    // ---- Progress, ranks, reports (ProgressionService.cpp) ----

    // Evaluates and stores progress as of `at` in one write transaction: the rank (in the zone pinned by the
    // first evaluation), met weekly targets and newly earned achievements. Reports use `timeZone`.
    // Throws DrevanError::database (also "Invalid rank state.", "Invalid progression timezone." and, for an
    // instant outside the calendar's range, "A date is outside the supported range.").
    FocusProgress progress(const TimeZone& timeZone, Instant at);
    // Evaluates like `progress`, then hands out what was not celebrated yet and records it; with
    // `baselineOnly` records everything and returns nullopt. Throws as `progress`.
    std::optional<RewardFeedback> consumeRewardFeedback(bool baselineOnly, const TimeZone& timeZone,
                                                        Instant at);
    // Records `hours` as the target of the week holding `at` (in the pinned zone); an already met week keeps
    // its target. Inside the caller's lock and write transaction. Throws DrevanError::database.
    void recordWeeklyTarget(std::optional<double> hours, Instant at, const TimeZone& timeZone);
    // The zone of the stored rank state, else of the earliest weekly-target record, else `preferred`.
    // Inside the caller's bracket. Throws DrevanError::database ("Invalid rank state.", "Invalid
    // progression timezone.").
    TimeZone progressionTimeZone(const TimeZone& preferred);

private:
    struct RankEvaluation;
    FocusProgress evaluateProgress(const TimeZone& timeZone, Instant at);
    // `timeline` is built over `sessions`, which the evaluation also marks as replayed.
    RankEvaluation evaluateRank(const std::vector<SessionRecord>& sessions, const SessionTimeline& timeline,
                                const TimeZone& timeZone, Instant at);
    std::vector<SessionRecord> creditedSessionSnapshot();
    // What a read of the database is taken under: while it stands (and the writes this connection counted
    // for the table read), no row of the table can have come, gone or changed. Inside the lock.
    struct ChangeStamp final {
        std::int64_t dataVersion = 0;
        std::int64_t schemaVersion = 0;
        std::int64_t unseenChanges = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();
    // What the last whole read of the goals (archived ones too) found, so that a read after this
    // connection changed a few goals, none of them moving in the list, reads only those rows again.
    struct GoalsCache final {
        struct Row final {
            std::int64_t rowID = 0;
            std::string orderKey; // the values the list is ordered by, with their storage classes
            FocusGoal goal;
        };
        static constexpr std::size_t kTrackedChanges = 64;
        std::vector<Row> rows; // in listed order
        ChangeStamp stamp;
        // Goal rows this connection changed or removed since; room for all of them is made up front, as
        // the row-change callback must not allocate.
        std::vector<std::int64_t> changedRowIDs;
        bool stale = false; // a goal added, or more changed than are tracked
    };
    std::optional<GoalsCache> goalsCache_;
    // Every goal in listed order, from the cache where it can be brought up to date. Under the lock.
    std::vector<FocusGoal> listedGoals();
    // What the last count of the sessions per goal found, and where the table stood: counted again only
    // after changes other than this connection's additions and logged goal changes.
    struct GoalCountsCache final {
        HistoryMark mark;
        std::unordered_map<UUID, std::int64_t> counts;
    };
    std::optional<GoalCountsCache> goalCountsCache_;
    // Brings the cached counts up to `now` from the rows added since and the logged rewrites; false when
    // they must be counted again. Inside a transaction.
    bool updateGoalCounts(GoalCountsCache& cache, const HistoryMark& now);
    // What the last evaluations read, kept for the next one (ProgressCache.h).
    struct ProgressCache;
    std::unique_ptr<ProgressCache> progressCache_;
    // How many times the progress read the credited rows whole.
    std::uint64_t progressBuilds_ = 0;
    // The credited sessions, brought up to date from the cache. Inside a transaction.
    ProgressCache& creditedHistory();
    // The replayed session ids, sorted, brought up to date from the cache. Inside a transaction.
    const std::vector<UUID>& replayedSessionIDs();
    // The table's position now; `previous` itself when nothing can have touched the table since it was
    // taken. Inside a transaction.
    HistoryMark historyMark(const HistoryMark* previous = nullptr);
    // This connection's counters and the database's versions, without the table's position. Under the lock.
    HistoryMark countersMark();
    // Whether the table has only gained rows since `since`: the rows after it are then all that is new.
    bool onlyAddedSince(const HistoryMark& since, const HistoryMark& now);
    // What other connections' commits since a mark are taken to be: looked into by the rows' checksum when
    // the data version says they came (checked) or always (assumed: a mark of another connection), or left to
    // the mark's holder, the mark keeping its data version.
    enum class OtherCommits { checked, assumed, leftToHolder };
    // The rows added between `since` and `now` (taken in this transaction), or nullopt when the table
    // changed otherwise or its new rows cannot be put in order in memory.
    std::optional<HistoryRead> addedRows(const HistoryMark& since, HistoryMark now,
                                         OtherCommits otherCommits);
    // Whether the rows up to `since.maxRowID` are as many as then and add up to its checksum.
    bool unchangedUpTo(const HistoryMark& since);
    // Every session, read whole, with the table's mark; with `held`, whether the rows it covers changed.
    HistoryRead wholeHistory(HistoryMark now, const HistoryMark* held = nullptr);
    // Rows of `sessions` this connection updated or deleted: changes that reading new rows cannot see.
    std::uint64_t sessionRewrites_ = 0;
    // The last sessions this connection changed through `assignSessionGoal`, as they were and became, each
    // with the count of rewrites it brought the table to: a cache of the credited history takes them over in
    // place of reading it all again. Oldest first, the latest few only.
    struct SessionRewrite final {
        std::uint64_t rewrites = 0;
        SessionRecord before;
        SessionRecord after;
        // The row's checksums (`HistoryMark::checksum`) before and after.
        std::uint64_t checksumBefore = 0;
        std::uint64_t checksumAfter = 0;
    };
    static constexpr std::size_t kLoggedRewrites = 16;
    std::vector<SessionRewrite> rewriteLog_;
    void logRewrite(const SessionRecord& before, const SessionRecord& after, std::uint64_t checksumBefore,
                    std::uint64_t checksumAfter);
    // The logged rewrites that brought the table from `since` rewrites to `now`, oldest first; nullopt when
    // one of them has left the log.
    std::optional<std::vector<const SessionRewrite*>> loggedRewrites(std::uint64_t since,
                                                                     std::uint64_t now) const;
    // The checksum of the session row with `id`, as a read of the history adds it up; 0 without one. Inside
    // the caller's bracket.
    std::uint64_t sessionChecksum(const UUID& id);
    // Takes this connection's logged rewrites since the cache's mark into it, when they are all the table's
    // changes since; false when it must be read again.
    bool takeLoggedRewrites(ProgressCache& cache, const HistoryMark& now);
    // Every row change this connection reported, of `sessions` and of the replayed ids, and in all: a
    // table whose count stands, with the data version, the schema and the connection's change count
    // (which also sees what no callback reports, such as a table emptied at once), is as it was.
    std::uint64_t sessionWrites_ = 0;
    std::uint64_t replayedWrites_ = 0;
    std::uint64_t reportedChanges_ = 0;
    std::int64_t unseenChanges() const noexcept;
    static void noteRowChange(void* store, int operation, const char* database, const char* table,
                              long long rowID);

public:
    // ---- Daily goals (DailyGoalService.cpp) ----

    // The daily goal's settings (the defaults if its row is gone). Under the lock. Throws
    // DrevanError::database.
    DailyGoalSettings dailyGoalSettings();
    // Saves the settings after materialising every day up to now under the old ones; today's record takes
    // them unless it is already met. `onboardingComplete` absent keeps the stored flag.
    // Throws DrevanError::invalidSettings ("Enter a whole number from 1 to 99.", nothing written) or
    // ::database.
    void setDailyGoal(bool enabled, std::int64_t sessions, std::optional<bool> onboardingComplete, Instant at,
                      const TimeZone& timeZone);
    // Materialises and credits every day from the last observed one up to `at`, then records the
    // observation. Runs inside the caller's write transaction only (the timer's, right after it stored a
    // session, with that session as `trigger` when it is a completed focus session).
    // Throws DrevanError::database.
    void reconcileDailyGoals(Instant at, const TimeZone& timeZone, const std::optional<UUID>& trigger);
    // Reconciles, then reads every day with today and both streaks. Throws DrevanError::database.
    DailyGoalProgress dailyGoalProgress(Instant at, const TimeZone& timeZone);
    // True once for the session that met a day when it was the trigger of that reconciliation.
    // Throws DrevanError::database.
    bool consumeDailyGoalNotification(const UUID& sessionID);
    // Marks every met day's announcement as delivered. Throws DrevanError::database.
    void suppressDailyGoalNotifications();
    // The key of the calendar day before `key`, counted in UTC; nullopt when `key` has no three numbers
    // or lies outside years 1 ... 9999. Never throws.
    static std::optional<std::string> previousDayKey(std::string_view key);

private:
    // Inside the caller's bracket. Throw DrevanError::database.
    DailyGoalSettings loadDailyGoalSettings();
    std::optional<DailyGoalObservation> dailyObservation();

    // ---- Timer transitions (TimerStore.cpp) ----

    // The store side of the timer state machine; `TimerService` is its only caller.
    friend class TimerService;

    // The explicit start: takes the shared update gate, then one write transaction that checks the expected
    // version and the idle row, resolves the run context, plans the goal for today, records the selection
    // and the label, and writes the running row. Throws DrevanError (conflict, invalidTransition,
    // invalidQuery, invalidProjectLabel, database).
    TimerStatus startRun(TimerPhase phase, std::int64_t durationSeconds,
                         const std::optional<std::string>& projectLabel, std::int64_t cycleFocusCount,
                         std::optional<std::int64_t> expectedVersion, Instant now, const UUID& id,
                         const std::optional<UUID>& goalID, const std::optional<UUID>& projectID);
    // Bodies that run inside the caller's write transaction. Throw DrevanError (conflict, invalidTransition,
    // database, and the run context's errors when a break ends).
    TimerTransition stopRun(std::optional<std::int64_t> expectedVersion, Instant now, const UUID& sessionId);
    TimerTransition skipBreak(std::optional<std::int64_t> expectedVersion, Instant now, const UUID& sessionId,
                              const UUID& nextTimerId);
    TimerTransition reconcileRun(Instant now, const UUID& sessionId, const UUID& nextTimerId);
    // The focus run that follows a break, with the break's continuation goal and the resolved context; a long
    // break begins a new cycle.
    void continueIntoFocus(const TimerStatus& breakRow, const RunContext& context,
                           const TimerSettings& settings, Instant now, const UUID& nextTimerId);
    // Stores the session once per run and, when it is new, reconciles the daily goal in the same
    // transaction; otherwise returns the session already stored for the run. Throws DrevanError::database.
    SessionRecord insertSessionIfAbsent(const SessionRecord& session);
    // The session stored for a run, or nullopt. Throws DrevanError::database.
    std::optional<SessionRecord> sessionForTimer(const UUID& timerId);

    template <class F> std::invoke_result_t<F&> transaction(const char* beginSQL, F& body) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        SQLiteTransaction transaction(connection_.get(), beginSQL);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                body();
                transaction.commit();
            } else {
                auto result = body();
                transaction.commit();
                return result;
            }
        } catch (...) {
            // What was kept from this transaction's reads may describe writes that are now undone.
            dropProgressCache();
            throw;
        }
    }

    void dropProgressCache() noexcept;

    void forEachRow(const std::string& sql, const std::vector<DatabaseValue>& values,
                    const std::function<void(const RowReader&)>& visit);

    friend struct SQLiteStoreTestAccess;

    // Called inside their caller's bracket: they take no transaction of their own.
    TimerSettings loadSettings();
    std::vector<SessionRecord> sessionSnapshot();
    // Puts sessions read in table order into snapshot order (`inSnapshotOrder`). Never throws.
    static void sortIntoSnapshotOrder(std::vector<SessionRecord>& sessions) noexcept;
    void upsertProjectLabel(const std::string& normalizedName, Instant at);
    // Throws DrevanError::database ("Stored session contains invalid enum or identifier data.").
    static SessionRecord decodeSession(const RowReader& row);
    TimerStatus loadTimerStatus(Instant at);
    void writeRunningState(const UUID& id, TimerPhase phase, Instant startedAt, Instant plannedEndAt,
                           std::int64_t durationSeconds, const std::optional<std::string>& projectLabel,
                           std::int64_t cycleFocusCount, std::int64_t version,
                           const std::optional<UUID>& goalID, const std::optional<std::string>& goalTitle,
                           const std::optional<UUID>& projectID,
                           const std::optional<UUID>& continuationGoalID,
                           const std::optional<UUID>& continuationProjectID);
    void writeIdleState(std::int64_t cycleFocusCount, std::int64_t version);
    // nullopt for no id; throws DrevanError::invalidQuery ("Choose an available project.") for a missing or
    // archived project.
    std::optional<FocusProject> availableProject(const std::optional<UUID>& projectID);
    AppPreferences loadPreferences();
    static FocusGoal decodeGoal(const RowReader& row);
    static FocusProject decodeProject(const RowReader& row);

    // Schema (SQLiteStoreMigration.cpp).
    void migrateIfNeeded();
    void validateReadableSchema();
    std::int32_t scalarInt(const std::string& sql);
    void backupBeforeMigration(std::int32_t fromVersion);

    SQLiteStore(std::string path, SQLiteAccessMode accessMode, const Stoppable* stoppable);
    // Installs the stop and the lock wait of a stoppable connection. Never throws.
    void makeStoppable(const Stoppable& stoppable) noexcept;
    static int checkStop(void* store);
    // Throws DrevanError::database when the stop of a stoppable connection is set.
    void throwIfStopped() const;
    static int waitForLock(void* store, int attempts);

    SQLiteConnection connection_;
    const std::atomic<bool>* stop_ = nullptr;
    std::chrono::milliseconds lockWait_{0};
    std::function<void()> lockWaiting_;
    // Asked every second by the app: prepared once, finalised before the connection closes.
    std::optional<SQLiteStatement> dataVersionStatement_;
    std::recursive_mutex lock_;
    std::string path_;
    SQLiteAccessMode accessMode_;
};

} // namespace drevan
