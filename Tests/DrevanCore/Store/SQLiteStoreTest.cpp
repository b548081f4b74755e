/*
 * Tests for SQLiteStore, run with GoogleTest. They cover opening a database in memory or on disk,
 * how engine failures surface as a DrevanError with a kind, the engine's message and a write
 * refusal, how values are bound and rows decoded through RowReader, rollback when a transaction
 * fails, the default location under HOME, one store shared by several threads, and the data
 * version seen from two connections. Each test opens its own store, either on ":memory:" or inside
 * a TemporaryFolder. captureError runs a lambda and returns the DrevanError it throws, so a test
 * can inspect it.
 */
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/ErrorCapture.h"
#include "Support/FullFileSystem.h"
#include "Support/SQLiteStoreTestAccess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace drevan {
namespace {

using Value = SQLiteStore::DatabaseValue;
using testing::captureError;
using testing::TemporaryFolder;

std::int64_t countRows(SQLiteStore& store, const std::string& sql) {
    return store.readRows<std::int64_t>(sql, {}, [](const RowReader& row) { return row.int64(0); }).at(0);
}

TEST(SQLiteStoreTest, InMemoryStoreMigratesAndKeepsItsJournalMode) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    EXPECT_EQ(store.path(), ":memory:");
    // The fifth written schema step sets user_version to 5, so a fresh store has run every
    // migration step.
    EXPECT_EQ(countRows(store, "PRAGMA user_version"), 5);
    const auto mode =
        store.readRows<std::string>("PRAGMA journal_mode", {}, [](const RowReader& r) { return r.text(0); });
    // An in-memory database reports the journal mode "memory", and the store must leave it that
    // way.
    EXPECT_EQ(mode.at(0), "memory");
    EXPECT_EQ(countRows(store, "PRAGMA foreign_keys"), 1);
    // busy_timeout is in milliseconds, so a locked database is retried for up to five seconds
    // before the call fails.
    EXPECT_EQ(countRows(store, "PRAGMA busy_timeout"), 5000);
}

TEST(SQLiteStoreTest, ReadWriteOpenCreatesMissingFolders) {
    TemporaryFolder folder;
    // Neither "a" nor "a/b" exists in the fresh folder, so a read-write open has to create both
    // folders before the file.
    const auto path = folder.file("a/b/tarnwick.sqlite3");
    SQLiteStore store(path, SQLiteAccessMode::readWrite);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SQLiteStoreTest, ReadOnlyOpenOfMissingFileFailsWithTheEnginesMessage) {
    TemporaryFolder folder;
    const auto error =
        captureError([&] { SQLiteStore(folder.file("none.sqlite3"), SQLiteAccessMode::readOnly); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::database);
    EXPECT_EQ(error.errorDescription(), "unable to open database file");
}

TEST(SQLiteStoreTest, ReadOnlyStoreRefusesWrites) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    { SQLiteStore create(path, SQLiteAccessMode::readWrite); }
    SQLiteStore store(path, SQLiteAccessMode::readOnly);
    // A read-only open succeeds, and the refusal only appears when the first write runs.
    const auto error = captureError([&] { store.runSQL("DELETE FROM sessions", {}); });
    EXPECT_EQ(error.errorDescription(), "attempt to write a readonly database");
}

// What a caller may keep after a failure depends on whether only the write was refused: the data it read stay
// true on a full disk or a read-only file, and not after any other failure.
TEST(SQLiteStoreTest, AFailureSaysWhetherTheDiskOrTheFileRefusedTheWrite) {
    TemporaryFolder folder;
    const auto path = folder.file("tarnwick.sqlite3");
    { SQLiteStore create(path, SQLiteAccessMode::readWrite); }
    SQLiteStore store(path, SQLiteAccessMode::readWrite);
    // A second connection to the same file is opened read-only for the "read-only file" case.
    SQLiteStore readOnly(path, SQLiteAccessMode::readOnly);
    testing::FullFileSystem disk(folder.file("full"));
    // The store on the full disk exists only when the mount succeeded, so the loop below must skip
    // its case otherwise.
    std::optional<SQLiteStore> onFullDisk;
    if (disk.mounted())
        onFullDisk.emplace(folder.file("full/tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
    using Refusal = DrevanError::WriteRefusal;
    // Each case holds a label for the trace, a call that must throw, and the write refusal the
    // error must report.
    struct Case {
        const char* name;
        std::function<void()> fail;
        Refusal refusal;
    };
    // The last two cases fail for reasons other than a refused write, so they expect
    // Refusal::none; by the rule above, data read before such a failure may no longer hold.
    const std::vector<Case> cases = {
        {"read-only file", [&] { readOnly.runSQL("DELETE FROM sessions", {}); }, Refusal::readOnly},
        {"full disk",
         [&] {
             // After fill(), the new table and the 1048576-byte zeroblob need fresh pages, and one
             // of these writes is expected to fail with a full disk.
             disk.fill();
             onFullDisk->runSQL("CREATE TABLE filler(x BLOB)", {});
             onFullDisk->runSQL("INSERT INTO filler VALUES (zeroblob(1048576))", {});
         },
         Refusal::diskFull},
        {"statement that does not compile", [&] { store.runSQL("DELETE FROM nowhere", {}); }, Refusal::none},
        {"broken constraint", [&] { store.runSQL("INSERT INTO sessions (id) VALUES (NULL)", {}); },
         Refusal::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipping here keeps onFullDisk from being dereferenced when it was never emplaced.
        if (!onFullDisk && c.refusal == Refusal::diskFull)
            continue; // mounting a tmpfs needs root
        const DrevanError error = captureError(c.fail);
        EXPECT_EQ(error.kind(), DrevanError::Kind::database);
        // When the refusal does not match, the engine's message is printed.
        EXPECT_EQ(error.writeRefusal(), c.refusal) << error.errorDescription();
    }
}

TEST(SQLiteStoreTest, StatementsFailWithTheEnginesMessage) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    // Empty SQL and SQL that is only a comment give the engine no statement to prepare, and the
    // store reports that as a database error.
    EXPECT_EQ(captureError([&] { store.prepare(""); }).kind(), DrevanError::Kind::database);
    EXPECT_EQ(captureError([&] { store.prepare("  -- nothing"); }).kind(), DrevanError::Kind::database);
    EXPECT_EQ(captureError([&] { store.execute("SELECT * FROM nowhere"); }).errorDescription(),
              "no such table: nowhere");
    // A statement that yields a row is not a command.
    EXPECT_EQ(captureError([&] { store.runSQL("SELECT 1", {}); }).kind(), DrevanError::Kind::database);
    // Two values for one placeholder: binding the second at index 2 raises the engine's range
    // error. This shows that runSQL binds every value it is given, not only as many as the
    // statement uses.
    EXPECT_EQ(captureError([&] {
                  store.runSQL("SELECT ?", {Value::integer(1), Value::integer(2)});
              }).errorDescription(),
              "column index out of range");
}

TEST(SQLiteStoreTest, BindsEveryKindOfValue) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    struct Row {
        std::string types;
        std::string text;
    };
    // typeof shows how each value was bound. 1<<40 (1099511627776) stays an integer, true binds as
    // integer 1, and null binds as NULL. ?6 is left out of the concatenation because NULL ||
    // anything is NULL, which would blank the whole column.
    const auto rows =
        store.readRows<Row>("SELECT typeof(?1)||typeof(?2)||typeof(?3)||typeof(?4)||typeof(?5)||typeof(?6), "
                            "?1||'|'||?2||'|'||?3||'|'||?4||'|'||?5",
                            {Value::integer(7), Value::int64(1LL << 40), Value::real(0.5),
                             Value::text(std::string("a\0b", 3)), Value::boolean(true), Value::null()},
                            [](const RowReader& row) {
                                return Row{row.text(0), row.text(1)};
                            });
    ASSERT_EQ(rows.size(), 1u);
    // The six type names run together in placeholder order.
    EXPECT_EQ(rows[0].types, "integerintegerrealtextintegernull");
    // Text is bound up to its first NUL.
    EXPECT_EQ(rows[0].text, "7|1099511627776|0.5|a|1");
}

TEST(SQLiteStoreTest, RowReaderDecodesStoredTextAndOptionalColumns) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    struct Row {
        std::string broken;
        std::optional<std::string> missing;
        std::optional<UUID> upper, bad, null;
        std::optional<double> real;
        std::optional<std::int64_t> integer;
    };
    // The text read replaces the byte that is not valid UTF-8 with the replacement character (EF
    // BF BD) and stops at the NUL, so the byte after it is never seen.
    const auto rows =
        store.readRows<Row>("SELECT CAST(X'61FF6200' || X'63' AS TEXT), NULL, "
                            "'0F8FAD5B-D9CB-469F-A165-70867728950E', 'nope', NULL, 2.5, 3",
                            {}, [](const RowReader& r) {
                                // uuid() returns an empty optional both for text that does not
                                // parse ('nope') and for NULL, and it accepts upper-case hex
                                // digits.
                                return Row{r.text(0), r.optionalText(1), r.uuid(2),         r.uuid(3),
                                           r.uuid(4), r.optionalReal(5), r.optionalInt64(6)};
                            });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].broken, "a\xEF\xBF\xBD"
                              "b");
    EXPECT_FALSE(rows[0].missing);
    // lowercased() shows that upper-case input parses to the same identifier.
    EXPECT_EQ(rows[0].upper->lowercased(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_FALSE(rows[0].bad);
    EXPECT_FALSE(rows[0].null);
    EXPECT_EQ(rows[0].real, 2.5);
    EXPECT_EQ(rows[0].integer, 3);

    // Empty text is text, not NULL.
    const auto empty = store.readRows<std::optional<std::string>>(
        "SELECT ''", {}, [](const RowReader& r) { return r.optionalText(0); });
    // optionalText is empty only for NULL; '' reads as a present, empty string.
    EXPECT_EQ(empty.at(0), std::optional<std::string>(""));
}

TEST(SQLiteStoreTest, StoredIdentifiersParseExactlyAsUUIDParseDoes) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    // The valid forms come in lower, upper and mixed case, plus all zeros and all f. The malformed
    // forms are: empty, one digit short, one digit extra, a misplaced hyphen, a non-hex digit, a
    // brace, a leading space, a control byte, a plus in place of a hyphen, and a 0xff byte.
    for (const std::string text :
         {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E",
          "0f8fad5b-D9cb-469f-a165-70867728950E", "00000000-0000-0000-0000-000000000000",
          "ffffffff-ffff-ffff-ffff-ffffffffffff", "", "0f8fad5b-d9cb-469f-a165-70867728950",
          "0f8fad5b-d9cb-469f-a165-70867728950e0", "0f8fad5bd9cb-469f-a165-70867728950e-",
          "0f8fad5b-d9cb-469f-a165-70867728950g", "{f8fad5b-d9cb-469f-a165-70867728950e",
          " 0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-7086772895\x0e",
          "0f8fad5b+d9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950\xff"}) {
        const auto read = store.readRows<std::optional<UUID>>(
            "SELECT ?", {Value::text(text)}, [](const RowReader& row) { return row.uuid(0); });
        // Comparing with UUID::parse instead of fixed answers requires the row reader and parse to
        // agree on every string, whether it is accepted or rejected.
        EXPECT_EQ(read.at(0), UUID::parse(text)) << text;
    }
}

// Every text read ends at its first NUL, identifiers and stored values included, so what follows a NUL
// neither spoils an identifier nor a stored value.
TEST(SQLiteStoreTest, StoredTextEndsAtItsFirstNul) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    struct Row {
        std::optional<UUID> id;
        std::optional<std::string_view::size_type> valueLength;
        std::string text;
    };
    // The first column is the identifier's bytes followed by a NUL and more bytes. The second
    // column stores seven bytes, and only the five before its NUL should be read.
    const auto rows = store.readRows<Row>(
        "SELECT CAST(CAST(?1 AS BLOB) || X'0041' AS TEXT), CAST(X'666F63757300' || X'78' AS TEXT)",
        {Value::text(id)}, [](const RowReader& r) {
            // rawText returns an optional view. Its size counts only the bytes before the first
            // NUL, which is 5 here rather than 7.
            const auto value = r.rawText(1);
            return Row{r.uuid(0), value ? std::optional(value->size()) : std::nullopt, r.text(1)};
        });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, UUID::parse(id));
    EXPECT_EQ(rows[0].valueLength, 5u);
    EXPECT_EQ(rows[0].text, "focus");
}

TEST(SQLiteStoreTest, WriteTransactionRollsBackWhenTheBodyFails) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    // The body inserts a row and then throws. writeTransaction rolls back and lets the body's own
    // exception type through, so the row count is 0.
    EXPECT_THROW(store.writeTransaction([&] {
        store.runSQL("INSERT INTO feedback_state(id, value) VALUES ('a', 'b')", {});
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(countRows(store, "SELECT COUNT(*) FROM feedback_state"), 0);
    // The connection is usable and outside any transaction afterwards.
    const int value = store.writeTransaction([&] {
        store.runSQL("INSERT INTO feedback_state(id, value) VALUES ('a', 'b')", {});
        return 42;
    });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(countRows(store, "SELECT COUNT(*) FROM feedback_state"), 1);
}

TEST(SQLiteStoreTest, FailedCommitRollsBackAndReportsTheCommitError) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    // DEFERRABLE INITIALLY DEFERRED moves the foreign-key check to COMMIT. The insert of parent_id
    // 9 with no parent 9 therefore succeeds, and the failure comes from the commit, with
    // foreign_keys on as checked above.
    store.execute(
        "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
        "CREATE TABLE child(parent_id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    const auto error = captureError([&] {
        store.writeTransaction([&] { store.runSQL("INSERT INTO child(parent_id) VALUES (9)", {}); });
    });
    EXPECT_EQ(error.errorDescription(), "FOREIGN KEY constraint failed");
    EXPECT_EQ(countRows(store, "SELECT COUNT(*) FROM child"), 0);
    // A read transaction can begin only if the failed commit left no transaction open.
    EXPECT_NO_THROW(store.readTransaction([&] { return countRows(store, "SELECT COUNT(*) FROM child"); }));
}

// A body that ended the transaction itself leaves the rollback nothing to undo: its failure is dropped and
// the body's own error reaches the caller.
TEST(SQLiteStoreTest, FailedRollbackIsIgnoredAndTheFirstErrorReported) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    const auto error = captureError([&] {
        store.writeTransaction([&] {
            // COMMIT ends the transaction inside the body, so the store's rollback after the throw
            // has nothing to undo and fails. The caller must still see "first".
            store.execute("COMMIT");
            throw DrevanError::database("first");
        });
    });
    EXPECT_EQ(error.errorDescription(), "first");
    // An empty write transaction afterwards proves the connection is outside any transaction.
    EXPECT_NO_THROW(store.writeTransaction([] {}));
}

TEST(SQLiteStoreTest, NestedTransactionFailsAtItsBeginAndTheOuterOneRollsBack) {
    SQLiteStore store(":memory:", SQLiteAccessMode::readWrite);
    const auto error = captureError([&] {
        store.writeTransaction([&] {
            store.runSQL("INSERT INTO feedback_state(id, value) VALUES ('a', 'b')", {});
            // Beginning a read transaction while the write one is open makes the engine refuse
            // BEGIN. That error leaves the body, and the outer transaction rolls back the insert.
            store.readTransaction([] {});
        });
    });
    EXPECT_EQ(error.errorDescription(), "cannot start a transaction within a transaction");
    EXPECT_EQ(countRows(store, "SELECT COUNT(*) FROM feedback_state"), 0);
}

// Sets HOME (or unsets it) for the life of the object and puts the previous value back.
class ScopedHome final {
public:
    // HOME's current value, if there is one, is saved before it is changed. The third argument 1
    // lets setenv overwrite an existing value, and std::nullopt unsets HOME.
    explicit ScopedHome(const std::optional<std::string>& home) {
        if (const char* saved = std::getenv("HOME"))
            previous_ = saved;
        if (home)
            setenv("HOME", home->c_str(), 1);
        else
            unsetenv("HOME");
    }
    // Restoring HOME, or unsetting it when it was unset before, keeps later tests from seeing this
    // test's HOME.
    ~ScopedHome() {
        if (previous_)
            setenv("HOME", previous_->c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    // An empty previous_ means HOME was unset when the object was built.
    std::optional<std::string> previous_;
};

TEST(SQLiteStoreTest, DefaultLocationFollowsHome) {
    TemporaryFolder folder;
    ScopedHome home(folder.path().string());
    const auto expected = (folder.path() / ".local/share/tarnwick/tarnwick.sqlite3").string();
    // The default path is HOME joined with .local/share/tarnwick/tarnwick.sqlite3.
    EXPECT_EQ(SQLiteStore::defaultDatabasePath(), expected);
    // defaultDatabasePath creates the folder itself, before any store is opened.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / ".local/share/tarnwick"));
    // The constructor without a path opens the default location.
    SQLiteStore store(SQLiteAccessMode::readWrite);
    EXPECT_EQ(store.path(), expected);
    EXPECT_TRUE(std::filesystem::exists(expected));
}

// The account's home, or nothing when the user database has none for this account.
std::optional<std::filesystem::path> homeFolder() {
    try {
        // A filesystem_error from the lookup becomes std::nullopt, so the cases can be compared as
        // plain values.
        return SQLiteStoreTestAccess::homeFolder();
    } catch (const std::filesystem::filesystem_error&) {
        return std::nullopt;
    }
}

TEST(SQLiteStoreTest, ARelativeHomeCountsAsUnset) {
    std::optional<std::filesystem::path> fallback;
    {
        ScopedHome unset(std::nullopt);
        // Whatever the lookup gives with HOME unset, including nothing, is the answer every
        // relative HOME must match.
        fallback = homeFolder();
    }
    // Programs started from different folders must all reach the store of the unset case.
    for (const std::string relative : {"", "relative", ".", "..", "~", "./home/user"}) {
        ScopedHome home(relative);
        EXPECT_EQ(homeFolder(), fallback) << '"' << relative << '"';
    }
    ScopedHome absolute("/somewhere/else");
    // An absolute HOME is used as given, even though the folder does not exist.
    EXPECT_EQ(homeFolder(), std::filesystem::path("/somewhere/else"));
}

TEST(SQLiteStoreTest, ThreadsShareOneStoreOneOperationAtATime) {
    TemporaryFolder folder;
    // The store is on disk rather than in memory, so the four threads share a real file.
    SQLiteStore store(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                try {
                    store.writeTransaction([&] {
                        store.runSQL("INSERT INTO feedback_state(id, value) VALUES (?, 'v')",
                                     {Value::text(std::to_string(t) + "-" + std::to_string(i))});
                    });
                    store.readTransaction(
                        [&] { return countRows(store, "SELECT COUNT(*) FROM feedback_state"); });
                } catch (const DrevanError&) {
                    ++failures;
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // 4 threads times 50 inserts gives 200 rows, so every transaction committed.
    EXPECT_EQ(countRows(store, "SELECT COUNT(*) FROM feedback_state"), 200);
}

TEST(SQLiteStoreTest, DataVersionMovesOnlyForAnotherConnectionsCommits) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("tarnwick.sqlite3");
    SQLiteStore mine(path, SQLiteAccessMode::readWrite);
    SQLiteStore other(path, SQLiteAccessMode::readWrite);
    // dataVersion follows the engine's data_version, which changes only when another connection
    // commits.
    const std::int64_t start = mine.dataVersion();
    // This connection's own commit leaves its data version unchanged.
    mine.runSQL("UPDATE settings SET volume = 0.5", {});
    EXPECT_EQ(mine.dataVersion(), start);
    other.runSQL("UPDATE settings SET volume = 0.4", {});
    const std::int64_t afterOther = mine.dataVersion();
    EXPECT_NE(afterOther, start);
    // Reading again with no commit in between returns the same value.
    EXPECT_EQ(mine.dataVersion(), afterOther);
}

} // namespace
} // namespace drevan
