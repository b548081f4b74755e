/*
 * Tests the store's goal rules one by one: title and estimate checks, list order with display
 * numbers and renumbering on move, today's date in the process zone, done, archive and restore
 * stamps with selection clearing, and session counts, including counts kept between reloads. Most
 * tests use the `GoalStoreTest` fixture's store. Cases that need a clean table or several
 * connections open their own in-memory or file stores. Refusals are compared with the message
 * constants below, and failing writes are forced with temporary triggers to show that the store
 * leaves nothing half written.
 */
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/ErrorCapture.h"
#include "Support/GoalTestSupport.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drevan {
namespace {

using namespace testing::goals;
using testing::errorOf;

// `TitlesFollowTheTitleRule` shows this is expected for a title that is empty after trimming, is
// longer than 200 grapheme clusters, or holds an inner line break or a soft hyphen.
const DrevanError kTitleError =
    DrevanError::invalidQuery("Enter 1–200 characters without control characters.");
// Expected for an estimate of 0, 100 or any negative number. The title is checked before the
// estimate.
const DrevanError kEstimateError = DrevanError::invalidQuery("Estimate must be 1–99 sessions or empty.");
// Expected when updating, completing, archiving or restoring an unknown goal.
const DrevanError kNotFound = DrevanError::invalidQuery("Goal not found.");
// Expected when `bringGoalToToday` is given an unknown, done or archived goal.
const DrevanError kUnavailable = DrevanError::invalidQuery("Choose an unfinished, available goal.");
// Expected when `moveGoal` is given an unknown, done or archived goal as the moving goal or as the
// target.
const DrevanError kReorderError = DrevanError::invalidQuery("Choose unfinished, available goals to reorder.");

// Builds a string of exactly `times` copies of `piece`, for length-limit cases. Returns empty for
// 0 or fewer.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class GoalsTest : public GoalStoreTest {
protected:
    // Creates a goal with no estimate and no project, without selecting it, at a fixed default
    // time unless one is given.
    FocusGoal create(const std::string& title, Instant at = utc(2024, 3, 10, 10)) {
        return store.createGoal(title, std::nullopt, std::nullopt, at, false);
    }
    // Titles in the order the store lists them.
    std::vector<std::string> titles(bool includeArchived = true) {
        std::vector<std::string> result;
        for (const FocusGoal& goal : store.goals(includeArchived))
            result.push_back(goal.title);
        return result;
    }
    // Sorted by title rather than list order, with '-' for an unnumbered goal, so numbering can be
    // compared whatever the list order.
    std::vector<std::string> orders() {
        return texts(store, "SELECT title||'='||IFNULL(display_order,'-') FROM goals ORDER BY title");
    }
    std::optional<UUID> selected() { return store.preferences().selectedGoalID; }
};

TEST_F(GoalsTest, ANewDatabaseHasNoGoalsAndNoCounts) {
    EXPECT_TRUE(store.goals(true).empty());
    EXPECT_TRUE(store.goalSessionCounts().empty());
}

// Unnumbered goals list by creation time. Numbered goals list ahead of unnumbered ones, so a goal
// created earlier but never numbered still lists last.
TEST_F(GoalsTest, CreatedGoalsListByCreationUntilMovedAndNewOnesListLast) {
    const FocusGoal first = create("first", utc(2024, 3, 10, 10, 0));
    create("second", utc(2024, 3, 10, 10, 1));
    const FocusGoal third = create("third", utc(2024, 3, 10, 10, 2));
    EXPECT_EQ(titles(), (std::vector<std::string>{"first", "second", "third"}));

    store.moveGoal(third.id, first.id, false);
    EXPECT_EQ(titles(), (std::vector<std::string>{"third", "first", "second"}));
    // Moving "third" before "first" numbers every goal: third=0, first=1, second=2.
    EXPECT_EQ(orders(), (std::vector<std::string>{"first=1", "second=2", "third=0"}));

    create("fourth", utc(2024, 3, 10, 9)); // earlier creation time, but unnumbered
    EXPECT_EQ(titles(), (std::vector<std::string>{"third", "first", "second", "fourth"}));
}

// Each case moves one goal and checks the resulting numbers. The done goal E and the archived goal
// F are numbered too. Trace of the first case: without A the order is B,C,D,E,F, and placing A
// after C gives B0, C1, A2, D3, E4, F5.
TEST_F(GoalsTest, AMoveNumbersEveryGoalOfTheTable) {
    struct Case {
        const char* moving;
        const char* target;
        bool after;
        std::vector<std::string> orders;
    };
    const std::vector<Case> cases{
        {"A", "C", true, {"A=2", "B=0", "C=1", "D=3", "E=4", "F=5"}},
        {"D", "B", false, {"A=0", "B=2", "C=3", "D=1", "E=4", "F=5"}},
        {"A", "A", true, {"A=-", "B=-", "C=-", "D=-", "E=-", "F=-"}},
    };
    for (const Case& c : cases) {
        // A fresh in-memory store per case, so every case starts from unnumbered goals.
        SQLiteStore fresh(":memory:", SQLiteAccessMode::readWrite);
        std::vector<FocusGoal> made;
        for (int i = 0; i < 6; ++i)
            made.push_back(fresh.createGoal(std::string(1, static_cast<char>('A' + i)), std::nullopt,
                                            std::nullopt, utc(2024, 3, 10, 10, i), false));
        fresh.setGoalDone(made[4].id, true, utc(2024, 3, 10, 11)); // E: done
        fresh.archiveGoal(made[5].id, utc(2024, 3, 10, 11));       // F: archived
        // Maps a one-letter title to its goal, so 'A' is `made[0]`.
        const auto byTitle = [&](const char* title) {
            return made[static_cast<std::size_t>(title[0] - 'A')].id;
        };
        fresh.moveGoal(byTitle(c.moving), byTitle(c.target), c.after);
        EXPECT_EQ(texts(fresh, "SELECT title||'='||IFNULL(display_order,'-') FROM goals ORDER BY title"),
                  c.orders)
            << c.moving << " to " << c.target;
    }
}

// Two goals with the same creation time, inserted "b" first. The list breaks the tie by the id's
// text, so "a" comes first. Each title is the first character of its id.
TEST_F(GoalsTest, GoalsCreatedTogetherListByIDText) {
    for (const char* id : {"b0000000-0000-4000-8000-000000000000", "a0000000-0000-4000-8000-000000000000"}) {
        store.runSQL("INSERT INTO goals(id,title,planned_local_date,created_at,updated_at) "
                     "VALUES(?,?,'2024-03-10',5,5)",
                     {Value::text(id), Value::text(std::string(1, id[0]))});
    }
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b"}));
}

// A single row whose id does not parse fails the whole listing with a database error. The row is
// not skipped.
TEST_F(GoalsTest, AStoredGoalWhoseIDIsNotAUUIDFailsTheListing) {
    create("Fine");
    store.runSQL("INSERT INTO goals(id,title,planned_local_date,created_at,updated_at) "
                 "VALUES('not-a-uuid','Broken','2024-03-10',5,5)",
                 {});
    EXPECT_EQ(errorOf([&] { store.goals(true); }), DrevanError::database("Invalid goal ID."));
}

// Leaving out archived goals still lists done ones.
TEST_F(GoalsTest, ListingWithoutArchivedGoalsKeepsDoneOnes) {
    create("open", utc(2024, 3, 10, 10, 0));
    store.setGoalDone(create("done", utc(2024, 3, 10, 10, 1)).id, true, utc(2024, 3, 10, 11));
    store.archiveGoal(create("archived", utc(2024, 3, 10, 10, 2)).id, utc(2024, 3, 10, 11));
    EXPECT_EQ(titles(false), (std::vector<std::string>{"open", "done"}));
    EXPECT_EQ(titles(true), (std::vector<std::string>{"open", "done", "archived"}));
}

// Outer spaces, tabs and a trailing newline are trimmed away. An inner line break or a soft hyphen
// is refused. The length limit is 200 grapheme clusters.
TEST_F(GoalsTest, TitlesFollowTheTitleRule) {
    struct Case {
        std::string title;
        std::optional<std::string> stored; // absent: refused
    };
    const std::vector<Case> cases{
        {"  Write the report \t", "Write the report"},
        {"Ship it\n", "Ship it"},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"Line\nbreak", std::nullopt},
        {"soft\u00adhyphen", std::nullopt},
        {repeated("x", 200), repeated("x", 200)},
        {repeated("x", 201), std::nullopt},
        // Grapheme clusters, not code points or bytes: 200 accented letters and 200 flags pass.
        {repeated("e\u0301", 200), repeated("e\u0301", 200)},
        {repeated("e\u0301", 201), std::nullopt},
        {repeated("\U0001F1E9\U0001F1EA", 200), repeated("\U0001F1E9\U0001F1EA", 200)},
        {repeated("\U0001F1E9\U0001F1EA", 201), std::nullopt},
    };
    for (const Case& c : cases) {
        // For refused titles `create` throws before the inner checks run, so only the captured
        // error is compared.
        const auto error = errorOf([&] {
            const FocusGoal goal = create(c.title);
            EXPECT_EQ(goal.title, c.stored);
            EXPECT_EQ(store.goal(goal.id)->title, c.stored);
        });
        if (c.stored)
            EXPECT_FALSE(error) << c.title;
        else
            EXPECT_EQ(error, kTitleError) << c.title;
    }
    // Five cases are stored: the two trimmed titles and the three 200-cluster titles.
    EXPECT_EQ(store.goals(true).size(), 5u);
}

TEST_F(GoalsTest, EstimatesOutsideOneToNinetyNineAreRefusedAfterTheTitle) {
    for (std::int64_t estimate : {0, 100, -3}) {
        EXPECT_EQ(
            errorOf([&] { store.createGoal("Plan", estimate, std::nullopt, utc(2024, 3, 10, 10), false); }),
            kEstimateError);
    }
    // A blank title with an estimate of 0 reports the title error, which shows the title is
    // checked first.
    EXPECT_EQ(errorOf([&] { store.createGoal(" ", 0, std::nullopt, utc(2024, 3, 10, 10), false); }),
              kTitleError);
    EXPECT_EQ(store.createGoal("Plan", 99, std::nullopt, utc(2024, 3, 10, 10), false).estimatedSessions, 99);
    EXPECT_EQ(
        store.createGoal("Plan", std::nullopt, std::nullopt, utc(2024, 3, 10, 10), false).estimatedSessions,
        std::nullopt);
    // Of the goals stored here, only the one without an estimate has a NULL column. 99 is stored
    // as given.
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM goals WHERE estimated_sessions IS NULL"), 1);
}

// Creating with selection selects the new goal. While a focus run or a short break is running,
// this is refused and no goal is created. Creating without selection works at any time and keeps
// the current selection.
TEST_F(GoalsTest, CreatingWithSelectionNeedsAnIdleTimer) {
    const FocusGoal earlier =
        store.createGoal("Earlier", std::nullopt, std::nullopt, utc(2024, 3, 10, 9), true);
    EXPECT_EQ(selected(), earlier.id);
    for (const char* phase : {"focus", "short_break"}) {
        setRunning(store, runningPhase(phase));
        EXPECT_EQ(errorOf([&] {
                      store.createGoal("Next", std::nullopt, std::nullopt, utc(2024, 3, 10, 10), true);
                  }),
                  DrevanError::invalidTransition("Finish the current timer before choosing a goal."));
        EXPECT_EQ(store.goals(true).size(), 1u);
    }
    store.createGoal("Unselected", std::nullopt, std::nullopt, utc(2024, 3, 10, 10), false);
    EXPECT_EQ(selected(), earlier.id);
}

// A goal's project must exist and must not be archived. The same check applies when editing a
// goal.
TEST_F(GoalsTest, AGoalNeedsAnAvailableProject) {
    const UUID active = UUID::random();
    const UUID archived = UUID::random();
    insertProject(store, active, "Active");
    insertProject(store, archived, "Archived", true);
    const FocusGoal goal = store.createGoal("With project", 2, active, utc(2024, 3, 10, 10), false);
    EXPECT_EQ(store.goal(goal.id)->projectID, active);
    for (const UUID& project : {archived, UUID::random()}) {
        EXPECT_EQ(errorOf([&] { store.createGoal("Refused", 2, project, utc(2024, 3, 10, 10), false); }),
                  DrevanError::invalidQuery("Choose an available project."));
    }
    EXPECT_EQ(store.goals(true).size(), 1u);

    FocusGoal moved = goal;
    moved.projectID = archived;
    EXPECT_EQ(errorOf([&] { store.updateGoal(moved); }),
              DrevanError::invalidQuery("Choose an available project."));
}

// `updateGoal` takes only the title, which is trimmed, the estimate and the project from its
// input. The planned date, creation time and done time come from the stored row, and `updatedAt`
// comes from the clock argument.
TEST_F(GoalsTest, EditingChangesOnlyTitleEstimateAndProjectStampedWithTheClock) {
    const FocusGoal goal = store.createGoal("Draft", 3, std::nullopt, utc(2024, 3, 10, 10), false);
    store.setGoalDone(goal.id, true, utc(2024, 3, 10, 11));
    FocusGoal edited = goal;
    edited.title = "  Final  ";
    edited.estimatedSessions = std::nullopt;
    edited.plannedLocalDate = "1999-01-01";
    edited.createdAt = 1;
    const FocusGoal stored = store.updateGoal(edited, [] { return utc(2024, 3, 10, 12); });
    EXPECT_EQ(stored.title, "Final");
    EXPECT_EQ(stored.estimatedSessions, std::nullopt);
    EXPECT_EQ(stored.plannedLocalDate, "2024-03-10");
    EXPECT_EQ(stored.createdAt, utc(2024, 3, 10, 10));
    EXPECT_EQ(stored.doneAt, utc(2024, 3, 10, 11));
    EXPECT_EQ(stored.updatedAt, utc(2024, 3, 10, 12));
    EXPECT_EQ(store.goal(goal.id), stored);
}

// Four actions report an unknown goal as not found. Moving to today and reordering report it with
// their own messages.
TEST_F(GoalsTest, AnUnknownGoalIsNotFoundExceptWhereTheActionNamesItsOwnMessage) {
    const UUID unknown = UUID::random();
    FocusGoal missing;
    missing.id = unknown;
    missing.title = "Missing";
    EXPECT_EQ(errorOf([&] { store.updateGoal(missing); }), kNotFound);
    EXPECT_EQ(errorOf([&] { store.setGoalDone(unknown, true, 1); }), kNotFound);
    EXPECT_EQ(errorOf([&] { store.archiveGoal(unknown, 1); }), kNotFound);
    EXPECT_EQ(errorOf([&] { store.restoreGoal(unknown, 1); }), kNotFound);
    EXPECT_EQ(errorOf([&] { store.bringGoalToToday(unknown, 1); }), kUnavailable);
    EXPECT_EQ(errorOf([&] { store.moveGoal(unknown, unknown, false); }), kReorderError);
}

TEST_F(GoalsTest, TodayIsTheDayOfTheActionInTheProcesssZone) {
    // The planned day is the local day in the process zone at the action's instant.
    ScopedProcessZone berlin("Europe/Berlin");
    const FocusGoal goal = create("Late", local(zone("Europe/Berlin"), 2024, 3, 10, 23, 30));
    EXPECT_EQ(goal.plannedLocalDate, "2024-03-10");
    store.setGoalDone(goal.id, true, local(zone("Europe/Berlin"), 2024, 3, 10, 23, 45));
    const FocusGoal reopened =
        store.setGoalDone(goal.id, false, local(zone("Europe/Berlin"), 2024, 3, 11, 8));
    EXPECT_EQ(reopened.plannedLocalDate, "2024-03-11");
    EXPECT_EQ(reopened.doneAt, std::nullopt);

    ScopedProcessZone tokyo("Asia/Tokyo");
    // 20:00 UTC on the reopening day is 05:00 of the following day in Tokyo (UTC+9), so the
    // planned day moves one day further.
    EXPECT_EQ(store.bringGoalToToday(goal.id, utc(2024, 3, 11, 20)).plannedLocalDate, "2024-03-12");
}

// Completing a done goal again keeps the first done time, update time and planned date. Completing
// a goal clears the selection only when that goal was the selected one, and reopening it does not
// select it again.
TEST_F(GoalsTest, CompletingTwiceKeepsTheFirstTimesAndClearsOnlyItsOwnSelection) {
    const FocusGoal other = store.createGoal("Other", std::nullopt, std::nullopt, utc(2024, 3, 10, 9), true);
    const FocusGoal goal = create("Goal");
    store.setGoalDone(goal.id, true, utc(2024, 3, 10, 11));
    EXPECT_EQ(selected(), other.id);
    const FocusGoal again = store.setGoalDone(goal.id, true, utc(2024, 3, 10, 12));
    EXPECT_EQ(again.doneAt, utc(2024, 3, 10, 11));
    EXPECT_EQ(again.updatedAt, utc(2024, 3, 10, 11));
    EXPECT_EQ(again.plannedLocalDate, "2024-03-10");

    store.setGoalDone(other.id, true, utc(2024, 3, 10, 13));
    EXPECT_EQ(selected(), std::nullopt);
    store.setGoalDone(other.id, false, utc(2024, 3, 10, 14));
    EXPECT_EQ(selected(), std::nullopt); // reopening does not select
}

// Archiving the selected goal clears the selection. A second archive keeps the first archive time
// and `updatedAt`, while every restore stamps `updatedAt`, even on a goal that is not archived.
TEST_F(GoalsTest, ArchivingKeepsTheFirstArchiveTimeAndRestoringAlwaysStamps) {
    const FocusGoal goal = store.createGoal("Goal", std::nullopt, std::nullopt, utc(2024, 3, 10, 9), true);
    const FocusGoal archived = store.archiveGoal(goal.id, utc(2024, 3, 10, 10));
    EXPECT_EQ(selected(), std::nullopt);
    const FocusGoal again = store.archiveGoal(goal.id, utc(2024, 3, 10, 11));
    EXPECT_EQ(again.archivedAt, utc(2024, 3, 10, 10));
    EXPECT_EQ(again.updatedAt, archived.updatedAt);

    const FocusGoal restored = store.restoreGoal(goal.id, utc(2024, 3, 10, 12));
    EXPECT_EQ(restored.archivedAt, std::nullopt);
    EXPECT_EQ(store.restoreGoal(goal.id, utc(2024, 3, 10, 13)).updatedAt, utc(2024, 3, 10, 13));
    // An archived goal can be completed and reopened and stays archived.
    store.archiveGoal(goal.id, utc(2024, 3, 10, 14));
    // Completing an archived goal leaves it archived.
    EXPECT_TRUE(store.setGoalDone(goal.id, true, utc(2024, 3, 10, 15)).isArchived());
}

// An open goal from an earlier day moves to today and is stamped. Done and archived goals are
// refused and keep their old planned date.
TEST_F(GoalsTest, OnlyUnfinishedAvailableGoalsMoveToToday) {
    const FocusGoal earlier = create("Earlier", utc(2024, 3, 8, 10));
    const FocusGoal moved = store.bringGoalToToday(earlier.id, utc(2024, 3, 10, 9));
    EXPECT_EQ(moved.plannedLocalDate, "2024-03-10");
    EXPECT_EQ(moved.updatedAt, utc(2024, 3, 10, 9));

    const FocusGoal done = create("Done", utc(2024, 3, 8, 10));
    store.setGoalDone(done.id, true, utc(2024, 3, 8, 11));
    const FocusGoal archived = create("Archived", utc(2024, 3, 8, 10));
    store.archiveGoal(archived.id, utc(2024, 3, 8, 11));
    for (const UUID& id : {done.id, archived.id}) {
        EXPECT_EQ(errorOf([&] { store.bringGoalToToday(id, utc(2024, 3, 10, 9)); }), kUnavailable);
        EXPECT_EQ(store.goal(id)->plannedLocalDate, "2024-03-08");
    }
}

// Moving B first numbers every goal, so a refused move has existing numbers it could disturb.
// Three refusals follow: the target is done, the moving goal is archived, and the target is
// unknown. The numbers stay the same after all three.
TEST_F(GoalsTest, RefusedReordersChangeNoOrder) {
    const FocusGoal a = create("A", utc(2024, 3, 10, 10, 0));
    const FocusGoal b = create("B", utc(2024, 3, 10, 10, 1));
    const FocusGoal done = create("C", utc(2024, 3, 10, 10, 2));
    const FocusGoal archived = create("D", utc(2024, 3, 10, 10, 3));
    store.moveGoal(b.id, a.id, false);
    store.setGoalDone(done.id, true, utc(2024, 3, 10, 11));
    store.archiveGoal(archived.id, utc(2024, 3, 10, 11));
    const auto before = orders();

    EXPECT_EQ(errorOf([&] { store.moveGoal(a.id, done.id, true); }), kReorderError);
    EXPECT_EQ(errorOf([&] { store.moveGoal(archived.id, a.id, true); }), kReorderError);
    EXPECT_EQ(errorOf([&] { store.moveGoal(a.id, UUID::random(), true); }), kReorderError);
    EXPECT_EQ(orders(), before);
}

// Only completed focus sessions count toward a goal. A cancelled focus session and a completed
// break do not, and a session without a goal adds to no goal. Goals with no counted sessions are
// left out of the map.
TEST_F(GoalsTest, SessionCountsCountCompletedFocusSessionsOnly) {
    const FocusGoal goal = create("Counted");
    const FocusGoal idle = create("Idle");
    insertSession(store, sessionRow(sessionID(1), 0, 1500, "focus", "completed", goal.id));
    insertSession(store, sessionRow(sessionID(2), 2000, 3500, "focus", "completed", goal.id));
    insertSession(store, sessionRow(sessionID(3), 4000, 4100, "focus", "cancelled", goal.id));
    insertSession(store, sessionRow(sessionID(4), 5000, 5300, "short_break", "completed", goal.id));
    insertSession(store, sessionRow(sessionID(5), 6000, 7500, "focus", "completed"));
    // Archiving the goal afterwards keeps its count.
    store.archiveGoal(goal.id, 8000);

    const auto counts = store.goalSessionCounts();
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.at(goal.id), 2);
    EXPECT_FALSE(counts.contains(idle.id));

    // One stored session whose goal id does not parse fails the whole count.
    store.runSQL("UPDATE sessions SET goal_id='not-a-uuid' WHERE id=?", {Value::uuid(sessionID(5))});
    EXPECT_EQ(errorOf([&] { store.goalSessionCounts(); }),
              DrevanError::database("Invalid goal ID in history."));
}

// A store that counted once counts on from what it found after this connection's additions and goal changes,
// and counts again after anything else: its counts are always a fresh connection's.
TEST(GoalSessionCountsTest, CountsKeptBetweenReloadsAreTheCountsOfAFreshConnection) {
    struct Change final {
        const char* name;
        std::function<void(SQLiteStore& own, SQLiteStore& other, const UUID& a, const UUID& b)> apply;
    };
    // Reassigns a stored session's goal through the store, so the change happens on `own`'s
    // connection.
    const auto assign = [](SQLiteStore& own, std::uint32_t n, const std::optional<UUID>& goal) {
        own.assignSessionGoal(*own.session(sessionID(n)), goal);
    };
    const std::vector<Change> changes = {
        {"a session moved from one goal to another",
         [&](SQLiteStore& own, SQLiteStore&, const UUID&, const UUID& b) { assign(own, 1, b); }},
        {"the last session of a goal given none",
         [&](SQLiteStore& own, SQLiteStore&, const UUID&, const UUID&) { assign(own, 3, std::nullopt); }},
        {"a session without a goal given one, a cancelled one too",
         [&](SQLiteStore& own, SQLiteStore&, const UUID& a, const UUID&) {
             assign(own, 4, a);
             assign(own, 5, a);
         }},
        {"a session added here with a goal, then given another",
         [&](SQLiteStore& own, SQLiteStore&, const UUID& a, const UUID& b) {
             insertSession(own, sessionRow(sessionID(6), 9000, 10500, "focus", "completed", a));
             assign(own, 6, b);
         }},
        {"a session added elsewhere",
         [](SQLiteStore&, SQLiteStore& other, const UUID& a, const UUID&) {
             insertSession(other, sessionRow(sessionID(7), 9000, 10500, "focus", "completed", a));
         }},
        {"an old session changed elsewhere and one added there",
         [](SQLiteStore&, SQLiteStore& other, const UUID& a, const UUID& b) {
             other.runSQL("UPDATE sessions SET goal_id=? WHERE id=?",
                          {Value::uuid(b), Value::uuid(sessionID(2))});
             insertSession(other, sessionRow(sessionID(8), 9000, 10500, "focus", "completed", a));
         }},
        {"a session deleted here",
         [](SQLiteStore& own, SQLiteStore&, const UUID&, const UUID&) {
             own.runSQL("DELETE FROM sessions WHERE id=?", {Value::uuid(sessionID(1))});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        testing::TemporaryFolder folder;
        const std::string path = folder.file("tarnwick.sqlite3");
        SQLiteStore own(path, SQLiteAccessMode::readWrite);
        SQLiteStore other(path, SQLiteAccessMode::readWrite);
        const UUID a = own.createGoal("A", std::nullopt, std::nullopt, 0, false).id;
        const UUID b = own.createGoal("B", std::nullopt, std::nullopt, 0, false).id;
        insertSession(own, sessionRow(sessionID(1), 0, 1500, "focus", "completed", a));
        insertSession(own, sessionRow(sessionID(2), 2000, 3500, "focus", "completed", a));
        insertSession(own, sessionRow(sessionID(3), 4000, 5500, "focus", "completed", b));
        // Session 4 has no goal, and session 5 is cancelled and has no goal. Neither counts at the
        // start.
        insertSession(own, sessionRow(sessionID(4), 6000, 7500, "focus", "completed"));
        insertSession(own, sessionRow(sessionID(5), 8000, 8500, "focus", "cancelled"));
        // This first call gives `own` counts that the change might make out of date.
        own.goalSessionCounts();
        change.apply(own, other, a, b);
        // A read-only store opened on the same file gives the fresh connection's counts.
        EXPECT_EQ(own.goalSessionCounts(), SQLiteStore(path, SQLiteAccessMode::readOnly).goalSessionCounts());
    }
}

// Temporary triggers make one write of a multi-write action fail. Each time the whole action is
// undone.
TEST_F(GoalsTest, AGoalWriteThatFailsHalfwayLeavesNothingBehind) {
    store.execute("CREATE TEMP TRIGGER refuse_selection BEFORE UPDATE ON app_preferences "
                  "BEGIN SELECT RAISE(ABORT,'selection refused'); END");
    EXPECT_EQ(errorOf([&] {
                  // The goal insert and the selection write fail together, so no goal is left.
                  store.createGoal("Selected", std::nullopt, std::nullopt, utc(2024, 3, 10, 10), true);
              }),
              DrevanError::database("selection refused"));
    EXPECT_TRUE(store.goals(true).empty());
    store.execute("DROP TRIGGER refuse_selection");

    // Completing or archiving the selected goal clears the selection in the same transaction.
    const FocusGoal chosen =
        store.createGoal("Chosen", std::nullopt, std::nullopt, utc(2024, 3, 10, 9), true);
    store.execute("CREATE TEMP TRIGGER refuse_selection BEFORE UPDATE ON app_preferences "
                  "BEGIN SELECT RAISE(ABORT,'selection refused'); END");
    EXPECT_EQ(errorOf([&] { store.setGoalDone(chosen.id, true, utc(2024, 3, 10, 10)); }),
              DrevanError::database("selection refused"));
    EXPECT_EQ(errorOf([&] { store.archiveGoal(chosen.id, utc(2024, 3, 10, 10)); }),
              DrevanError::database("selection refused"));
    // Both refused actions leave the goal row and the selection exactly as they were.
    EXPECT_EQ(store.goal(chosen.id), chosen);
    EXPECT_EQ(selected(), chosen.id);
    store.execute("DROP TRIGGER refuse_selection");
    // With the trigger dropped, the same archive succeeds.
    store.archiveGoal(chosen.id, utc(2024, 3, 10, 10));

    std::vector<FocusGoal> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(create(std::string(1, static_cast<char>('A' + i)), utc(2024, 3, 10, 10, i)));
    // This move numbers every goal, so the next move has to rewrite existing numbers.
    store.moveGoal(made[1].id, made[0].id, false);
    const auto before = orders();
    // The renumbering fails at its third goal, after two rows were already written.
    store.execute("CREATE TEMP TRIGGER refuse_order BEFORE UPDATE OF display_order ON goals "
                  "WHEN NEW.display_order=2 BEGIN SELECT RAISE(ABORT,'order refused'); END");
    EXPECT_EQ(errorOf([&] { store.moveGoal(made[3].id, made[1].id, false); }),
              DrevanError::database("order refused"));
    // The rows renumbered before the failure are back to their old numbers, so the whole
    // renumbering was undone.
    EXPECT_EQ(orders(), before);
}

} // namespace
} // namespace drevan
