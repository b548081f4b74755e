#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/SQLiteStoreTestAccess.h"
#include "Support/TemporaryFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace drevan {
namespace {

using Value = SQLiteStore::DatabaseValue;

constexpr Instant kStart = 1704067200.0;

std::string sessionID(int n) {
    UUID::Bytes bytes{};
    bytes[15] = static_cast<std::uint8_t>(n);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[6] = 0x40;
    return UUID(bytes).lowercased();
}

void insertSession(SQLiteStore& store, int n, Instant start) {
    store.runSQL(
        "INSERT INTO sessions(id, timer_id, phase, started_at, ended_at, planned_duration_seconds, "
        "actual_duration_seconds, status, project_label, created_at, goal_id, goal_title, project_id) "
        "VALUES (?, ?, 'focus', ?, ?, 1500, 1500, 'completed', NULL, ?, NULL, 'Draft', NULL)",
        {Value::text(sessionID(n)), Value::text(sessionID(10000 + n)), Value::real(start),
         Value::real(start + 1500), Value::real(start + 1500)});
}

std::vector<SessionRecord> merged(std::vector<SessionRecord> held, const SQLiteStore::HistoryRead& read) {
    if (read.complete)
        return read.sessions;
    for (const SessionRecord& s : read.sessions) {
        const auto at = std::upper_bound(held.begin(), held.end(), s, [](const auto& a, const auto& b) {
            return a.startedAt < b.startedAt || (a.startedAt == b.startedAt && a.id < b.id);
        });
        held.insert(at, s);
    }
    return held;
}

// A history held in memory, read on one connection, brought up to date on another as a read away from the
// main thread does: only what was added is read when every held row is as it was, whoever changed what.
TEST(SessionsAfterTest, ReadsOnlyWhatWasAddedWhenEveryHeldSessionIsAsItWas) {
    struct Case final {
        const char* name;
        std::function<void(SQLiteStore& own, SQLiteStore& other)> change;
        bool partial;
    };
    const auto update = [](const char* sql) {
        return [sql](SQLiteStore&, SQLiteStore& other) { other.runSQL(sql, {}); };
    };
    const std::vector<Case> cases = {
        {"nothing", [](SQLiteStore&, SQLiteStore&) {}, true},
        {"sessions added elsewhere, one starting before the rest",
         [](SQLiteStore&, SQLiteStore& other) {
             insertSession(other, 20, kStart + 9000);
             insertSession(other, 21, kStart - 9000);
         },
         true},
        {"a session added by the holder",
         [](SQLiteStore& own, SQLiteStore&) { insertSession(own, 22, kStart); }, true},
        {"a session written again as it was",
         update("UPDATE sessions SET goal_title=goal_title WHERE rowid=2"), true},
        {"an old session changed elsewhere", update("UPDATE sessions SET goal_title='Renamed' WHERE rowid=1"),
         false},
        {"an old session changed elsewhere and another added",
         [](SQLiteStore&, SQLiteStore& other) {
             other.runSQL("UPDATE sessions SET goal_title='Renamed' WHERE rowid=1", {});
             insertSession(other, 23, kStart + 9000);
         },
         false},
        {"an old session's goal cleared to nothing",
         update("UPDATE sessions SET goal_title=NULL WHERE rowid=3"), false},
        {"a start moved by a millisecond",
         update("UPDATE sessions SET started_at=started_at+0.001 WHERE rowid=2"), false},
        {"a session deleted and another added",
         [](SQLiteStore&, SQLiteStore& other) {
             other.runSQL("DELETE FROM sessions WHERE rowid=2", {});
             insertSession(other, 24, kStart + 9000);
         },
         false},
        {"the history cleared and refilled past its length",
         [](SQLiteStore&, SQLiteStore& other) {
             other.clearHistory();
             for (int i = 0; i < 5; ++i)
                 insertSession(other, 30 + i, kStart + i * 3000);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder folder;
        const std::string path = folder.file("tarnwick.sqlite3");
        SQLiteStore own(path, SQLiteAccessMode::readWrite);
        SQLiteStore other(path, SQLiteAccessMode::readWrite);
        for (int i = 0; i < 3; ++i)
            insertSession(own, i + 1, kStart + i * 3000);
        const SQLiteStore::HistoryRead held = own.sessionsSince(std::nullopt);
        c.change(own, other);
        SQLiteStore reader(path, SQLiteAccessMode::readOnly);
        const SQLiteStore::HistoryRead next = reader.sessionsAfter(held.mark);
        EXPECT_EQ(!next.complete, c.partial);
        EXPECT_EQ(next.heldRowsChanged, !c.partial) << "what was built from the rows held is built again";
        EXPECT_EQ(merged(held.sessions, next), own.allSessions());
        // Its mark holds the history as merged: nothing is read whole after it.
        EXPECT_FALSE(SQLiteStore(path, SQLiteAccessMode::readOnly).sessionsAfter(next.mark).complete);
    }
}

// A history whose ids another writer stored in capitals is read whole every time, the engine's order not
// being one the sessions sort into in memory: its rows held are told changed only when they did change.
TEST(SQLiteStoreHistoryTest, AWholeReadOfRowsThatDidNotChangeDoesNotSayTheyChanged) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("tarnwick.sqlite3");
    SQLiteStore own(path, SQLiteAccessMode::readWrite);
    for (int i = 0; i < 3; ++i)
        insertSession(own, i + 1, kStart + i * 3000);
    own.runSQL("UPDATE sessions SET id='B'||substr(id,2) WHERE rowid=2", {});
    const SQLiteStore::HistoryRead held = own.sessionsSince(std::nullopt);
    ASSERT_FALSE(held.mark.inMemoryOrder);

    insertSession(own, 4, kStart + 9000);
    const SQLiteStore::HistoryRead added =
        SQLiteStore(path, SQLiteAccessMode::readOnly).sessionsAfter(held.mark);
    EXPECT_TRUE(added.complete);
    EXPECT_FALSE(added.heldRowsChanged);

    own.runSQL("UPDATE sessions SET goal_title='Renamed' WHERE rowid=1", {});
    const SQLiteStore::HistoryRead changed =
        SQLiteStore(path, SQLiteAccessMode::readOnly).sessionsAfter(added.mark);
    EXPECT_TRUE(changed.heldRowsChanged);
}

std::vector<SessionRecord> rewrittenInto(std::vector<SessionRecord> held,
                                         const SQLiteStore::HistoryRead& read) {
    for (const SessionRecord& s : read.rewritten)
        for (SessionRecord& h : held)
            if (h.id == s.id)
                h = s;
    return merged(std::move(held), read);
}

// The sessions this connection gave another goal are handed over as they are now with the mark of the table
// that holds them, its checksum that of a whole read, so that a later read elsewhere still reads only what
// was added; any other change is left to a read of every row.
TEST(SessionsChangedSinceTest, TakesThisConnectionsGoalChangesWithTheChecksumOfAWholeRead) {
    struct Case final {
        const char* name;
        std::function<void(SQLiteStore& own, SQLiteStore& other, const UUID& goal)> change;
        bool taken;
    };
    const auto assign = [](SQLiteStore& own, int n, const std::optional<UUID>& goal) {
        own.assignSessionGoal(*own.session(*UUID::parse(sessionID(n))), goal);
    };
    const std::vector<Case> cases = {
        {"a goal given", [&](SQLiteStore& own, SQLiteStore&, const UUID& goal) { assign(own, 2, goal); },
         true},
        {"one session given a goal and then none, another one a goal",
         [&](SQLiteStore& own, SQLiteStore&, const UUID& goal) {
             assign(own, 2, goal);
             assign(own, 2, std::nullopt);
             assign(own, 3, goal);
         },
         true},
        {"a goal given and a session added",
         [&](SQLiteStore& own, SQLiteStore&, const UUID& goal) {
             assign(own, 1, goal);
             insertSession(own, 20, kStart + 9000);
         },
         false},
        {"a goal given here and a session changed elsewhere",
         [&](SQLiteStore& own, SQLiteStore& other, const UUID& goal) {
             assign(own, 1, goal);
             other.runSQL("UPDATE sessions SET goal_title='Renamed' WHERE rowid=3", {});
         },
         false},
        {"a session changed otherwise",
         [](SQLiteStore& own, SQLiteStore&, const UUID&) {
             own.runSQL("UPDATE sessions SET goal_title='Renamed' WHERE rowid=1", {});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder folder;
        const std::string path = folder.file("tarnwick.sqlite3");
        SQLiteStore own(path, SQLiteAccessMode::readWrite);
        SQLiteStore other(path, SQLiteAccessMode::readWrite);
        for (int i = 0; i < 3; ++i)
            insertSession(own, i + 1, kStart + i * 3000);
        const UUID goal = own.createGoal("Outline", std::nullopt, std::nullopt, kStart, false).id;
        const SQLiteStore::HistoryRead held = own.sessionsSince(std::nullopt);
        c.change(own, other, goal);
        const std::optional<SQLiteStore::HistoryRead> changed = own.sessionsChangedSince(held.mark);
        ASSERT_EQ(changed.has_value(), c.taken);
        if (!changed)
            continue;
        EXPECT_EQ(rewrittenInto(held.sessions, *changed), own.allSessions());
        EXPECT_EQ(changed->mark.checksum, own.sessionsSince(std::nullopt).mark.checksum);
        insertSession(other, 21, kStart + 12000);
        const SQLiteStore::HistoryRead next =
            SQLiteStore(path, SQLiteAccessMode::readOnly).sessionsAfter(changed->mark);
        EXPECT_FALSE(next.complete) << "only the session added elsewhere is read";
        EXPECT_EQ(merged(rewrittenInto(held.sessions, *changed), next), own.allSessions());
    }
}

// A connection read away from the main thread is stopped by a flag set from another thread, wherever it is:
// between two statements, inside one, or waiting for a lock.
class StoppableStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        store.writeTransaction([&] {
            for (int i = 0; i < 2000; ++i)
                insertSession(store, i + 1, kStart + i * 3600.0);
        });
    }

    SQLiteStore::Stoppable stoppable(std::chrono::milliseconds lockWait = std::chrono::hours(1)) {
        return {stop, lockWait};
    }

    testing::TemporaryFolder folder;
    const std::string path = folder.file("tarnwick.sqlite3");
    std::atomic<bool> stop{false};
};

// An interruption of the running statement is lost when it comes between two of them; the stop is not.
TEST_F(StoppableStoreTest, AStopBetweenTwoStatementsStopsTheNext) {
    SQLiteStore reader(path, stoppable());
    EXPECT_EQ(reader.sessionsSince(std::nullopt).sessions.size(), 2000u);
    stop = true;
    EXPECT_THROW(reader.sessionsSince(std::nullopt), DrevanError);
    EXPECT_THROW(reader.sessionsStartedSince(kStart), DrevanError);
}

TEST_F(StoppableStoreTest, AStopInsideAStatementEndsItBeforeItsLastRow) {
    SQLiteStore reader(path, stoppable());
    int rows = 0;
    EXPECT_THROW(reader.readRows<int>("SELECT id FROM sessions", {},
                                      [&](const RowReader&) {
                                          if (++rows == 10)
                                              stop = true;
                                          return rows;
                                      }),
                 DrevanError);
    EXPECT_LT(rows, 2000);
}

TEST_F(StoppableStoreTest, AStopBeforeTheFirstStatementEndsTheOpen) {
    stop = true;
    EXPECT_THROW(SQLiteStore(path, stoppable()), DrevanError);
}

// Another connection holds the database exclusively: a read waits for it, gives up after its own short wait,
// and a stop that comes while it waits ends the wait at once, however long it may wait otherwise.
TEST_F(StoppableStoreTest, AReadWaitingForALockedDatabaseEndsWhenStopped) {
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT COUNT(*) FROM sessions;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_THROW(SQLiteStore(path, stoppable(std::chrono::milliseconds(20))), DrevanError)
        << "the lock is held: the read waits for it, then gives up";

    std::promise<void> waiting;
    std::atomic<bool> toldWaiting{false};
    const SQLiteStore::Stoppable watched{stop, std::chrono::hours(1), [&] {
                                             if (!toldWaiting.exchange(true))
                                                 waiting.set_value();
                                         }};
    std::promise<void> ended;
    std::optional<std::string> failure;
    std::thread read([&] {
        try {
            SQLiteStore reader(path, watched);
            reader.sessionsSince(std::nullopt);
        } catch (const DrevanError& error) {
            failure = error.errorDescription();
        }
        ended.set_value();
    });
    // The stop comes only once the read is known to wait for the lock. Without it, the read would wait an
    // hour: a minute is a cap that only a read the stop did not end reaches.
    const bool wasWaiting =
        waiting.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    stop = true;
    const bool endedWhileLocked =
        ended.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    read.join();
    ASSERT_TRUE(wasWaiting) << "the read never waited for the lock";
    EXPECT_TRUE(endedWhileLocked)
        << "the stop did not end the wait: the read went on once the lock was let go";
    EXPECT_TRUE(failure.has_value()) << "a stopped read reads nothing";
}

} // namespace
} // namespace drevan
