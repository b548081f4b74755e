/*
 * Checks how SQLiteStore decodes and guards its single timer row, its goal, project and preference
 * rows, and its title rule, all against the in-memory database that InMemoryStoreTest provides.
 * Each test writes rows through SQLiteStoreTestAccess helpers or through raw SQL. Some tests first
 * switch off check constraints or foreign keys so that malformed values can be planted. The test
 * then reads back through the store's public reads and compares decoded values, or the kind and
 * description of the captured error. The last test is table-driven and needs no store: it covers
 * validTitle's trimming, length and control-character rules.
 */
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/ErrorCapture.h"
#include "Support/SQLiteStoreTestAccess.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using Value = SQLiteStore::DatabaseValue;
using Access = SQLiteStoreTestAccess;
using testing::captureError;

// Fixed identifiers shared by the tests. Dereferencing the parse result relies on each literal
// parsing. kGoal and kProject fill both the current and the continuation slots of a run.
const UUID kRun = *UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
const UUID kGoal = *UUID::parse("11111111-2222-4333-8444-555555555555");
const UUID kProject = *UUID::parse("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");

class SQLiteStoreRowsTest : public testing::InMemoryStoreTest {
protected:
    // Writes a running focus row that starts at start and is planned to end at start + duration.
    // It uses label "Deep", cycle focus count 2, version 7, goal title "Write" and the shared goal
    // and project ids. The next test checks each of these fields back.
    void startRun(Instant start, std::int64_t duration) {
        Access::writeRunningState(
            store, kRun, TimerPhase::focus, start, start + static_cast<double>(duration), duration,
            std::optional<std::string>("Deep"), std::int64_t{2}, std::int64_t{7}, std::optional<UUID>(kGoal),
            std::optional<std::string>("Write"), std::optional<UUID>(kProject), std::optional<UUID>(kGoal),
            std::optional<UUID>(kProject));
    }
};

// ---- Timer row ----

TEST_F(SQLiteStoreRowsTest, NewTimerRowIsIdleAtVersionZero) {
    // A fresh store's row must equal a default-constructed TimerStatus and must not be running.
    const auto status = store.timerStatus(1000);
    EXPECT_EQ(status, TimerStatus{});
    EXPECT_FALSE(status.isRunning());
}

TEST_F(SQLiteStoreRowsTest, RunningRowRoundTripsAndIsStoredInLowerCase) {
    startRun(1000, 1500);
    const auto status = store.timerStatus(1000);
    EXPECT_EQ(status.id, kRun);
    EXPECT_EQ(status.state, TimerRunState::running);
    EXPECT_EQ(status.phase, TimerPhase::focus);
    EXPECT_EQ(status.startedAt, 1000);
    // The planned end is start plus duration, 1000 + 1500 = 2500. Read at the start instant, all
    // 1500 seconds remain.
    EXPECT_EQ(status.plannedEndAt, 2500);
    EXPECT_EQ(status.plannedDurationSeconds, 1500);
    EXPECT_EQ(status.remainingSeconds, 1500);
    EXPECT_EQ(status.projectLabel, "Deep");
    EXPECT_EQ(status.cycleFocusCount, 2);
    EXPECT_EQ(status.version, 7);
    EXPECT_EQ(status.goalID, kGoal);
    EXPECT_EQ(status.goalTitle, "Write");
    EXPECT_EQ(status.projectID, kProject);
    EXPECT_EQ(status.continuationGoalID, kGoal);
    EXPECT_EQ(status.continuationProjectID, kProject);
    // Reads the raw column, bypassing the decoder, to show that the id is stored as lower-case
    // text.
    const auto stored = store.readRows<std::string>("SELECT run_id FROM timer_state", {},
                                                    [](const RowReader& r) { return r.text(0); });
    EXPECT_EQ(stored.at(0), kRun.lowercased());

    // Writing the idle state with version 8 must clear every run field. The status then equals a
    // default one with only the version set, whatever instant is passed.
    Access::writeIdleState(store, 0, 8);
    TimerStatus idle;
    idle.version = 8;
    EXPECT_EQ(store.timerStatus(3000), idle);
}

TEST_F(SQLiteStoreRowsTest, RemainingSecondsRoundUpAndStayWithinThePlannedLength) {
    startRun(1000, 1500);
    struct Case {
        Instant at;
        std::int64_t remaining;
    };
    // Remaining time for a run from 1000 to 2500. At 2499.5 half a second is left, which rounds up
    // to 1. At 2498.0001, 1.9999 is left, which rounds up to 2. Before the start, including
    // negative infinity and -1e300, the value clamps to the full 1500. At the end, later, NaN and
    // positive infinity all give 0. The row stays running because nothing reconciles it.
    for (const auto& c : std::vector<Case>{{2499.5, 1},
                                           {2500, 0},
                                           {9999, 0},
                                           {1000.2, 1500},
                                           {500, 1500},
                                           {2498.0001, 2},
                                           {std::numeric_limits<double>::quiet_NaN(), 0},
                                           {-std::numeric_limits<double>::infinity(), 1500},
                                           {std::numeric_limits<double>::infinity(), 0},
                                           {-1e300, 1500}}) {
        const auto status = store.timerStatus(c.at);
        EXPECT_EQ(status.remainingSeconds, c.remaining) << c.at;
        EXPECT_TRUE(status.isRunning());
    }
}

TEST_F(SQLiteStoreRowsTest, UnreadableIdsAndPhasesReadAsAbsentButTheStateMustBeValid) {
    startRun(1000, 1500);
    // With check constraints ignored, the update plants a non-UUID run id, a capitalised phase, a
    // non-UUID goal id and an empty continuation project id. Each of these must decode as absent
    // while the untouched project id still reads.
    store.execute("PRAGMA ignore_check_constraints = ON;"
                  "UPDATE timer_state SET run_id = 'nope', phase = 'Focus', goal_id = 'x', "
                  "continuation_project_id = ''");
    const auto status = store.timerStatus(1000);
    EXPECT_FALSE(status.id);
    EXPECT_FALSE(status.phase);
    EXPECT_FALSE(status.goalID);
    EXPECT_FALSE(status.continuationProjectID);
    EXPECT_EQ(status.projectID, kProject);

    // The run state gets no such leniency: a capitalised state makes the whole read fail.
    store.execute("UPDATE timer_state SET state = 'Running'");
    EXPECT_EQ(captureError([&] { store.timerStatus(1000); }).errorDescription(),
              "Stored timer state is invalid.");
}

TEST_F(SQLiteStoreRowsTest, MissingTimerRowIsReportedClearly) {
    // With the single row deleted, both the read and the idle write must report it missing rather
    // than read or update no row.
    store.execute("DELETE FROM timer_state");
    const auto error = captureError([&] { store.timerStatus(0); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::database);
    EXPECT_EQ(error.errorDescription(), "Stored timer state is missing.");
    EXPECT_EQ(captureError([&] { Access::writeIdleState(store, 0, 1); }).errorDescription(),
              "Stored timer state is missing.");
}

// ---- Update gate through the store ----

TEST_F(SQLiteStoreRowsTest, InMemoryGateIsInertButARunStillRefusesTheUpdate) {
    // Two gates are taken back to back while idle. Neither call may fail, and the in-memory gate
    // holds no lock.
    auto first = store.acquireUpdateInstallationGate();
    auto second = store.acquireUpdateInstallationGate();
    EXPECT_FALSE(first->holdsLock());
    startRun(1000, 1500);
    // Long past its planned end and not reconciled: still running.
    const auto error = captureError([&] { store.acquireUpdateInstallationGate(); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::invalidTransition);
    EXPECT_EQ(error.errorDescription(), "Update available after your session");
}

// ---- Goals, projects, preferences ----

TEST_F(SQLiteStoreRowsTest, GoalAndProjectRowsDecode) {
    store.runSQL("INSERT INTO projects VALUES (?, 'Book', 'book', 'rose', 5.5, 1, 2)",
                 {Value::uuid(kProject)});
    // The goal id is stored upper-case on purpose, so the lookup below, which binds lower-case
    // text, misses it.
    store.runSQL("INSERT INTO goals(id, title, estimated_sessions, project_id, planned_local_date, done_at, "
                 "created_at, "
                 "updated_at) VALUES (?, 'Draft', 3, ?, '2026-03-01', 9.5, 1, 2)",
                 {Value::text(kRun.uppercased()), Value::uuid(kProject)});
    EXPECT_EQ(store.project(kProject), (FocusProject{kProject, "Book", ProjectColor::rose, 5.5, 1, 2}));
    // Lookups bind the lower-case text the store itself writes.
    EXPECT_FALSE(store.goal(kRun));
    // Lower-casing the stored id lets the same lookup find the row. The unknown ids that follow
    // read as absent.
    store.execute("UPDATE goals SET id = lower(id)");
    EXPECT_EQ(store.goal(kRun),
              (FocusGoal{kRun, "Draft", 3, kProject, "2026-03-01", 9.5, std::nullopt, 1, 2}));
    EXPECT_FALSE(store.goal(kGoal));
    EXPECT_FALSE(store.project(kRun));
}

TEST_F(SQLiteStoreRowsTest, BadGoalAndProjectRowsFailOrReadAbsent) {
    // With foreign keys off, a goal can reference a project id that is not a UUID. That optional
    // field then reads as absent while the goal itself still reads.
    store.execute("PRAGMA foreign_keys = OFF");
    store.runSQL(
        "INSERT INTO goals(id, title, project_id, planned_local_date, created_at, updated_at) VALUES (?, "
        "'G', 'not-a-uuid', '2026-03-01', 1, 2)",
        {Value::uuid(kGoal)});
    EXPECT_FALSE(store.goal(kGoal)->projectID);
    // The capitalised colour makes the project read fail outright instead of reading as absent.
    store.runSQL("INSERT INTO projects VALUES (?, 'P', 'p', 'Blue', NULL, 1, 2)", {Value::uuid(kProject)});
    EXPECT_EQ(captureError([&] { store.project(kProject); }).errorDescription(), "Invalid project.");
    // A goal whose required id is not a UUID fails the whole list read, unlike the optional
    // project id above.
    store.execute(
        "INSERT INTO goals(id, title, planned_local_date, created_at, updated_at) VALUES ('bad', 'G', "
        "'2026-03-01', 1, 2)");
    EXPECT_EQ(captureError([&] { Access::allGoals(store); }).errorDescription(), "Invalid goal ID.");
}

TEST_F(SQLiteStoreRowsTest, AvailableProjectRefusesMissingAndArchivedOnes) {
    // Passing no project yields no project. A requested project must exist and have no archived
    // time, or the call is refused, and the archived case is refused with invalidQuery.
    EXPECT_FALSE(Access::availableProject(store, std::nullopt));
    const std::string message = "Choose an available project.";
    EXPECT_EQ(captureError([&] { Access::availableProject(store, kProject); }).errorDescription(), message);
    store.runSQL("INSERT INTO projects VALUES (?, 'Book', 'book', 'mint', NULL, 1, 2)",
                 {Value::uuid(kProject)});
    EXPECT_EQ(Access::availableProject(store, kProject)->name, "Book");
    store.execute("UPDATE projects SET archived_at = 3");
    EXPECT_EQ(captureError([&] { Access::availableProject(store, kProject); }).kind(),
              DrevanError::Kind::invalidQuery);
}

TEST_F(SQLiteStoreRowsTest, PreferencesRowDecodes) {
    EXPECT_EQ(store.preferences(), AppPreferences{});
    // Plants an unreadable selected goal id, which reads as absent, and a valid standalone project
    // id. reward_moments is set to 0, which reads as false, and reward_sound to 2, which reads as
    // true. Deleting the row then makes the read fail.
    store.execute("PRAGMA foreign_keys = OFF; UPDATE app_preferences SET selected_goal_id = 'x', "
                  "standalone_project_id = '" +
                  kProject.lowercased() +
                  "', reward_moments = 0, reward_sound = 2, weekly_target_hours = 7.5");
    EXPECT_EQ(store.preferences(), (AppPreferences{std::nullopt, kProject, false, true, 7.5}));
    store.execute("DELETE FROM app_preferences");
    EXPECT_EQ(captureError([&] { store.preferences(); }).errorDescription(), "Preferences unavailable.");
}

// validTitle trims surrounding whitespace, including a trailing newline. It refuses an empty
// result, a result over the limit (201 x's against 200), and a tab, a newline or either multi-byte
// sequence inside the text. Several bytes after an e still pass a limit of 1, so the limit does
// not count bytes. Every refused case uses limit 200, so one message serves them all.
TEST(SQLiteStoreTitleTest, TitleRuleTable) {
    const std::string refusal200 = "Enter 1\u2013200 characters without control characters.";
    struct Case {
        std::string input;
        std::int64_t limit;
        std::optional<std::string> result;
    };
    const std::vector<Case> cases = {
        {"  Write the draft  ", 200, "Write the draft"},
        {"Ends in a break\n", 200, "Ends in a break"},
        {"   ", 200, std::nullopt},
        {"", 200, std::nullopt},
        {std::string(200, 'x'), 200, std::string(200, 'x')},
        {std::string(201, 'x'), 200, std::nullopt},
        {"line\nbreak", 200, std::nullopt},
        {"tab\tinside", 200, std::nullopt},
        {"joined\xE2\x80\x8D"
         "emoji",
         200, std::nullopt},
        {"soft\xC2\xAD"
         "hyphen",
         200, std::nullopt},
        {std::string(48, 'p'), 48, std::string(48, 'p')},
        {"e\xCC\x81\xCC\x82", 1, "e\xCC\x81\xCC\x82"},
    };
    for (const auto& c : cases) {
        if (c.result) {
            EXPECT_EQ(SQLiteStore::validTitle(c.input, c.limit), *c.result) << c.input;
        } else {
            const auto error = captureError([&] { SQLiteStore::validTitle(c.input, c.limit); });
            EXPECT_EQ(error.kind(), DrevanError::Kind::invalidQuery);
            EXPECT_EQ(error.errorDescription(), refusal200) << c.input;
        }
    }
    // The refusal message carries the limit passed in, here 48.
    EXPECT_EQ(captureError([] { SQLiteStore::validTitle(std::string(49, 'p'), 48); }).errorDescription(),
              "Enter 1\u201348 characters without control characters.");
}

} // namespace
} // namespace drevan
