#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"
#include "Support/ReadGate.h"
#include "Support/SessionRecordRow.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace drevan::testing {
namespace {

// The clock's Wednesday, 2026-09-02T10:00Z, is in the ISO week that starts on Monday 2026-08-31T00:00Z.
constexpr Instant kMonday = 1788134400.0;

SessionRecord focusSession(std::uint32_t n, Instant start) {
    SessionRecord session;
    session.id = numberedUUID(0xD0, n);
    session.timerId = numberedUUID(0xD1, n);
    session.phase = TimerPhase::focus;
    session.startedAt = start;
    session.endedAt = start + 1500;
    session.plannedDurationSeconds = 1500;
    session.actualDurationSeconds = 1500;
    session.status = SessionStatus::completed;
    session.createdAt = session.endedAt;
    return session;
}

// A model over a real store whose whole-history reads the test runs itself, on the test's thread but each on
// a connection of its own as in the app: `reads` holds the reads asked for and not yet run.
class HistoryReadEnvironment : public AppTestEnvironment {
public:
    HistoryReadEnvironment() {
        historyReader = [this](HistoryRead read) { reads.push_back(std::move(read)); };
        other = openStore();
    }

    SessionRecord store(std::uint32_t n, Instant start) {
        SessionRecord session = focusSession(n, start);
        insertSessionRecord(*other, session);
        return session;
    }
    // Runs the oldest read asked for: the read alone; its hand-over is returned.
    HistoryHandOver read() { return runOldest(reads); }
    // Runs every read asked for, each handed over at once, including those a hand-over asks for again.
    void finishReads() { runAll(reads); }
    // The whole history as a fresh read of the store finds it.
    std::vector<SessionRecord> stored() { return openStore()->allSessions(); }

    // From the next model made on, the checks of the sessions the progress holds wait in `checks` until the
    // test runs them, as the reads wait in `reads`.
    void holdChecks() {
        progressChecker = [this](HistoryRead check) { checks.push_back(std::move(check)); };
    }
    // Runs the oldest check asked for: the read alone; its hand-over is returned.
    HistoryHandOver check() { return runOldest(checks); }
    // Runs every check asked for, each handed over at once, including those a hand-over asks for.
    void finishChecks() { runAll(checks); }
    // Fifteen seconds pass: the model reloads what another process wrote.
    void reload() {
        for (int i = 0; i < 15; ++i)
            tick();
    }
    // Three completed focus sessions of 25 minutes: a year before this week, the day before it and its
    // Monday; the oldest.
    SessionRecord storeThree() {
        const SessionRecord old = store(1, kMonday - 400 * 86400.0);
        store(2, kMonday - 86400.0);
        store(3, kMonday);
        return old;
    }
    // Another process stops `old`, a credited session: the progress, should it take in an addition the same
    // process makes with it as the addition alone, credits `old`'s 25 minutes still.
    void stopOld(const SessionRecord& old) {
        other->runSQL("UPDATE sessions SET status='cancelled' WHERE id=?",
                      {SQLiteStore::DatabaseValue::uuid(old.id)});
    }
    // Another process adds a completed focus session of 50 minutes, `n`, at `start`.
    void storeLonger(std::uint32_t n, Instant start) {
        SessionRecord longer = focusSession(n, start);
        longer.endedAt = longer.startedAt + 3000;
        longer.plannedDurationSeconds = longer.actualDurationSeconds = 3000;
        insertSessionRecord(*other, longer);
    }

    std::deque<HistoryRead> reads;
    std::deque<HistoryRead> checks;
    std::unique_ptr<SQLiteStore> other;

private:
    static HistoryHandOver runOldest(std::deque<HistoryRead>& queued) {
        EXPECT_FALSE(queued.empty());
        if (queued.empty())
            return {};
        HistoryRead next = std::move(queued.front());
        queued.pop_front();
        return next();
    }
    static void runAll(std::deque<HistoryRead>& queued) {
        while (!queued.empty())
            if (HistoryHandOver handOver = runOldest(queued))
                handOver();
    }
};

class AppModelHistoryReadTest : public ::testing::Test, public HistoryReadEnvironment {};

TEST_F(AppModelHistoryReadTest, TheFirstAskHoldsTheWeekAtOnceAndTheWholeHistoryArrivesWithASignal) {
    const SessionRecord old = store(1, kMonday - 400 * 86400.0);
    const SessionRecord lastWeek = store(2, kMonday - 3600);
    const SessionRecord monday = store(3, kMonday);
    const SessionRecord today = store(4, kMonday + 2 * 86400.0 + 3600);
    AppModel& model = makeModel();
    QSignalSpy changes(&model, &AppModel::sessionRecordsChanged);

    EXPECT_EQ(model.sessionRecords(), (std::vector<SessionRecord>{monday, today}));
    EXPECT_EQ(model.historyReadFrom(), kMonday);
    EXPECT_TRUE(model.hasStoredSessions());
    EXPECT_EQ(changes.count(), 0) << "whoever asked reads it now";
    ASSERT_EQ(reads.size(), 1u);

    HistoryHandOver handOver = read();
    ASSERT_TRUE(handOver);
    EXPECT_EQ(model.sessionRecords().size(), 2u) << "nothing changes before the hand-over";
    handOver();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.sessionRecords(), (std::vector<SessionRecord>{old, lastWeek, monday, today}));
    EXPECT_FALSE(model.historyReadFrom());
    EXPECT_FALSE(model.storageError());

    // From then on, reloads add what is written; another process's commits are looked into elsewhere,
    // the history staying as it was until then.
    const SessionRecord later = store(5, kMonday + 2 * 86400.0 + 7200);
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(reads.size(), 1u);
    finishReads();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model.sessionRecords(), (std::vector<SessionRecord>{old, lastWeek, monday, today, later}));
}

// Only sessions from before this week: the week is empty, but the store is not, so the page can say "no
// sessions match" rather than "your first session starts here".
TEST_F(AppModelHistoryReadTest, AnEmptyWeekOfAFullStoreIsKnownNotToBeAnEmptyHistory) {
    store(1, kMonday - 30 * 86400.0);
    AppModel& model = makeModel();
    EXPECT_TRUE(model.sessionRecords().empty());
    EXPECT_TRUE(model.hasStoredSessions());
    finishReads();
    EXPECT_EQ(model.sessionRecords().size(), 1u);

    HistoryReadEnvironment empty;
    AppModel& emptyModel = empty.makeModel();
    EXPECT_TRUE(emptyModel.sessionRecords().empty());
    EXPECT_FALSE(emptyModel.hasStoredSessions());
}

// Another process writes while the history is read: before the read's own snapshot, or after it and before
// the hand-over. Whatever was written, the history handed over is the store's, each session once.
TEST(AppModelHistoryReadRaceTest, SessionsWrittenWhileTheHistoryIsReadAreNeitherLostNorDoubled) {
    using Write = std::function<void(HistoryReadEnvironment&)>;
    const auto update = [](const char* sql) {
        return [sql](HistoryReadEnvironment& env) { env.other->runSQL(sql, {}); };
    };
    const std::string oldID = numberedUUID(0xD0, 1).lowercased();
    const std::string mondayID = numberedUUID(0xD0, 3).lowercased();
    struct Case {
        const char* name;
        Write write;
    };
    const std::vector<Case> cases{
        {"a session added this week",
         [](HistoryReadEnvironment& env) { env.store(10, kMonday + 2 * 86400.0 + 1800); }},
        {"a session added years back",
         [](HistoryReadEnvironment& env) { env.store(11, kMonday - 900 * 86400.0); }},
        {"an old session changed",
         [&](HistoryReadEnvironment& env) {
             env.other->runSQL("UPDATE sessions SET goal_title='Renamed' WHERE id=?",
                               {SQLiteStore::DatabaseValue::text(oldID)});
         }},
        {"an old session changed and another added",
         [&](HistoryReadEnvironment& env) {
             env.other->runSQL("UPDATE sessions SET goal_title='Renamed' WHERE id=?",
                               {SQLiteStore::DatabaseValue::text(oldID)});
             env.store(13, kMonday + 2 * 86400.0 + 2400);
         }},
        {"an old session deleted",
         [&](HistoryReadEnvironment& env) {
             env.other->runSQL("DELETE FROM sessions WHERE id=?", {SQLiteStore::DatabaseValue::text(oldID)});
         }},
        {"a session of this week deleted and another added",
         [&](HistoryReadEnvironment& env) {
             env.other->runSQL("DELETE FROM sessions WHERE id=?",
                               {SQLiteStore::DatabaseValue::text(mondayID)});
             env.store(12, kMonday + 86400.0);
         }},
        {"every session deleted", update("DELETE FROM sessions")},
    };
    for (const Case& c : cases) {
        for (const bool beforeTheRead : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (beforeTheRead ? ", before the read" : ", after the read"));
            HistoryReadEnvironment env;
            env.store(1, kMonday - 400 * 86400.0);
            env.store(2, kMonday - 86400.0);
            env.store(3, kMonday);
            AppModel& model = env.makeModel();
            model.sessionRecords();
            HistoryHandOver handOver;
            if (beforeTheRead) {
                c.write(env);
                handOver = env.read();
            } else {
                handOver = env.read();
                c.write(env);
            }
            ASSERT_TRUE(handOver);
            handOver();
            env.finishReads();
            // A reload between the hand-over and now would hide a hand-over that missed the write.
            EXPECT_EQ(model.sessionRecords(), env.stored());
            EXPECT_FALSE(model.historyReadFrom());
            std::set<std::string> ids;
            for (const SessionRecord& session : model.sessionRecords())
                EXPECT_TRUE(ids.insert(session.id.lowercased()).second)
                    << "doubled " << session.id.lowercased();
        }
    }
}

// The model's own writes while the history is read reach it as well; the week in memory follows them
// before the whole history is in.
TEST_F(AppModelHistoryReadTest, TheModelsOwnWritesWhileReadingEndUpInTheHistory) {
    store(1, kMonday - 400 * 86400.0);
    const SessionRecord monday = store(2, kMonday);
    AppModel& model = makeModel();
    model.sessionRecords();
    HistoryHandOver handOver = read();
    ASSERT_TRUE(model.createGoal(QStringLiteral("Draft"), std::nullopt, std::nullopt, false));
    ASSERT_TRUE(model.assignSessionGoal(monday, model.goals().front().id));
    ASSERT_EQ(model.sessionRecords().size(), 1u);
    EXPECT_EQ(model.sessionRecords().front().goalTitle, "Draft") << "the week read again";
    handOver();
    finishReads();
    EXPECT_EQ(model.sessionRecords(), stored());
    EXPECT_EQ(model.sessionRecords().back().goalTitle, "Draft");

    model.clearHistory();
    EXPECT_TRUE(model.sessionRecords().empty());
}

// A read that fails on its own connection says that the history could not be read, and nothing more: the
// app's own connection works on, and so do its actions; a retry reads it again.
TEST_F(AppModelHistoryReadTest, AFailedReadSaysTheHistoryCouldNotBeReadAndARetryReadsAgain) {
    const SessionRecord old = store(1, kMonday - 400 * 86400.0);
    const SessionRecord monday = store(2, kMonday);
    AppModel& model = makeModel();
    QSignalSpy errors(&model, &AppModel::historyReadErrorChanged);
    ASSERT_EQ(model.sessionRecords().size(), 1u);

    // The file is gone while the read opens its connection; the model's own stays open.
    const std::filesystem::path file = databasePath();
    const std::filesystem::path away = file.string() + ".away";
    std::filesystem::rename(file, away);
    HistoryHandOver handOver = read();
    std::filesystem::rename(away, file);
    ASSERT_TRUE(handOver);
    handOver();

    ASSERT_TRUE(model.historyReadError());
    EXPECT_FALSE(model.historyReadError()->isEmpty());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(model.storageError());
    EXPECT_FALSE(model.historyBeingRead());
    EXPECT_EQ(model.sessionRecords(), std::vector<SessionRecord>{monday}) << "the week stays";
    EXPECT_TRUE(model.historyReadFrom()) << "and is still not the whole history";
    EXPECT_TRUE(model.createGoal(QStringLiteral("Draft"), std::nullopt, std::nullopt, false));
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_TRUE(reads.empty()) << "read again only when asked";

    model.retryHistoryRead();
    EXPECT_FALSE(model.historyReadError());
    finishReads();
    EXPECT_EQ(model.sessionRecords(), (std::vector<SessionRecord>{old, monday}));
    EXPECT_FALSE(model.historyReadFrom());
}

// A later read that fails leaves the whole history shown as it was, says nothing, and is made again with the
// next reload.
TEST_F(AppModelHistoryReadTest, ALaterReadThatFailsIsMadeAgainWithTheNextReload) {
    store(1, kMonday - 400 * 86400.0);
    AppModel& model = makeModel();
    model.sessionRecords();
    finishReads();
    const std::vector<SessionRecord> held = model.sessionRecords();
    store(2, kMonday + 3600);
    for (int i = 0; i < 15; ++i)
        tick();
    ASSERT_EQ(reads.size(), 1u);

    const std::filesystem::path file = databasePath();
    std::filesystem::rename(file, file.string() + ".away");
    HistoryHandOver failed = read();
    std::filesystem::rename(file.string() + ".away", file);
    ASSERT_TRUE(failed);
    failed();
    EXPECT_FALSE(model.historyReadError());
    EXPECT_FALSE(model.storageError());
    EXPECT_EQ(model.sessionRecords(), held);

    for (int i = 0; i < 15; ++i)
        tick();
    ASSERT_EQ(reads.size(), 1u);
    finishReads();
    EXPECT_EQ(model.sessionRecords(), stored());
}

// Once the whole history is in, any change but this app's own additions and goal changes has it read again
// elsewhere, never on the main thread: what shows meanwhile is the history as it was with the user's own
// change already in, and the read brings in the rest. A goal the user gives a session needs no read at all,
// and what another process adds later is still read alone.
TEST(AppModelHistoryEditTest, ChangesOfAWholeHistoryAreReadElsewhereAndTheUsersOwnShowsAtOnce) {
    struct Case {
        const char* name;
        // Makes the change; returns the history that must show before any read runs.
        std::function<std::vector<SessionRecord>(HistoryReadEnvironment&, AppModel&)> change;
        bool readElsewhere = true;
    };
    const std::vector<Case> cases{
        {"a session's goal changed",
         [](HistoryReadEnvironment& env, AppModel& model) {
             EXPECT_TRUE(model.createGoal(QStringLiteral("Draft"), std::nullopt, std::nullopt, false));
             env.finishReads();
             std::vector<SessionRecord> shown = model.sessionRecords();
             EXPECT_TRUE(model.assignSessionGoal(shown.front(), model.goals().front().id));
             shown.front().goalID = model.goals().front().id;
             shown.front().goalTitle = "Draft";
             return shown;
         },
         false},
        {"the history cleared",
         [](HistoryReadEnvironment&, AppModel& model) {
             model.clearHistory();
             return std::vector<SessionRecord>{};
         }},
        {"an old session changed and one added by another process",
         [](HistoryReadEnvironment& env, AppModel& model) {
             const std::vector<SessionRecord> shown = model.sessionRecords();
             env.other->runSQL("UPDATE sessions SET goal_title='Renamed' WHERE id=?",
                               {SQLiteStore::DatabaseValue::uuid(shown.front().id)});
             env.store(12, kMonday + 2 * 86400.0);
             for (int i = 0; i < 15; ++i)
                 env.tick();
             return shown;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReadEnvironment env;
        env.store(1, kMonday - 400 * 86400.0);
        env.store(2, kMonday - 86400.0);
        env.store(3, kMonday);
        AppModel& model = env.makeModel();
        model.sessionRecords();
        env.finishReads();
        ASSERT_FALSE(model.historyReadFrom());

        const std::vector<SessionRecord> shown = c.change(env, model);
        EXPECT_EQ(model.sessionRecords(), shown);
        EXPECT_EQ(env.reads.size(), c.readElsewhere ? 1u : 0u) << "read elsewhere";
        EXPECT_EQ(model.historyBeingRead(), c.readElsewhere);
        EXPECT_FALSE(model.historyReadFrom()) << "the pages keep the whole history shown";
        env.finishReads();
        EXPECT_EQ(model.sessionRecords(), env.stored());
        EXPECT_FALSE(model.historyBeingRead());
        EXPECT_FALSE(model.storageError());

        env.store(13, kMonday + 3 * 86400.0);
        for (int i = 0; i < 15; ++i)
            env.tick();
        EXPECT_EQ(env.reads.size(), 1u) << "what another process added is read elsewhere";
        env.finishReads();
        EXPECT_EQ(model.sessionRecords(), env.stored());
    }
}

// Another process's rows are taken into the progress as additions alone, on the main thread; with a history
// page open, the read elsewhere, which checks every row, finds an old session it changed with them as well.
TEST_F(AppModelHistoryReadTest, TheProgressFollowsAnOldSessionAnotherProcessChangedAlongWithOneItAdded) {
    const SessionRecord old = store(1, kMonday - 400 * 86400.0);
    store(2, kMonday - 86400.0);
    store(3, kMonday);
    AppModel& model = makeModel();
    model.sessionRecords();
    finishReads();
    ASSERT_TRUE(model.focusProgress());
    EXPECT_EQ(model.focusProgress()->xp, 75);

    other->runSQL("UPDATE sessions SET status='cancelled' WHERE id=?",
                  {SQLiteStore::DatabaseValue::uuid(old.id)});
    // 50 minutes: the figures as they were (75), with the addition alone (125) and right (100) all differ.
    SessionRecord longer = focusSession(4, kMonday + 2 * 86400.0);
    longer.endedAt = longer.startedAt + 3000;
    longer.plannedDurationSeconds = longer.actualDurationSeconds = 3000;
    insertSessionRecord(*other, longer);
    for (int i = 0; i < 15; ++i)
        tick();
    finishReads();
    EXPECT_EQ(model.focusProgress()->xp, 100) << "two credited sessions of 25 minutes and one of 50";
    EXPECT_EQ(model.sessionRecords(), stored());
    EXPECT_FALSE(model.storageError());
}

// With no history page ever opened, the rows the progress held before another process's additions are
// checked elsewhere against the table: an old session that process changed with them is found there, and
// the progress is worked out again, as a restarted app works it out.
TEST_F(AppModelHistoryReadTest, TheProgressFollowsAnOldSessionAnotherProcessChangedWithNoHistoryPageOpen) {
    std::deque<HistoryRead> checks;
    progressChecker = [&checks](HistoryRead check) { checks.push_back(std::move(check)); };
    const SessionRecord old = store(1, kMonday - 400 * 86400.0);
    store(2, kMonday - 86400.0);
    store(3, kMonday);
    AppModel& model = makeModel();
    ASSERT_TRUE(model.focusProgress());
    EXPECT_EQ(model.focusProgress()->xp, 75);
    EXPECT_TRUE(checks.empty()) << "nothing was taken in unchecked";

    other->runSQL("UPDATE sessions SET status='cancelled' WHERE id=?",
                  {SQLiteStore::DatabaseValue::uuid(old.id)});
    SessionRecord longer = focusSession(4, kMonday + 2 * 86400.0);
    longer.endedAt = longer.startedAt + 3000;
    longer.plannedDurationSeconds = longer.actualDurationSeconds = 3000;
    insertSessionRecord(*other, longer);
    for (int i = 0; i < 15; ++i)
        tick();
    ASSERT_EQ(checks.size(), 1u) << "the rows held before the addition are checked elsewhere";
    EXPECT_EQ(model.focusProgress()->xp, 125) << "the addition alone, until the check is in";

    QSignalSpy changes(&model, &AppModel::focusProgressChanged);
    HistoryHandOver handOver = checks.front()();
    checks.pop_front();
    ASSERT_TRUE(handOver);
    handOver();
    EXPECT_EQ(model.focusProgress()->xp, 100) << "two credited sessions of 25 minutes and one of 50";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(checks.empty()) << "one check for one taking";
    EXPECT_TRUE(reads.empty()) << "no history was read";
    EXPECT_FALSE(model.storageError());

    // Another session that process adds alone is checked as well, and found right: nothing is worked out
    // again.
    store(5, kMonday + 2 * 86400.0 + 3600);
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_EQ(model.focusProgress()->xp, 125);
    ASSERT_EQ(checks.size(), 1u);
    handOver = checks.front()();
    checks.pop_front();
    ASSERT_TRUE(handOver);
    changes.clear();
    handOver();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(checks.empty());

    AppModel& restarted = makeModel();
    ASSERT_TRUE(restarted.focusProgress());
    EXPECT_EQ(restarted.focusProgress()->xp, 125) << "as a restarted app works it out";
}

// A check of the sessions the progress holds that a newer check replaced hands over what it found of the rows
// as they were before: taken, it would vouch for rows it never read. Whether the newer check is of the same
// store or of the database opened again (a retry after a failure, where the store's counts start anew), the
// older one's hand-over changes nothing and asks for nothing, and the newer one brings the progress a
// restarted app works out.
TEST(AppModelProgressCheckTest, AStaleCheckHandedOverAfterANewerOneBeganIsIgnored) {
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "the database opened again" : "the same store");
        HistoryReadEnvironment env;
        env.holdChecks();
        const SessionRecord old = env.storeThree();
        AppModel& model = env.makeModel();
        ASSERT_TRUE(model.focusProgress());
        env.store(4, kMonday + 86400.0);
        env.reload();
        ASSERT_EQ(env.checks.size(), 1u);
        EXPECT_EQ(model.focusProgress()->xp, 100);
        // Read before the change below, and handed over only after a newer check began.
        const HistoryHandOver stale = env.check();
        ASSERT_TRUE(stale);

        if (reopened)
            model.retryStorage();
        env.stopOld(old);
        env.storeLonger(5, kMonday + 2 * 86400.0);
        env.reload();
        ASSERT_EQ(env.checks.size(), 1u) << "the newer check";
        EXPECT_EQ(model.focusProgress()->xp, 150) << "the addition alone, until the newer check is in";

        QSignalSpy changes(&model, &AppModel::focusProgressChanged);
        stale();
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(env.checks.size(), 1u) << "the stale hand-over asked for another check";
        EXPECT_TRUE(model.progressBeingChecked()) << "the newer check is still the one wanted";

        env.finishChecks();
        EXPECT_EQ(model.focusProgress()->xp, 125) << "three credited sessions of 25 minutes and one of 50";
        EXPECT_EQ(env.makeModel().focusProgress()->xp, 125) << "as a restarted app works it out";
        EXPECT_FALSE(env.model->storageError());
    }
}

// While the history is read elsewhere, the check of the sessions the progress holds waits for the read's
// hand-over, where both would read every row at once: the read, finding a row another process changed along
// with its addition, has the progress worked out again itself, and no check reads the rows at all; what the
// read did not settle (an addition alone) is checked after it.
TEST(AppModelProgressCheckTest, TheCheckWaitsForTheHistoryReadUnderWayAndRunsOnlyWhereTheReadSettledNothing) {
    struct Case {
        const char* name;
        bool oldSessionStopped;
        // The progress once the read is in.
        std::int64_t xpAtHandOver;
        bool checkedAfter;
    };
    for (const Case& c : {Case{"an old session stopped along with the addition", true, 100, false},
                          Case{"a session added alone", false, 125, true}}) {
        SCOPED_TRACE(c.name);
        HistoryReadEnvironment env;
        env.holdChecks();
        const SessionRecord old = env.storeThree();
        AppModel& model = env.makeModel();
        model.sessionRecords();
        env.finishReads();
        ASSERT_TRUE(model.focusProgress());
        EXPECT_EQ(model.focusProgress()->xp, 75);

        if (c.oldSessionStopped)
            env.stopOld(old);
        env.storeLonger(4, kMonday + 2 * 86400.0);
        env.reload();
        ASSERT_EQ(env.reads.size(), 1u) << "another process's commit is read elsewhere";
        EXPECT_TRUE(model.historyBeingRead());
        EXPECT_TRUE(env.checks.empty()) << "a check began beside the history's read";
        EXPECT_FALSE(model.progressBeingChecked());
        EXPECT_EQ(model.focusProgress()->xp, 125) << "the addition alone meanwhile";

        env.finishReads();
        EXPECT_EQ(model.focusProgress()->xp, c.xpAtHandOver);
        EXPECT_EQ(env.checks.size(), c.checkedAfter ? 1u : 0u);
        EXPECT_EQ(model.progressBeingChecked(), c.checkedAfter);
        env.finishChecks();
        EXPECT_EQ(model.focusProgress()->xp, c.xpAtHandOver) << "as the read left it";
        EXPECT_EQ(env.makeModel().focusProgress()->xp, c.xpAtHandOver) << "as a restarted app works it out";
    }
}

// The sessions this app adds are taken in on the main thread, a few rows, without a read elsewhere.
TEST_F(AppModelHistoryReadTest, ASessionThisAppFinishesIsTakenInWithoutAReadElsewhere) {
    store(1, kMonday - 400 * 86400.0);
    AppModel& model = makeModel();
    model.sessionRecords();
    finishReads();
    model.startFocus();
    run(25 * 60 + 1);
    EXPECT_TRUE(reads.empty());
    ASSERT_EQ(model.sessionRecords().size(), 2u);
    EXPECT_EQ(model.sessionRecords(), stored());
}

// The app's own thread: the history arrives through the event loop, and a model that goes while its thread
// still reads goes at once, without the hand-over ever running.
class AppModelHistoryThreadTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override {
        historyReader = {};
        auto store = openStore();
        store->writeTransaction([&] {
            for (std::uint32_t n = 0; n < 20000; ++n)
                insertSessionRecord(*store, focusSession(n, kMonday - (20000.0 - n) * 3600));
            insertSessionRecord(*store, focusSession(20000, kMonday + 3600));
        });
    }
};

TEST_F(AppModelHistoryThreadTest, TheWholeHistoryArrivesFromItsThread) {
    AppModel& model = makeModel();
    QSignalSpy changes(&model, &AppModel::sessionRecordsChanged);
    EXPECT_EQ(model.sessionRecords().size(), 1u);
    ASSERT_TRUE(changes.wait(60'000));
    EXPECT_EQ(model.sessionRecords().size(), 20001u);
    EXPECT_FALSE(model.historyReadFrom());
}

// The read is held before its connection opens, where its stop cannot reach it, as a slow disk or a long
// history holds it: the model goes while it is still held, and the read, let go, ends without handing over.
TEST_F(AppModelHistoryThreadTest, QuittingWhileTheHistoryIsReadNeitherCrashesNorWaitsForTheRead) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ReadGate gate;
        makeModel().sessionRecords();
        ASSERT_TRUE(gate.awaitHeld(1)) << "the read never reached its connection";
        model.reset();
        EXPECT_EQ(gate.held(), 1) << "the quit waited for the read";
        EXPECT_FALSE(gate.gaveWay()) << "the quit waited for the read";
        gate.open();
        EXPECT_TRUE(gate.awaitClosed()) << "the read, let go, still runs";
        // A hand-over queued before the model went is dropped with it.
        QCoreApplication::processEvents();
    }
    // A model made afterwards reads its history as ever.
    AppModel& next = makeModel();
    QSignalSpy changes(&next, &AppModel::sessionRecordsChanged);
    EXPECT_EQ(next.sessionRecords().size(), 1u);
    ASSERT_TRUE(changes.wait(60'000));
    EXPECT_EQ(next.sessionRecords().size(), 20001u);
}

} // namespace
} // namespace drevan::testing
