#include "DrevanCore/Store/SQLiteSchema.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace drevan {

namespace {

// "2026-03-01T09-30-05Z": the internet time form in UTC, whole seconds, with every ':' made a '-' so the
// stamp can stand in a file name.
std::string backupTimeStamp(Instant now) {
    const double seconds = std::floor(now);
    // Only an instant that time_t and the calendar can hold is converted; any other stamps the epoch.
    const std::time_t epoch = 0;
    const std::time_t whole =
        std::isfinite(seconds) && std::fabs(seconds) < 1e15 ? static_cast<std::time_t>(seconds) : epoch;
    std::tm utc{};
    if (gmtime_r(&whole, &utc) == nullptr)
        gmtime_r(&epoch, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H-%M-%SZ", &utc);
    return buffer;
}

struct OpenedConnection final {
    SQLiteConnection connection;
    bool ok;
};

OpenedConnection openConnection(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    SQLiteConnection connection(raw);
    return {std::move(connection), rc == SQLITE_OK && raw != nullptr};
}

struct BackupFinisher final {
    void operator()(sqlite3_backup* backup) const noexcept { sqlite3_backup_finish(backup); }
};

// Makes the rename of the finished copy survive a crash of the machine, not only of the process.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::int32_t SQLiteStore::scalarInt(const std::string& sql) {
    auto statement = prepare(sql);
    if (statement.stepResult() != SQLITE_ROW)
        throw sqliteError(connection_.get());
    return RowReader(statement.handle()).int32(0);
}

void SQLiteStore::migrateIfNeeded() {
    writeTransaction([&] {
        const std::int32_t version = scalarInt("PRAGMA user_version");
        if (version > currentSchemaVersion)
            throw DrevanError::migration("Database schema " + std::to_string(version) +
                                         " is newer than this app supports.");
        if (version == currentSchemaVersion)
            return;
        if (version >= 1 && path_ != inMemoryPath)
            backupBeforeMigration(version);
        for (int step = version < 1 ? 1 : version + 1; step <= currentSchemaVersion; ++step)
            for (const auto& script : schemaStepScripts(step))
                execute(script);
    });
}

void SQLiteStore::validateReadableSchema() {
    const std::int32_t version = scalarInt("PRAGMA user_version");
    if (version != currentSchemaVersion)
        throw DrevanError::migration("Database schema " + std::to_string(version) +
                                     " cannot be read by schema " + std::to_string(currentSchemaVersion) +
                                     ". Open tarnwick to migrate it first.");
    scalarInt("SELECT COUNT(*) FROM timer_state WHERE singleton_id = 1");
    scalarInt("SELECT COUNT(*) FROM settings WHERE singleton_id = 1");
}

// Runs inside the migration's write transaction, so a second connection still reads the file as it was.
// The copy is written under a temporary name beside the database and takes its final name only once it is
// complete and standalone: a crash never leaves a half-written copy under a name that looks valid.
void SQLiteStore::backupBeforeMigration(std::int32_t fromVersion) {
    std::error_code ignored;
    if (!std::filesystem::exists(path_, ignored))
        return;

    const std::filesystem::path database(path_);
    const std::filesystem::path folder = database.parent_path();
    const std::string name = database.stem().string() + ".pre-v" + std::to_string(fromVersion) + "-" +
                             backupTimeStamp(systemNow()) + "-" + UUID::random().uppercased() + ".sqlite3";
    const std::filesystem::path finalPath = folder / name;
    const std::filesystem::path partialPath = folder / (name + ".partial");

    auto source = openConnection(path_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    if (!source.ok)
        throw DrevanError::migration("Could not read the database snapshot before migration.");

    auto copy = openConnection(partialPath.string(),
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
    // The copy's connection is closed before its file is removed.
    const auto fail = [&](const char* message) {
        copy.connection.reset();
        std::filesystem::remove(partialPath, ignored);
        throw DrevanError::migration(message);
    };
    if (!copy.ok)
        fail("Could not create a database backup before migration.");

    std::unique_ptr<sqlite3_backup, BackupFinisher> backup(
        sqlite3_backup_init(copy.connection.get(), "main", source.connection.get(), "main"));
    if (!backup)
        fail("Could not initialize the database backup before migration.");
    const int stepResult = sqlite3_backup_step(backup.get(), -1);
    const int finishResult = sqlite3_backup_finish(backup.release());
    if (stepResult != SQLITE_DONE || finishResult != SQLITE_OK)
        fail("Could not complete the database backup before migration.");

    if (sqlite3_exec(copy.connection.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        fail("Could not finalize the standalone database backup.");
    copy.connection.reset();

    std::error_code renameError;
    std::filesystem::rename(partialPath, finalPath, renameError);
    if (renameError)
        fail("Could not complete the database backup before migration.");
    syncFolder(folder);
}

} // namespace drevan
