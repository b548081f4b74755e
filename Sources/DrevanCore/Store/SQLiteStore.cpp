#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/SessionChecksum.h"

#include "DrevanCore/Progress/ProgressCache.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace drevan {

namespace {

constexpr int kReadWriteFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
constexpr int kReadOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;
constexpr int kBusyTimeoutMilliseconds = 5000;
// A stoppable connection looks at its stop every this many steps of the engine (about a microsecond each),
// and between sleeps of this length while it waits for a lock.
constexpr int kStopCheckSteps = 1000;
constexpr int kLockWaitStepMilliseconds = 5;

// SQLite copies a text parameter before the bind returns.
const sqlite3_destructor_type kTransient = SQLITE_TRANSIENT;

// The switch reads the file first and then needs it exclusively. SQLite does not call the busy handler for
// that upgrade (waiting there could deadlock two upgrading connections), so when several processes open a new
// file at once the switch can report "database is locked" at once, although the busy timeout promises
// waiting. Retry it for as long as that timeout would have waited; the read lock is dropped between tries.
void switchToWAL(sqlite3* connection) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMilliseconds);
    for (;;) {
        const int rc = sqlite3_exec(connection, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xff) != SQLITE_BUSY || Clock::now() >= deadline)
            throw DrevanError::database(sqliteMessage(connection));
        sqlite3_sleep(5);
    }
}

} // namespace

// MCP clients start the server with a minimal environment, so the home folder comes from HOME and never
// from XDG_DATA_HOME: the app and every server must reach the same file.
std::filesystem::path SQLiteStore::homeFolder() {
    // A relative HOME would put the database below whatever folder a program was started in, so two
    // programs could see different stores; it counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0')
        throw std::filesystem::filesystem_error(
            "Could not find the home folder",
            std::error_code(rc != 0 ? rc : ENOENT, std::generic_category()));
    return found->pw_dir;
}

std::string SQLiteStore::defaultDatabasePath() {
    const auto folder = homeFolder() / ".local" / "share" / "tarnwick";
    std::filesystem::create_directories(folder);
    return (folder / "tarnwick.sqlite3").string();
}

SQLiteStore::SQLiteStore(SQLiteAccessMode accessMode) : SQLiteStore(defaultDatabasePath(), accessMode) {}

SQLiteStore::SQLiteStore(std::string path, SQLiteAccessMode accessMode)
    : SQLiteStore(std::move(path), accessMode, nullptr) {}

SQLiteStore::SQLiteStore(std::string path, const Stoppable& stoppable)
    : SQLiteStore(std::move(path), SQLiteAccessMode::readOnly, &stoppable) {}

SQLiteStore::SQLiteStore(std::string path, SQLiteAccessMode accessMode, const Stoppable* stoppable)
    : path_(std::move(path)), accessMode_(accessMode) {
    const bool inMemory = path_ == inMemoryPath;
    if (accessMode_ == SQLiteAccessMode::readWrite && !inMemory) {
        const auto folder = std::filesystem::path(path_).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder);
    }

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        path_.c_str(), &raw, accessMode_ == SQLiteAccessMode::readWrite ? kReadWriteFlags : kReadOnlyFlags,
        nullptr);
    SQLiteConnection connection(raw);
    if (rc != SQLITE_OK || raw == nullptr)
        throw DrevanError::database(raw ? sqliteMessage(raw) : std::string("Unable to open SQLite."));
    connection_ = std::move(connection);

    // On a failure from here on the member closes the connection as the exception leaves the constructor.
    sqlite3_update_hook(connection_.get(), &SQLiteStore::noteRowChange, this);
    // Before the first statement, which already reads the schema and may wait for a lock.
    if (stoppable)
        makeStoppable(*stoppable);
    execute("PRAGMA foreign_keys = ON");
    if (!stoppable)
        execute("PRAGMA busy_timeout = 5000");
    if (accessMode_ == SQLiteAccessMode::readOnly) {
        execute("PRAGMA query_only = ON");
        validateReadableSchema();
    } else {
        migrateIfNeeded();
        if (!inMemory)
            switchToWAL(connection_.get());
    }
}

SQLiteStore::~SQLiteStore() = default;

void SQLiteStore::makeStoppable(const Stoppable& stoppable) noexcept {
    stop_ = &stoppable.stop;
    lockWait_ = stoppable.lockWait;
    lockWaiting_ = stoppable.waiting;
    // The engine asks between every few of its steps, inside a statement as between rows, so a stop is
    // never lost between two statements, as an interruption of the running one would be.
    sqlite3_progress_handler(connection_.get(), kStopCheckSteps, &SQLiteStore::checkStop, this);
    // Replaces the busy timeout: the wait for a lock is cut into short sleeps that look at the stop.
    sqlite3_busy_handler(connection_.get(), &SQLiteStore::waitForLock, this);
}

int SQLiteStore::checkStop(void* store) {
    return static_cast<SQLiteStore*>(store)->stop_->load(std::memory_order_relaxed) ? 1 : 0;
}

int SQLiteStore::waitForLock(void* store, int attempts) {
    auto* self = static_cast<SQLiteStore*>(store);
    if (self->lockWaiting_)
        self->lockWaiting_();
    if (self->stop_->load(std::memory_order_relaxed) ||
        std::chrono::milliseconds(std::int64_t{attempts} * kLockWaitStepMilliseconds) >= self->lockWait_)
        return 0;
    sqlite3_sleep(kLockWaitStepMilliseconds);
    return self->stop_->load(std::memory_order_relaxed) ? 0 : 1;
}

void SQLiteStore::noteRowChange(void* store, int operation, const char*, const char* table, long long rowID) {
    auto* self = static_cast<SQLiteStore*>(store);
    ++self->reportedChanges_;
    if (std::strcmp(table, "sessions") == 0) {
        ++self->sessionWrites_;
        // New rows are found by their rowid; only a changed or removed one must be reported.
        if (operation != SQLITE_INSERT)
            ++self->sessionRewrites_;
    } else if (std::strcmp(table, "rank_processed_sessions") == 0) {
        ++self->replayedWrites_;
    } else if (std::strcmp(table, "goals") == 0 && self->goalsCache_) {
        GoalsCache& cache = *self->goalsCache_;
        // A new row has no place in the list yet; only a whole read gives it one.
        if (operation == SQLITE_INSERT || cache.changedRowIDs.size() == GoalsCache::kTrackedChanges)
            cache.stale = true;
        else
            cache.changedRowIDs.push_back(rowID);
    }
}

std::int64_t SQLiteStore::unseenChanges() const noexcept {
    return sqlite3_total_changes64(connection_.get()) - static_cast<std::int64_t>(reportedChanges_);
}

SQLiteStore::ChangeStamp SQLiteStore::changeStamp() {
    const auto integer = [](const RowReader& row) { return row.int64(0); };
    return ChangeStamp{readRow<std::int64_t>("PRAGMA data_version", {}, integer).value_or(0),
                       readRow<std::int64_t>("PRAGMA schema_version", {}, integer).value_or(0),
                       unseenChanges()};
}

void SQLiteStore::dropProgressCache() noexcept {
    progressCache_.reset();
    goalCountsCache_.reset();
    // A rewrite logged in a transaction rolled back never happened; the counters it moved stay moved, so
    // whatever was marked before it is read again.
    rewriteLog_.clear();
}

void SQLiteStore::execute(const std::string& sql) {
    throwIfStopped();
    executeSQL(connection_.get(), sql.c_str());
}

SQLiteStatement SQLiteStore::prepare(const std::string& sql) {
    throwIfStopped();
    return SQLiteStatement(connection_.get(), sql);
}

// A statement too short to reach the engine's next look at the stop would still run: none starts once set.
void SQLiteStore::throwIfStopped() const {
    if (stop_ && stop_->load(std::memory_order_relaxed))
        throw DrevanError::database(sqlite3_errstr(SQLITE_INTERRUPT));
}

void SQLiteStore::bind(const DatabaseValue& value, int index, SQLiteStatement& statement) {
    sqlite3_stmt* handle = statement.handle();
    const int rc = std::visit(
        [&](const auto& payload) -> int {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, DatabaseValue::Int> || std::is_same_v<T, DatabaseValue::Int64>)
                return sqlite3_bind_int64(handle, index, payload.value);
            else if constexpr (std::is_same_v<T, double>)
                return sqlite3_bind_double(handle, index, payload);
            else if constexpr (std::is_same_v<T, std::string>)
                return sqlite3_bind_text(handle, index, payload.c_str(), -1, kTransient);
            else if constexpr (std::is_same_v<T, DatabaseValue::Bool>)
                return sqlite3_bind_int(handle, index, payload.value ? 1 : 0);
            else
                return sqlite3_bind_null(handle, index);
        },
        value.storage());
    checkSQLite(connection_.get(), rc);
}

void SQLiteStore::bind(const std::vector<DatabaseValue>& values, SQLiteStatement& statement) {
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(values[i], static_cast<int>(i + 1), statement);
}

void SQLiteStore::runSQL(const std::string& sql, const std::vector<DatabaseValue>& values) {
    auto statement = prepare(sql);
    bind(values, statement);
    if (statement.stepResult() != SQLITE_DONE)
        throw sqliteError(connection_.get());
}

void SQLiteStore::forEachRow(const std::string& sql, const std::vector<DatabaseValue>& values,
                             const std::function<void(const RowReader&)>& visit) {
    auto statement = prepare(sql);
    bind(values, statement);
    const RowReader row(statement.handle());
    while (statement.step())
        visit(row);
}

std::int64_t SQLiteStore::changedRows() const noexcept {
    return sqlite3_changes64(connection_.get());
}

void SQLiteStore::releaseCachedPages() noexcept {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    sqlite3_db_release_memory(connection_.get());
}

std::int64_t SQLiteStore::dataVersion() {
    return withLock([&] {
        if (!dataVersionStatement_)
            dataVersionStatement_.emplace(connection_.get(), "PRAGMA data_version");
        SQLiteStatement& statement = *dataVersionStatement_;
        statement.reset();
        if (!statement.step())
            throw DrevanError::database("The database's data version could not be read.");
        const std::int64_t version = RowReader(statement.handle()).int64(0);
        // Done at once, so that the statement holds no read open between calls.
        statement.reset();
        return version;
    });
}

} // namespace drevan
