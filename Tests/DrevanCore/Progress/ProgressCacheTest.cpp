// A store that keeps what its last evaluation read must publish and store exactly what a store opened cold
// on the same database would: after each change below, the warm store's progress and reward feedback, and
// the rows the evaluation writes, are compared with those of a cold store on a copy of the database. Rows
// another connection added are taken in as additions alone, and the rows held before are then checked on a
// connection of their own, as the app checks them away from its main thread: the progress compared is the
// one the app shows once that check is in.

#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Progress/ReportCalendar.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/LocalInstant.h"
#include "Support/ProgressTestSupport.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::focusAt;
using testing::idNumber;
using testing::insertSession;
using testing::makeSession;
using Value = SQLiteStore::DatabaseValue;

const UUID kAlpha = idNumber(1, 0xa1);
const UUID kBeta = idNumber(2, 0xb2);

// Everything an evaluation leaves in the database, as text.
std::vector<std::string> evaluationRows(SQLiteStore& store) {
    std::vector<std::string> rows;
    const auto text = [&](const std::string& sql) {
        store.readTransaction([&] {
            const auto read = store.readRows<std::string>(sql, {}, [](const RowReader& row) {
                std::string line;
                for (int column = 0; column < 3; ++column)
                    line += row.text(column) + "|";
                return line;
            });
            rows.insert(rows.end(), read.begin(), read.end());
        });
    };
    text("SELECT payload,'','' FROM rank_state");
    text("SELECT session_id,'','' FROM rank_processed_sessions ORDER BY session_id");
    text("SELECT achievement_id,earned_at,project_id FROM earned_achievements ORDER BY achievement_id");
    text("SELECT week_start,target_hours,achieved_at FROM weekly_target_records ORDER BY week_start");
    text("SELECT id,value,'' FROM feedback_state ORDER BY id");
    return rows;
}

struct History final {
    testing::TemporaryFolder folder;
    std::string path = (folder.path() / "tarnwick.sqlite3").string();
    std::unique_ptr<SQLiteStore> warm = std::make_unique<SQLiteStore>(path, SQLiteAccessMode::readWrite);
    // Another connection to the same file: its commits are what another process's look like to `warm`.
    std::unique_ptr<SQLiteStore> other = std::make_unique<SQLiteStore>(path, SQLiteAccessMode::readWrite);
    std::uint32_t next = 1;
    int copies = 0;

    SessionRecord add(SQLiteStore& store, const testing::SessionSpec& spec) {
        SessionRecord session = makeSession(next++, spec);
        store.writeTransaction([&] { insertSession(store, session); });
        return session;
    }

    // Checks the rows the warm store holds for progress against the table on a connection of its own, when
    // it asks for it; whether the check had them read again.
    bool checkElsewhere() {
        const std::optional<SQLiteStore::CreditedCheck> check = warm->creditedRowsToCheck();
        if (!check)
            return false;
        const SQLiteStore::CreditedRows found =
            SQLiteStore(path, SQLiteAccessMode::readOnly).creditedRows(check->held.maxRowID);
        return warm->takeCreditedCheck(*check, found);
    }

    // The warm store's progress and feedback at `at` in `zone`, checked against a cold store's on a copy
    // of the database as it stands before either evaluates; whether the check of the rows held had them
    // read again.
    bool expectSameAsCold(const TimeZone& zone, Instant at, const std::string& step) {
        const std::string copy = (folder.path() / ("copy" + std::to_string(++copies) + ".sqlite3")).string();
        warm->execute("VACUUM INTO '" + copy + "'");
        SQLiteStore cold(copy, SQLiteAccessMode::readWrite);

        FocusProgress progress = warm->progress(zone, at);
        const bool reread = checkElsewhere();
        if (reread)
            progress = warm->progress(zone, at);
        EXPECT_EQ(progress, cold.progress(zone, at)) << step;
        EXPECT_FALSE(warm->creditedRowsToCheck()) << step << ": every row taken in is checked";
        EXPECT_EQ(warm->consumeRewardFeedback(false, zone, at), cold.consumeRewardFeedback(false, zone, at))
            << step;
        EXPECT_EQ(evaluationRows(*warm), evaluationRows(cold)) << step;
        return reread;
    }
};

struct Change final {
    const char* name;
    std::function<void(History&, Instant& now, TimeZone& zone)> apply;
    // Whether the check of the rows held finds them changed: another connection changed what progress reads
    // of a row it held, along with rows it added.
    bool heldRowsChange = false;
};

// Each change runs on a warm store that has evaluated a history of a few weeks (two projects, breaks,
// cancelled runs, a weekly target), and is then checked twice: at once and an hour later.
TEST(ProgressCacheTest, WarmEvaluationsMatchColdOnesAfterEveryKindOfChange) {
    const TimeZone berlin = testing::zoneNamed("Europe/Berlin");
    const Instant start = testing::localInstant(berlin, 2024, 3, 1, 9);
    const std::vector<Change> changes = {
        {"nothing changed", [](History&, Instant&, TimeZone&) {}},
        {"a session recorded by this store",
         [](History& h, Instant& now, TimeZone&) {
             h.add(*h.warm, focusAt(now - 1500).withProject(kAlpha));
         }},
        {"a session recorded by another connection",
         [](History& h, Instant& now, TimeZone&) { h.add(*h.other, focusAt(now - 1500)); }},
        {"many sessions recorded elsewhere, with breaks and a cancelled run",
         [](History& h, Instant& now, TimeZone&) {
             for (int i = 0; i < 40; ++i)
                 h.add(*h.other, focusAt(now - 3000.0 * (40 - i), 1800).withProject(i % 2 ? kAlpha : kBeta));
             h.add(*h.other, focusAt(now - 600, 300).asPhase(TimerPhase::shortBreak));
             h.add(*h.other, focusAt(now - 200, 1500).cancelled().endingAt(now - 100));
         }},
        {"a session stored late that started before the last ones",
         [](History& h, Instant& now, TimeZone& zone) {
             const Instant midnight = ReportCalendar(zone).day(now - 6 * 86400.0)->start;
             h.add(*h.other, focusAt(midnight - 1000.7, 3000).withProject(kBeta));
         }},
        {"the history cleared by another connection",
         [](History& h, Instant&, TimeZone&) { h.other->clearHistory(); }},
        {"the history cleared and refilled past its old length elsewhere",
         [](History& h, Instant& now, TimeZone&) {
             h.other->clearHistory();
             for (int i = 0; i < 80; ++i)
                 h.add(*h.other, focusAt(now - 4000.0 * (80 - i), 2400));
         }},
        {"a session's times edited from outside",
         [](History& h, Instant&, TimeZone&) {
             h.other->runSQL("UPDATE sessions SET started_at=started_at-7200, ended_at=ended_at-7200 "
                             "WHERE rowid=(SELECT MIN(rowid) FROM sessions WHERE phase='focus')",
                             {});
         }},
        {"a session moved to another project by this store",
         [](History& h, Instant&, TimeZone&) {
             h.warm->runSQL("UPDATE sessions SET project_id=? WHERE rowid=(SELECT MAX(rowid) FROM sessions "
                            "WHERE phase='focus' AND status='completed')",
                            {Value::uuid(kBeta)});
         }},
        {"the first session of a project given a goal of another by this store, then one of none",
         [](History& h, Instant& now, TimeZone& zone) {
             const FocusProject project = h.warm->createProject("Writing", ProjectColor::blue, now);
             const FocusGoal goal = h.warm->createGoal("Draft", std::nullopt, project.id, now, false);
             const FocusGoal loose = h.warm->createGoal("Notes", std::nullopt, std::nullopt, now, false);
             const std::vector<SessionRecord> sessions = h.warm->allSessions();
             SessionRecord first =
                 *std::find_if(sessions.begin(), sessions.end(), [](const SessionRecord& s) {
                     return s.phase == TimerPhase::focus && s.projectID == kAlpha;
                 });
             first = h.warm->assignSessionGoal(first, goal.id);
             h.warm->progress(zone, now);
             h.warm->assignSessionGoal(first, loose.id);
         }},
        {"the last focus sessions, one cancelled, given a goal by this store",
         [](History& h, Instant& now, TimeZone&) {
             h.add(*h.warm, focusAt(now - 4000, 1500).cancelled().endingAt(now - 3000));
             const FocusProject project = h.warm->createProject("Writing", ProjectColor::blue, now);
             const FocusGoal goal = h.warm->createGoal("Draft", std::nullopt, project.id, now, false);
             for (const SessionRecord& session : h.warm->allSessions())
                 if (session.phase == TimerPhase::focus && session.startedAt > now - 2 * 86400.0)
                     h.warm->assignSessionGoal(session, goal.id);
         }},
        {"a session of one project given a goal of another by this store, with a month between them",
         [](History& h, Instant& now, TimeZone& zone) {
             now += 32 * 86400.0;
             const SessionRecord back = h.add(*h.warm, focusAt(now - 1800.4, 1500).withProject(kAlpha));
             h.warm->progress(zone, now);
             const FocusProject project = h.warm->createProject("Writing", ProjectColor::blue, now);
             const FocusGoal goal = h.warm->createGoal("Draft", std::nullopt, project.id, now, false);
             h.warm->assignSessionGoal(*h.warm->session(back.id), goal.id);
         }},
        {"the first session, across a midnight of 1990 from a start off the grid of this century's instants, "
         "given another project",
         [](History& h, Instant& now, TimeZone& zone) {
             h.add(*h.warm,
                   focusAt(testing::localInstant(zone, 1990, 5, 2, 23, 50) + 0.1, 1500).withProject(kBeta));
             h.warm->progress(zone, now);
             const FocusProject project = h.warm->createProject("Writing", ProjectColor::blue, now);
             const FocusGoal goal = h.warm->createGoal("Draft", std::nullopt, project.id, now, false);
             const std::vector<SessionRecord> sessions = h.warm->allSessions();
             h.warm->assignSessionGoal(sessions.front(), goal.id);
         }},
        {"an old session moved to another project elsewhere, and a session added there",
         [](History& h, Instant& now, TimeZone&) {
             h.other->runSQL("UPDATE sessions SET project_id=? WHERE rowid=(SELECT MIN(rowid) FROM sessions "
                             "WHERE phase='focus' AND status='completed')",
                             {Value::uuid(kBeta)});
             h.add(*h.other, focusAt(now - 1500));
         },
         true},
        {"an old session shortened elsewhere, and a session added there",
         [](History& h, Instant& now, TimeZone&) {
             h.other->runSQL("UPDATE sessions SET planned_duration_seconds=60 WHERE rowid=(SELECT MIN(rowid) "
                             "FROM sessions WHERE phase='focus' AND status='completed')",
                             {});
             h.add(*h.other, focusAt(now - 1500));
         },
         true},
        {"an old session cancelled elsewhere, and a longer session added there",
         [](History& h, Instant& now, TimeZone&) {
             h.other->runSQL("UPDATE sessions SET status='cancelled' WHERE rowid=(SELECT MIN(rowid) FROM "
                             "sessions WHERE phase='focus' AND status='completed')",
                             {});
             h.add(*h.other, focusAt(now - 3000, 3000));
         },
         true},
        {"an old session given another goal title elsewhere, and a session added there",
         [](History& h, Instant& now, TimeZone&) {
             h.other->runSQL("UPDATE sessions SET goal_title='Renamed' WHERE rowid=(SELECT MIN(rowid) FROM "
                             "sessions WHERE phase='focus' AND status='completed')",
                             {});
             h.add(*h.other, focusAt(now - 1500));
         }},
        {"an old session's id stored in capitals elsewhere, and a session added there",
         [](History& h, Instant& now, TimeZone&) {
             h.other->runSQL("UPDATE sessions SET id=upper(id) WHERE rowid=(SELECT MIN(rowid) FROM sessions "
                             "WHERE phase='focus' AND status='completed')",
                             {});
             h.add(*h.other, focusAt(now - 1500));
         }},
        {"a session deleted by this store",
         [](History& h, Instant&, TimeZone&) {
             h.warm->runSQL("DELETE FROM sessions WHERE rowid=(SELECT MAX(rowid) FROM sessions)", {});
         }},
        // One statement that empties a table reports no row; only the connection's change count sees it.
        {"the history emptied by this store in one statement",
         [](History& h, Instant&, TimeZone&) { h.warm->runSQL("DELETE FROM sessions", {}); }},
        {"the replayed ids emptied by this store in one statement",
         [](History& h, Instant&, TimeZone&) { h.warm->runSQL("DELETE FROM rank_processed_sessions", {}); }},
        {"a goal added and renamed by this store",
         [](History& h, Instant& now, TimeZone&) {
             const FocusGoal goal = h.warm->createGoal("Draft", 2, std::nullopt, now, false);
             h.warm->runSQL("UPDATE goals SET title='Draft two' WHERE id=?", {Value::uuid(goal.id)});
         }},
        {"the rank replayed by another connection",
         [](History& h, Instant& now, TimeZone& zone) {
             h.add(*h.other, focusAt(now - 1500, 1500));
             h.other->progress(zone, now);
         }},
        {"midnight and a week's end passed",
         [](History& h, Instant& now, TimeZone&) {
             now += 4 * 86400.0;
             h.add(*h.other, focusAt(now - 1500, 1500).withProject(kAlpha));
         }},
        {"a month without sessions, across the change to summer time",
         [](History&, Instant& now, TimeZone&) { now += 31 * 86400.0; }},
        {"a project taken up again after a month away",
         [](History& h, Instant& now, TimeZone&) {
             now += 32 * 86400.0;
             h.add(*h.other, focusAt(now - 1800, 1500).withProject(kAlpha));
         }},
        {"a week away, counted as a comeback, then filled by a session stored late",
         [](History& h, Instant& now, TimeZone& zone) {
             now += 10 * 86400.0;
             h.add(*h.other, focusAt(now - 1800, 1500));
             h.warm->progress(zone, now);
             h.add(*h.other, focusAt(now - 5 * 86400.0, 1500));
         }},
        {"another time zone",
         [](History&, Instant&, TimeZone& zone) { zone = TimeZone::named("Asia/Tokyo").value(); }},
        {"a session across midnight",
         [](History& h, Instant& now, TimeZone& zone) {
             const Instant midnight = ReportCalendar(zone).day(now)->end;
             now = midnight + 1200;
             h.add(*h.other, focusAt(midnight - 600, 1800));
         }},
    };
    for (const Change& change : changes) {
        History h;
        Instant now = start;
        TimeZone zone = berlin;
        AppPreferences preferences = h.warm->preferences();
        preferences.weeklyTargetHours = 6;
        h.warm->updatePreferences(preferences, now, zone);
        for (int day = 0; day < 24; ++day) {
            for (int i = 0; i < day % 4; ++i) {
                // Fractional starts, so that sums in another order would differ in their last bits.
                const Instant at = now - (24 - day) * 86400.0 + i * 3600.0 + 0.3 * day;
                h.add(*h.warm,
                      focusAt(at, 1500 + 300 * i).withProject(i == 1 ? std::optional(kAlpha) : std::nullopt));
            }
            h.add(*h.warm, focusAt(now - (24 - day) * 86400.0 + 20000, 300).asPhase(TimerPhase::shortBreak));
        }
        h.warm->progress(zone, now - 86400.0);
        h.warm->consumeRewardFeedback(true, zone, now - 86400.0);
        EXPECT_FALSE(h.expectSameAsCold(zone, now, std::string(change.name) + ", before"));

        change.apply(h, now, zone);
        EXPECT_EQ(h.expectSameAsCold(zone, now, change.name), change.heldRowsChange)
            << change.name << ": the check found the rows held "
            << (change.heldRowsChange ? "as they were" : "changed");
        h.add(*h.other, focusAt(now + 600, 1500));
        EXPECT_FALSE(h.expectSameAsCold(zone, now + 3600, std::string(change.name) + ", an hour on"));
    }
}

// This store changes a session it holds while the check of its rows reads the table: what the check found
// tells nothing of the rows held, neither changed nor right, and another check is asked for once the
// progress has taken the change in.
TEST(ProgressCacheTest, ACheckThatOverlapsAChangeOfThisStoreIsMadeAgain) {
    History h;
    const TimeZone utc = TimeZone::utc();
    const Instant now = 1704067200.0 + 10 * 86400.0;
    for (int i = 0; i < 6; ++i)
        h.add(*h.warm, focusAt(now - 86400.0 * (6 - i), 1500).withProject(kAlpha));
    h.warm->progress(utc, now);
    h.add(*h.other, focusAt(now - 4000, 1500));
    h.warm->progress(utc, now);
    const std::optional<SQLiteStore::CreditedCheck> check = h.warm->creditedRowsToCheck();
    ASSERT_TRUE(check) << "rows another connection added were taken in unchecked";

    const FocusProject project = h.warm->createProject("Writing", ProjectColor::blue, now);
    const FocusGoal goal = h.warm->createGoal("Draft", std::nullopt, project.id, now, false);
    h.warm->assignSessionGoal(h.warm->allSessions().front(), goal.id);
    const SQLiteStore::CreditedRows found =
        SQLiteStore(h.path, SQLiteAccessMode::readOnly).creditedRows(check->held.maxRowID);
    EXPECT_NE(found, check->held) << "the check read the session in its new project";
    EXPECT_FALSE(h.warm->takeCreditedCheck(*check, found)) << "nothing to read again";
    EXPECT_FALSE(h.warm->creditedRowsToCheck()) << "the progress has yet to take the change in";

    h.warm->progress(utc, now);
    const std::optional<SQLiteStore::CreditedCheck> again = h.warm->creditedRowsToCheck();
    ASSERT_TRUE(again);
    EXPECT_FALSE(h.warm->takeCreditedCheck(
        *again, SQLiteStore(h.path, SQLiteAccessMode::readOnly).creditedRows(again->held.maxRowID)));
    EXPECT_FALSE(h.warm->creditedRowsToCheck()) << "found right";
    h.expectSameAsCold(utc, now, "after the checks");
}

// An evaluation that fails after it has read the new sessions rolls back: what it read is not kept as if
// it had been stored, and the next evaluation does the same as a cold one.
TEST(ProgressCacheTest, AFailedEvaluationLeavesNothingBehind) {
    History h;
    const TimeZone utc = TimeZone::utc();
    const Instant now = 1704067200.0 + 10 * 86400.0;
    for (int i = 0; i < 12; ++i)
        h.add(*h.warm, focusAt(now - 86400.0 * (12 - i), 3600));
    h.warm->progress(utc, now - 86400.0);
    const auto payload = testing::singleText(*h.other, "SELECT payload FROM rank_state");
    h.add(*h.other, focusAt(now - 4000, 3600));
    h.other->runSQL("UPDATE rank_state SET payload='{}'", {});
    EXPECT_THROW(h.warm->progress(utc, now), DrevanError);
    h.other->runSQL("UPDATE rank_state SET payload=?", {Value::text(payload.value())});
    h.expectSameAsCold(utc, now, "after the failure");
}

} // namespace
} // namespace drevan
