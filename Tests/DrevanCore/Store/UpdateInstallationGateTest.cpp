/*
 * Exercises the gate that keeps an update install and timer sessions apart on one database path.
 * Gates opened with `false` are shared and can coexist. A gate opened with `true` is exclusive,
 * and it is refused while any other gate on the path is held, or it refuses every other gate while
 * it holds. A refused gate fails with the `kBusy` text. The gate's lock lives in a separate
 * `.update-lock` file beside the database. The tests also check that file's mode and size, how
 * descriptors open and close, what happens with in-memory paths and with linked or unreachable
 * lock files, and the store's own refusal while a run is active.
 */
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/SQLiteStoreTestAccess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

namespace drevan {
namespace {

using testing::TemporaryFolder;

// The refusal text for both directions: an exclusive gate refused by shared ones, and any gate
// refused by an exclusive one.
const std::string kBusy = "An update is in progress. Finish or cancel it before starting a session.";

// Counts the entries of `/proc/self/fd`, so it only works on Linux. Any descriptor the iteration
// itself opens is counted in every call alike, so only differences between two counts mean
// anything.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A gate that is acquired is destroyed when the `try` block ends, so a successful probe holds
// nothing afterwards. Returns the thrown error, or `nullopt` when the gate could be taken. Errors
// other than `DrevanError` propagate.
std::optional<DrevanError> refusal(const std::string& path, bool installing) {
    try {
        UpdateInstallationGate gate(path, installing);
    } catch (const DrevanError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(UpdateInstallationGateTest, SharedGatesCoexistAndKeepTheExclusiveOneOut) {
    TemporaryFolder folder;
    const auto db = folder.file("tarnwick.sqlite3");
    {
        auto a = std::make_unique<UpdateInstallationGate>(db, false);
        auto b = std::make_unique<UpdateInstallationGate>(db, false);
        const auto error = refusal(db, true);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DrevanError::Kind::invalidTransition);
        EXPECT_EQ(error->errorDescription(), kBusy);
        a.reset();
        // `b` still holds its shared gate, so releasing `a` alone is not enough.
        EXPECT_TRUE(refusal(db, true));
    }
    // Both shared gates were destroyed at the end of the block, and nothing else on this path is
    // held.
    EXPECT_FALSE(refusal(db, true));
}

TEST(UpdateInstallationGateTest, ExclusiveGateRefusesEveryOtherGateInTheSameProcess) {
    TemporaryFolder folder;
    const auto db = folder.file("tarnwick.sqlite3");
    // Baseline descriptor count, taken before any gate exists.
    const int before = openDescriptors();
    {
        UpdateInstallationGate exclusive(db, true);
        EXPECT_TRUE(exclusive.holdsLock());
        EXPECT_EQ(refusal(db, false)->errorDescription(), kBusy);
        EXPECT_EQ(refusal(db, true)->errorDescription(), kBusy);
        // A refused gate leaves no descriptor behind.
        EXPECT_EQ(openDescriptors(), before + 1);
    }
    // Back to the baseline: destroying the exclusive gate closes its one descriptor.
    EXPECT_EQ(openDescriptors(), before);
    struct stat info {};
    // The lock file outlives the gate. `st_mode & 0777` keeps only the permission bits, and the
    // file must be owner read/write only and empty.
    ASSERT_EQ(::stat((db + ".update-lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
}

// The relaunch after an update must not inherit the lock: the gate's descriptor closes on exec.
TEST(UpdateInstallationGateTest, LockDescriptorClosesOnExec) {
    TemporaryFolder folder;
    const auto db = folder.file("tarnwick.sqlite3");
    UpdateInstallationGate gate(db, true);
    // `canonical` resolves the path to the form that `/proc/self/fd` link targets use, so the two
    // can be compared directly.
    const auto lockPath = std::filesystem::canonical(db + ".update-lock");
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Uses the `error_code` overload, so an entry that cannot be read yields an empty path and
        // is skipped instead of throwing.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != lockPath)
            continue;
        ++found;
        const int fd = std::stoi(entry.path().filename().string());
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
    // Exactly one open descriptor points at the lock file.
    EXPECT_EQ(found, 1);
}

// `":memory:"` is SQLite's name for a private in-memory database. Two exclusive gates coexist
// there, and no lock file is made.
TEST(UpdateInstallationGateTest, InMemoryGatesHoldNothing) {
    UpdateInstallationGate a(":memory:", true);
    UpdateInstallationGate b(":memory:", true);
    EXPECT_FALSE(a.holdsLock());
    EXPECT_FALSE(std::filesystem::exists(":memory:.update-lock"));
}

TEST(UpdateInstallationGateTest, LockFileThatIsALinkOrUnreachableIsRefused) {
    TemporaryFolder folder;
    const auto db = folder.file("tarnwick.sqlite3");
    // The lock path is a dangling link. The gate must refuse it without creating the link's target
    // through it.
    std::filesystem::create_symlink(folder.file("elsewhere"), db + ".update-lock");
    const auto linked = refusal(db, false);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->kind(), DrevanError::Kind::database);
    EXPECT_EQ(linked->errorDescription(), "Could not open the update safety lock.");
    EXPECT_FALSE(std::filesystem::exists(folder.file("elsewhere")));
    // The parent directory does not exist, so the lock file cannot be created; this gives the same
    // database error as a link.
    EXPECT_EQ(refusal(folder.file("missing/tarnwick.sqlite3"), true)->errorDescription(),
              "Could not open the update safety lock.");
}

TEST(UpdateInstallationGateTest, StoreRefusesTheExclusiveGateWhileARunIsActiveAndLetsItGo) {
    TemporaryFolder folder;
    const auto db = folder.file("tarnwick.sqlite3");
    SQLiteStore store(db, SQLiteAccessMode::readWrite);
    const auto run = UUID::random();
    // A run whose planned end passed long ago but which nobody has reconciled still counts as running.
    SQLiteStoreTestAccess::writeRunningState(
        store, run, TimerPhase::focus, 1000.0, 2500.0, std::int64_t{1500}, std::optional<std::string>(),
        std::int64_t{0}, std::int64_t{1}, std::optional<UUID>(), std::optional<std::string>(),
        std::optional<UUID>(), std::optional<UUID>(), std::optional<UUID>());
    try {
        store.acquireUpdateInstallationGate();
        ADD_FAILURE() << "gate taken during a run";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.kind(), DrevanError::Kind::invalidTransition);
        EXPECT_EQ(error.errorDescription(), "Update available after your session");
    }
    // The store's refused acquire kept no gate, so a shared gate can still be opened.
    EXPECT_FALSE(refusal(db, false));

    SQLiteStoreTestAccess::writeIdleState(store, 0, 2);
    // Once the state is idle the store hands out an exclusive gate, which holds until `gate` is
    // destroyed at the end of the test.
    const auto gate = store.acquireUpdateInstallationGate();
    EXPECT_TRUE(gate->holdsLock());
    EXPECT_EQ(refusal(db, false)->errorDescription(), kBusy);
}

} // namespace
} // namespace drevan
