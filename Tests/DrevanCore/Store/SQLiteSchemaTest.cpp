#include "DrevanCore/Store/SQLiteSchema.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "SQLiteWrittenSchema.h"
#include "Support/ErrorCapture.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

namespace drevan {
namespace {

using testing::captureError;
using testing::TemporaryFolder;

// A plain connection of the test's own, outside the store.
class RawDatabase final {
public:
    // Opens with SQLite's flags, creating the file by default; a failed open throws
    // std::runtime_error.
    explicit RawDatabase(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(path.c_str(), &raw, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        // The connection wrapper takes the handle from here on.
        connection_.reset(raw);
    }
    // Runs one or more statements through the store's own SQL helper.
    void exec(const std::string& sql) { executeSQL(connection_.get(), sql.c_str()); }
    // Reads every row of every column as text, spelling a NULL column as "NULL" so whole rows
    // compare as strings.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        SQLiteStatement statement(connection_.get(), sql);
        std::vector<std::vector<std::string>> result;
        const RowReader row(statement.handle());
        while (statement.step()) {
            std::vector<std::string> columns;
            for (int i = 0; i < sqlite3_column_count(statement.handle()); ++i)
                columns.push_back(row.isNull(i) ? "NULL" : row.text(i));
            result.push_back(std::move(columns));
        }
        return result;
    }
    // First column of the first row; at() throws if the query returns no rows.
    std::string value(const std::string& sql) { return rows(sql).at(0).at(0); }

private:
    SQLiteConnection connection_;
};

// Old files are built from the independently written steps, as an earlier release would have left them.
void buildFixture(const std::string& path, int version) {
    // Applies steps 1 to version in order, so version 0 leaves an empty database.
    RawDatabase db(path);
    for (int step = 1; step <= version; ++step)
        for (const auto& script : testing::writtenSchemaStep(step))
            db.exec(script);
}

// Every schema object with its definition text, white space removed (only white space is left open).
std::vector<std::vector<std::string>> definitions(RawDatabase& db) {
    // Ordered by type and name so that two files list their objects in the same order.
    auto rows = db.rows("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    for (auto& row : rows)
        std::erase_if(row[3], [](unsigned char c) { return std::isspace(c) != 0; });
    return rows;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the file in binary mode, so byte-for-byte comparisons see every byte.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> backupsIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        // A backup is recognised by ".pre-v" anywhere in its file name.
        if (name.find(".pre-v") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// Column name, declared type, not-null flag, default and key position, as SQLite reports them.
std::vector<std::string> tableShape(RawDatabase& db, const std::string& table) {
    std::vector<std::string> shape;
    // table_info gives cid, name, type, notnull, dflt_value and pk, and columns 1 to 5 are joined.
    // E.g. "cycle_focus_count INTEGER 1 0 0" is a NOT NULL column with default 0 that is not part
    // of the key.
    for (const auto& c : db.rows("PRAGMA table_info(" + table + ")"))
        shape.push_back(c[1] + " " + c[2] + " " + c[3] + " " + c[4] + " " + c[5]);
    return shape;
}

// Sorted by name, as the layout query returns them.
const std::vector<std::string> kTables = {"app_preferences",
                                          "daily_goal_changes",
                                          "daily_goal_credits",
                                          "daily_goal_days",
                                          "daily_goal_settings",
                                          "earned_achievements",
                                          "feedback_state",
                                          "goals",
                                          "project_labels",
                                          "projects",
                                          "rank_processed_sessions",
                                          "rank_state",
                                          "sessions",
                                          "settings",
                                          "timer_state",
                                          "weekly_target_records"};

// Only indexes with stored SQL text, so SQLite's automatic key indexes are left out.
const std::map<std::string, std::string> kIndexes = {
    {"sessions_started_at_idx", "CREATE INDEX sessions_started_at_idx ON sessions(started_at DESC)"},
    {"sessions_filter_idx", "CREATE INDEX sessions_filter_idx ON sessions(phase, status, started_at DESC)"},
    {"sessions_project_idx", "CREATE INDEX sessions_project_idx ON sessions(project_label, started_at DESC)"},
    {"projects_active_name",
     "CREATE UNIQUE INDEX projects_active_name ON projects(normalized_name) WHERE archived_at IS NULL"},
    {"goals_planned_date", "CREATE INDEX goals_planned_date ON goals(planned_local_date, archived_at)"},
    {"sessions_goal", "CREATE INDEX sessions_goal ON sessions(goal_id, status, phase)"},
    {"sessions_project_id", "CREATE INDEX sessions_project_id ON sessions(project_id, started_at)"},
    {"daily_goal_credit_day", "CREATE INDEX daily_goal_credit_day ON daily_goal_credits(day_key)"},
};

// The shapes a version-5 file must have, column by column.
const std::map<std::string, std::vector<std::string>> kShapes = {
    {"timer_state",
     {"singleton_id INTEGER 0 NULL 1", "state TEXT 1 NULL 0", "run_id TEXT 0 NULL 0", "phase TEXT 0 NULL 0",
      "started_at REAL 0 NULL 0", "planned_end_at REAL 0 NULL 0", "planned_duration_seconds INTEGER 0 NULL 0",
      "project_label TEXT 0 NULL 0", "cycle_focus_count INTEGER 1 0 0", "version INTEGER 1 0 0",
      "goal_id TEXT 0 NULL 0", "goal_title TEXT 0 NULL 0", "project_id TEXT 0 NULL 0",
      "continuation_goal_id TEXT 0 NULL 0", "continuation_project_id TEXT 0 NULL 0"}},
    {"settings",
     {"singleton_id INTEGER 0 NULL 1", "focus_duration_seconds INTEGER 1 NULL 0",
      "short_break_duration_seconds INTEGER 1 NULL 0", "long_break_duration_seconds INTEGER 1 NULL 0",
      "long_break_cadence INTEGER 1 NULL 0", "stop_after_break INTEGER 1 NULL 0",
      "menu_bar_countdown INTEGER 1 NULL 0", "launch_at_login INTEGER 1 NULL 0", "appearance TEXT 1 NULL 0",
      "sound_enabled INTEGER 1 NULL 0", "sound_name TEXT 0 NULL 0", "volume REAL 1 NULL 0"}},
    {"sessions",
     {"id TEXT 0 NULL 1", "timer_id TEXT 1 NULL 0", "phase TEXT 1 NULL 0", "started_at REAL 1 NULL 0",
      "ended_at REAL 1 NULL 0", "planned_duration_seconds INTEGER 1 NULL 0",
      "actual_duration_seconds INTEGER 1 NULL 0", "status TEXT 1 NULL 0", "project_label TEXT 0 NULL 0",
      "created_at REAL 1 NULL 0", "goal_id TEXT 0 NULL 0", "goal_title TEXT 0 NULL 0",
      "project_id TEXT 0 NULL 0"}},
    {"project_labels", {"name TEXT 0 NULL 1", "created_at REAL 1 NULL 0", "last_used_at REAL 1 NULL 0"}},
    {"projects",
     {"id TEXT 0 NULL 1", "name TEXT 1 NULL 0", "normalized_name TEXT 1 NULL 0", "color TEXT 1 NULL 0",
      "archived_at REAL 0 NULL 0", "created_at REAL 1 NULL 0", "updated_at REAL 1 NULL 0"}},
    {"goals",
     {"id TEXT 0 NULL 1", "title TEXT 1 NULL 0", "estimated_sessions INTEGER 0 NULL 0",
      "project_id TEXT 0 NULL 0", "planned_local_date TEXT 1 NULL 0", "done_at REAL 0 NULL 0",
      "archived_at REAL 0 NULL 0", "created_at REAL 1 NULL 0", "updated_at REAL 1 NULL 0",
      "display_order INTEGER 0 NULL 0"}},
    {"app_preferences",
     {"singleton_id INTEGER 0 NULL 1", "selected_goal_id TEXT 0 NULL 0",
      "standalone_project_id TEXT 0 NULL 0", "reward_moments INTEGER 1 1 0", "reward_sound INTEGER 1 0 0",
      "weekly_target_hours REAL 0 NULL 0"}},
    {"earned_achievements",
     {"achievement_id TEXT 0 NULL 1", "earned_at REAL 1 NULL 0", "project_id TEXT 0 NULL 0"}},
    {"feedback_state", {"id TEXT 0 NULL 1", "value TEXT 1 NULL 0"}},
    {"rank_state", {"singleton_id INTEGER 0 NULL 1", "payload TEXT 1 NULL 0"}},
    {"rank_processed_sessions", {"session_id TEXT 0 NULL 1"}},
    {"weekly_target_records",
     {"week_start REAL 0 NULL 1", "time_zone TEXT 1 NULL 0", "target_hours REAL 1 NULL 0",
      "achieved_at REAL 0 NULL 0"}},
    {"daily_goal_settings",
     {"singleton_id INTEGER 0 NULL 1", "enabled INTEGER 1 0 0", "sessions INTEGER 1 2 0",
      "observed_at REAL 0 NULL 0", "time_zone TEXT 1 'UTC' 0", "onboarding_complete INTEGER 1 0 0"}},
    {"daily_goal_changes",
     {"id INTEGER 0 NULL 1", "changed_at REAL 1 NULL 0", "time_zone TEXT 1 NULL 0",
      "enabled INTEGER 1 NULL 0", "sessions INTEGER 1 NULL 0"}},
    {"daily_goal_days",
     {"day_key TEXT 0 NULL 1", "time_zone TEXT 1 NULL 0", "starts_at REAL 1 NULL 0", "ends_at REAL 1 NULL 0",
      "target INTEGER 1 NULL 0", "active INTEGER 1 NULL 0", "achieved_at REAL 0 NULL 0",
      "trigger_session_id TEXT 0 NULL 0", "feedback_consumed INTEGER 1 0 0"}},
    {"daily_goal_credits", {"session_id TEXT 0 NULL 1", "day_key TEXT 1 NULL 0"}},
};

// Runs the checks from coarse to fine, so a missing table fails first with a readable list.
void expectVersionFiveLayout(RawDatabase& db) {
    // The version the store writes is 5.
    EXPECT_EQ(db.value("PRAGMA user_version"), "5");
    std::vector<std::string> tables;
    for (const auto& row : db.rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
        tables.push_back(row[0]);
    EXPECT_EQ(tables, kTables);
    std::map<std::string, std::string> indexes;
    for (const auto& row :
         db.rows("SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"))
        indexes[row[0]] = row[1];
    EXPECT_EQ(indexes, kIndexes);
    for (const auto& [table, shape] : kShapes)
        EXPECT_EQ(tableShape(db, table), shape) << table;
    // Constraints, keys, collations and references too: the whole text of every definition.
    RawDatabase written(":memory:");
    // The reference is built in memory from the same written steps, up to the version the store
    // itself claims.
    for (int step = 1; step <= SQLiteStore::currentSchemaVersion; ++step)
        for (const auto& script : testing::writtenSchemaStep(step))
            written.exec(script);
    EXPECT_EQ(definitions(db), definitions(written));
}

// The one row of each singleton table that a new file starts with, in column order; rank_state
// starts empty.
void expectSingletonRows(RawDatabase& db) {
    EXPECT_EQ(
        db.rows("SELECT * FROM timer_state"),
        (std::vector<std::vector<std::string>>{{"1", "idle", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                                                "0", "0", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(db.rows("SELECT * FROM settings"),
              (std::vector<std::vector<std::string>>{
                  {"1", "1500", "300", "900", "4", "0", "1", "0", "dark", "1", "NULL", "0.8"}}));
    EXPECT_EQ(db.rows("SELECT * FROM app_preferences"),
              (std::vector<std::vector<std::string>>{{"1", "NULL", "NULL", "1", "0", "NULL"}}));
    EXPECT_EQ(db.rows("SELECT * FROM daily_goal_settings"),
              (std::vector<std::vector<std::string>>{{"1", "0", "2", "NULL", "UTC", "0"}}));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM rank_state"), "0");
}

TEST(SQLiteSchemaTest, NewFileGetsTheWholeLayoutInWALWithoutBackup) {
    TemporaryFolder folder;
    // The block around the store closes it before the private connection opens the file.
    const auto path = folder.file("tarnwick.sqlite3");
    { SQLiteStore store(path, SQLiteAccessMode::readWrite); }
    RawDatabase db(path);
    expectVersionFiveLayout(db);
    expectSingletonRows(db);
    // WAL mode is a property of the file, so it is still reported after the store has closed.
    EXPECT_EQ(db.value("PRAGMA journal_mode"), "wal");
    EXPECT_TRUE(backupsIn(folder.path()).empty());
}

// A negative user_version is handled like 0: the whole layout is created and no backup is made.
TEST(SQLiteSchemaTest, NegativeVersionCountsAsNewFile) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    // The temporary connection sets the version and closes at the end of the statement.
    RawDatabase(path).exec("PRAGMA user_version = -3");
    { SQLiteStore store(path, SQLiteAccessMode::readWrite); }
    RawDatabase db(path);
    expectVersionFiveLayout(db);
    EXPECT_TRUE(backupsIn(folder.path()).empty());
}

// Fixed ids, so rows can be found again after migration and in the backup.
constexpr const char* kSessionID = "11111111-2222-4333-8444-555555555555";
constexpr const char* kProjectID = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";
constexpr const char* kGoalID = "99999999-8888-4777-8666-555555555555";

// Writes only to tables and columns that exist at the given version: projects, goals, preferences
// and feedback from 2, weekly records from 3, and goal display order from 4.
void fillFixture(RawDatabase& db, int version) {
    db.exec(std::string(
                "INSERT INTO sessions(id, timer_id, phase, started_at, ended_at, planned_duration_seconds, "
                "actual_duration_seconds, status, project_label, created_at) VALUES ('") +
            kSessionID +
            "', 'f0000000-0000-4000-8000-000000000000', 'focus', 100, 1600, 1500, 1500, 'completed', "
            "'Writing', 1600)");
    db.exec("INSERT INTO project_labels(name, created_at, last_used_at) VALUES ('Writing', 100, 1600)");
    db.exec("UPDATE settings SET focus_duration_seconds = 3000, appearance = 'light'");
    if (version >= 2) {
        db.exec(std::string("INSERT INTO projects VALUES ('") + kProjectID +
                "', 'Book', 'book', 'rose', NULL, 1, 2)");
        db.exec(std::string(
                    "INSERT INTO goals(id, title, project_id, planned_local_date, created_at, updated_at) "
                    "VALUES ('") +
                kGoalID + "', 'Chapter', '" + kProjectID + "', '2026-03-01', 1, 2)");
        db.exec(std::string("UPDATE app_preferences SET weekly_target_hours = 10, selected_goal_id = '") +
                kGoalID + "'");
        db.exec("INSERT INTO feedback_state VALUES ('rank', '3')");
    }
    if (version >= 3)
        db.exec("INSERT INTO weekly_target_records VALUES (1000, 'Europe/Berlin', 10, NULL)");
    if (version >= 4)
        db.exec(std::string("UPDATE goals SET display_order = 7 WHERE id = '") + kGoalID + "'");
}

class SQLiteMigrationTest : public ::testing::TestWithParam<int> {};

// For each old version, the file is built and filled, then migrated by one store open and checked.
TEST_P(SQLiteMigrationTest, MigratesKeepingRowsAndLeavesOneStandaloneBackup) {
    const int version = GetParam();
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    buildFixture(path, version);
    {
        RawDatabase db(path);
        fillFixture(db, version);
        // A copy taken from a WAL file must still come out standalone.
        if (version == 4)
            db.exec("PRAGMA journal_mode = WAL");
    }

    // The two readings bracket the migration, so the backup's stamp must fall between them.
    const Instant before = systemNow();
    { SQLiteStore store(path, SQLiteAccessMode::readWrite); }
    const Instant after = systemNow();

    RawDatabase db(path);
    expectVersionFiveLayout(db);
    // Rows written before the migration must come through with their values.
    EXPECT_EQ(db.value("SELECT project_label || ' ' || planned_duration_seconds FROM sessions"),
              "Writing 1500");
    EXPECT_EQ(db.value("SELECT name FROM project_labels"), "Writing");
    EXPECT_EQ(db.value("SELECT focus_duration_seconds || appearance FROM settings"), "3000light");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM daily_goal_settings"), "1");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM app_preferences"), "1");
    // A weekly target of an older schema is switched off; recorded weeks stay.
    EXPECT_EQ(db.value("SELECT weekly_target_hours FROM app_preferences"), "NULL");
    if (version >= 2) {
        EXPECT_EQ(db.value("SELECT selected_goal_id FROM app_preferences"), kGoalID);
        EXPECT_EQ(db.value("SELECT title || ' ' || project_id FROM goals"),
                  std::string("Chapter ") + kProjectID);
        EXPECT_EQ(db.value("SELECT value FROM feedback_state"), "3");
        // display_order was set only in version-4 fixtures, so the migrated column stays NULL for
        // versions 2 and 3.
        EXPECT_EQ(db.value("SELECT display_order FROM goals"), version >= 4 ? "7" : "NULL");
    }
    if (version >= 3) {
        EXPECT_EQ(db.value("SELECT time_zone FROM weekly_target_records"), "Europe/Berlin");
    }

    const auto backups = backupsIn(folder.path());
    ASSERT_EQ(backups.size(), 1u);
    // Backup name: the file's stem, ".pre-v" and the old version, a UTC stamp with hyphens for
    // colons, an upper-case version-4 UUID, and ".sqlite3".
    const std::regex pattern("tarnwick\\.pre-v" + std::to_string(version) +
                             "-\\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2}Z-"
                             "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.sqlite3");
    EXPECT_TRUE(std::regex_match(backups[0], pattern)) << backups[0];
    // The stamp is the migration's second in UTC.
    std::set<std::string> stamps;
    // Every whole second from the floor of `before` to `after` is a stamp the migration may have
    // written.
    for (auto second = static_cast<std::time_t>(std::floor(before));
         second <= static_cast<std::time_t>(after); ++second) {
        std::tm utc{};
        gmtime_r(&second, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%SZ", &utc);
        stamps.insert(text);
    }
    // The stamp starts after the prefix "...pre-vN-", whose length is the same for every one-digit
    // version, and is 20 characters, as in 2024-05-01T12-00-00Z.
    EXPECT_TRUE(stamps.count(backups[0].substr(std::string("tarnwick.pre-v1-").size(), 20))) << backups[0];
    // Opened read-only, so checking the backup cannot alter it.
    RawDatabase backup((folder.path() / backups[0]).string(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(backup.value("PRAGMA user_version"), std::to_string(version));
    // Even when the source was in WAL mode (version 4), the backup is a single file in delete
    // mode.
    EXPECT_EQ(backup.value("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(backup.value("SELECT id FROM sessions"), kSessionID);
    if (version >= 2) {
        // The backup keeps the old weekly target that the migration cleared; as a REAL it reads
        // back as "10.0".
        EXPECT_EQ(backup.value("SELECT weekly_target_hours FROM app_preferences"), "10.0");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOldVersion, SQLiteMigrationTest, ::testing::Values(1, 2, 3, 4));

// A file migrated from version 1 must match a new file in every definition, not only in the
// checked shapes.
TEST(SQLiteSchemaTest, MigratedAndNewFilesHaveTheSameLayout) {
    TemporaryFolder folder;
    const auto fresh = folder.file("fresh.sqlite3");
    const auto migrated = folder.file("migrated.sqlite3");
    { SQLiteStore store(fresh, SQLiteAccessMode::readWrite); }
    buildFixture(migrated, 1);
    { SQLiteStore store(migrated, SQLiteAccessMode::readWrite); }
    RawDatabase a(fresh), b(migrated);
    EXPECT_EQ(definitions(a), definitions(b));
}

// Opening an up-to-date file again must leave every byte of it as it was, and make no backup.
TEST(SQLiteSchemaTest, VersionFiveFileIsNotWrittenByAnotherOpen) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    { SQLiteStore store(path, SQLiteAccessMode::readWrite); }
    const auto before = fileBytes(path);
    { SQLiteStore store(path, SQLiteAccessMode::readWrite); }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(backupsIn(folder.path()).empty());
}

// user_version 6 is above the supported version, so the open fails as a migration error before
// anything is written.
TEST(SQLiteSchemaTest, NewerFileIsRefusedAndLeftByteForByte) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    RawDatabase(path).exec("CREATE TABLE future(x); INSERT INTO future VALUES (1); PRAGMA user_version = 6;");
    const auto before = fileBytes(path);
    const auto error = captureError([&] { SQLiteStore store(path, SQLiteAccessMode::readWrite); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::migration);
    EXPECT_EQ(error.errorDescription(), "Database schema 6 is newer than this app supports.");
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(backupsIn(folder.path()).empty());
}

// Version 0 means a new file, so the store tries to create timer_state and SQLite's own error
// comes back.
TEST(SQLiteSchemaTest, VersionZeroFileHoldingATimerTableFailsUntouched) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    RawDatabase(path).exec("CREATE TABLE timer_state(x); INSERT INTO timer_state VALUES (1);");
    const auto before = fileBytes(path);
    const auto error = captureError([&] { SQLiteStore store(path, SQLiteAccessMode::readWrite); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::database);
    EXPECT_EQ(error.errorDescription(), "table timer_state already exists");
    EXPECT_EQ(fileBytes(path), before);
    RawDatabase db(path);
    // The failed creation leaves the version at 0 and only the one table that was there.
    EXPECT_EQ(db.value("PRAGMA user_version"), "0");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master"), "1");
}

TEST(SQLiteSchemaTest, ReadOnlyOpenRequiresTheCurrentVersion) {
    TemporaryFolder folder;
    const auto old = folder.file("old.sqlite3");
    buildFixture(old, 4);
    // A read-only open cannot migrate, so an older version fails with a migration error.
    const auto error = captureError([&] { SQLiteStore store(old, SQLiteAccessMode::readOnly); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::migration);
    EXPECT_EQ(error.errorDescription(),
              "Database schema 4 cannot be read by schema 5. Open tarnwick to migrate it first.");

    // The check looks for the tables, not for their rows.
    const auto current = folder.file("current.sqlite3");
    { SQLiteStore store(current, SQLiteAccessMode::readWrite); }
    // Emptying a required table is allowed, since the read-only check looks only for tables.
    RawDatabase(current).exec("DELETE FROM settings");
    EXPECT_NO_THROW(SQLiteStore(current, SQLiteAccessMode::readOnly));
    // With the table gone, the read-only open fails with SQLite's own error.
    RawDatabase(current).exec("DROP TABLE settings");
    EXPECT_EQ(
        captureError([&] { SQLiteStore store(current, SQLiteAccessMode::readOnly); }).errorDescription(),
        "no such table: settings");
}

TEST(SQLiteSchemaTest, DeletingASessionDeletesItsDailyGoalCredit) {
    // An in-memory database, so the store creates the whole layout and nothing lands on disk.
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    store.execute(
        "INSERT INTO sessions(id, timer_id, phase, started_at, ended_at, planned_duration_seconds, "
        "actual_duration_seconds, status, created_at) VALUES ('s', 't', 'focus', 0, 1, 1, 1, 'completed', 1);"
        "INSERT INTO daily_goal_days(day_key, time_zone, starts_at, ends_at, target, active) VALUES "
        "('2026-03-01', 'UTC', 0, 86400, 2, 1);"
        "INSERT INTO daily_goal_credits VALUES ('s', '2026-03-01');"
        "DELETE FROM sessions;");
    // The row reader maps each row to its first column as a 64-bit integer.
    const auto count = store.readRows<std::int64_t>("SELECT COUNT(*) FROM daily_goal_credits", {},
                                                    [](const RowReader& r) { return r.int64(0); });
    // Deleting the session must also have removed its credit row.
    EXPECT_EQ(count.at(0), 0);
}

} // namespace
} // namespace drevan
