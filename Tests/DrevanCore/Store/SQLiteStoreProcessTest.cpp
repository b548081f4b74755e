/*
 * Runs a separate probe program as child processes against one store file in a temporary folder,
 * to check what happens when processes open, lock or migrate the same file. Each child is driven
 * through its pipes: the test reads the line it prints, closes its input to let it go on, and
 * checks its exit status. The tests cover many first opens racing, a write refused by another
 * process's write lock, an update lock held until its holder dies, and migration backups that fail
 * midway or cannot start.
 */
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace drevan {
namespace {

using testing::ChildProcess;
using testing::TemporaryFolder;

// Path of the probe executable, given to the build as the TARNWICK_STORE_PROBE macro.
const std::string kProbe = TARNWICK_STORE_PROBE;

// Returns the first column of the first row; at(0) throws std::out_of_range when the query yields
// no rows.
std::int64_t count(SQLiteStore& store, const std::string& sql) {
    return store.readRows<std::int64_t>(sql, {}, [](const RowReader& r) { return r.int64(0); }).at(0);
}

TEST(SQLiteStoreProcessTest, ProcessesOpeningOneNewFileTogetherAllSucceed) {
    // Each round uses its own subfolder, so all six children of every round race to create a file
    // that does not exist yet.
    constexpr int kRounds = 12;
    constexpr int kProcesses = 6;
    TemporaryFolder folder;
    for (int round = 0; round < kRounds; ++round) {
        const auto path = folder.file("round" + std::to_string(round) + "/tarnwick.sqlite3");
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (int i = 0; i < kProcesses; ++i)
            children.push_back(
                std::make_unique<ChildProcess>(std::vector<std::string>{kProbe, "open", path}));
        // Every child waits for the end of its input, so closing them all releases them at once.
        for (auto& child : children)
            child->closeInput();
        for (auto& child : children) {
            // The line is read before waiting so that a failing exit status is reported with the
            // child's own message.
            const std::string message = child->readLine();
            EXPECT_EQ(child->wait(), 0) << "round " << round << ": " << message;
        }
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        // After the race, the file must be at schema version 5 and each seeded table must hold
        // exactly one row: no two openers both created or seeded it.
        EXPECT_EQ(count(store, "PRAGMA user_version"), 5);
        for (const char* table : {"timer_state", "settings", "app_preferences", "daily_goal_settings"})
            EXPECT_EQ(count(store, std::string("SELECT COUNT(*) FROM ") + table), 1) << table;
    }
}

// Waits out the real busy timeout of five seconds once.
TEST(SQLiteStoreProcessTest, WriteFailsWithTheEnginesMessageWhileAnotherProcessHoldsTheWriteLock) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    SQLiteStore store(path, SQLiteAccessMode::readWrite);
    const TimerSettings before = store.settings();

    ChildProcess holder({kProbe, "hold-write", path});
    // Waiting for "ready" means the other process holds the write lock before the write below is
    // tried.
    ASSERT_EQ(holder.readLine(), "ready");

    TimerSettings changed = before;
    changed.focusDurationSeconds = 60;
    try {
        // Blocks for the busy timeout, then throws a database error carrying the engine's own
        // message.
        store.updateSettings(changed);
        ADD_FAILURE() << "the write went through";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.kind(), DrevanError::Kind::database);
        EXPECT_EQ(error.errorDescription(), "database is locked");
    }
    holder.closeInput();
    EXPECT_EQ(holder.wait(), 0);
    // The refused write left the stored settings unchanged.
    EXPECT_EQ(store.settings(), before);
    // The store is usable again once the other process lets go.
    store.updateSettings(changed);
    EXPECT_EQ(store.settings().focusDurationSeconds, 60);
}

TEST(SQLiteStoreProcessTest, UpdateLockHeldByAnotherProcessRefusesGatesUntilItDies) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    SQLiteStore store(path, SQLiteAccessMode::readWrite);

    ChildProcess holder({kProbe, "hold-update-lock", path});
    ASSERT_EQ(holder.readLine(), "ready");
    // Both the shared and the exclusive gate are refused with this same message.
    const std::string refusal = "An update is in progress. Finish or cancel it before starting a session.";
    try {
        UpdateInstallationGate gate(path, false);
        ADD_FAILURE() << "shared gate taken";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.kind(), DrevanError::Kind::invalidTransition);
        EXPECT_EQ(error.errorDescription(), refusal);
    }
    try {
        store.acquireUpdateInstallationGate();
        ADD_FAILURE() << "exclusive gate taken";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.errorDescription(), refusal);
    }

    // SIGKILL gives the holder no chance to let go of the lock itself; the check after it shows
    // the gate opens once the process is gone.
    holder.kill(SIGKILL);
    // The exit status follows the shell convention of 128 plus the signal number for a process
    // killed by a signal.
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);
    EXPECT_NO_THROW(UpdateInstallationGate(path, false));
}

// A copy that cannot be completed (here every file write is capped) is removed again: no half-written file
// is left, under its final name or under its temporary one, and the database keeps its version.
TEST(SQLiteStoreProcessTest, BackupThatCannotBeCompletedLeavesNoCopy) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    {
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        // 400 values of 200 bytes push the file past 64 KiB, so half its size is a write cap the
        // backup copy cannot fit under.
        for (int i = 0; i < 400; ++i)
            store.runSQL("INSERT INTO feedback_state(id, value) VALUES (?, ?)",
                         {SQLiteStore::DatabaseValue::text("key" + std::to_string(i)),
                          SQLiteStore::DatabaseValue::text(std::string(200, 'x'))});
        // Back to a version-4 file in journal mode DELETE.
        store.execute(
            "DROP TABLE daily_goal_credits; DROP TABLE daily_goal_days; DROP TABLE daily_goal_changes; "
            "DROP TABLE daily_goal_settings; PRAGMA user_version = 4; PRAGMA journal_mode = DELETE");
    }
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 65536u);

    // Caps every file write of the child at half the database's size, so the backup made before
    // migration cannot be completed.
    ChildProcess opener({kProbe, "open-limited", path, std::to_string(size / 2)});
    const std::string message = opener.readLine();
    EXPECT_EQ(opener.wait(), 1);
    EXPECT_EQ(message, "Could not complete the database backup before migration.");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Only the database remains: neither the backup nor its temporary file is left behind.
    EXPECT_EQ(names, std::vector<std::string>{"tarnwick.sqlite3"});
    SQLiteStore reader(path, SQLiteAccessMode::readWrite);
    // All 400 rows are still there after the failed migration.
    EXPECT_EQ(count(reader, "SELECT COUNT(*) FROM feedback_state"), 400);
}

// With no file left to open for the copy, the migration stops before changing anything.
TEST(SQLiteStoreProcessTest, BackupThatCannotBeCreatedLeavesTheFileAtItsVersion) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    {
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        store.execute(
            "DROP TABLE daily_goal_credits; DROP TABLE daily_goal_days; DROP TABLE daily_goal_changes; "
            "DROP TABLE daily_goal_settings; PRAGMA user_version = 4; PRAGMA journal_mode = DELETE");
    }
    ChildProcess opener({kProbe, "open-few-files", path});
    const std::string message = opener.readLine();
    EXPECT_EQ(opener.wait(), 1);
    EXPECT_EQ(message, "Could not create a database backup before migration.");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"tarnwick.sqlite3"});
    // Still at version 4, which a read-only open names.
    try {
        // The read-only open refusing schema 4 shows the migration changed nothing.
        SQLiteStore reader(path, SQLiteAccessMode::readOnly);
        ADD_FAILURE() << "opened";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.errorDescription(),
                  "Database schema 4 cannot be read by schema 5. Open tarnwick to migrate it first.");
    }
}

} // namespace
} // namespace drevan
