// A store that lists goals again after its own changes reads only the changed rows where it can; the list
// must be exactly the one a store opened afresh on the same file reads, after every kind of change.

#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/GoalTestSupport.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace drevan {
namespace {

using namespace testing::goals;
using Value = SQLiteStore::DatabaseValue;

// Builds one file database with eight goals, one of them moved and one archived. `warm` is the
// long-lived connection whose repeated listings are under test, and `cold` opens a new connection
// for every comparison.
struct Goals final {
    testing::TemporaryFolder folder;
    // A file on disk is needed so that `cold` and other connections open the same database as
    // `warm`.
    std::string path = (folder.path() / "tarnwick.sqlite3").string();
    SQLiteStore warm{path, SQLiteAccessMode::readWrite};
    std::vector<FocusGoal> made;

    // The goals are created a minute apart, so their creation order is fixed.
    Goals() {
        for (int i = 0; i < 8; ++i)
            made.push_back(warm.createGoal("goal " + std::to_string(i), std::nullopt, std::nullopt,
                                           utc(2024, 3, 10, 10, i), false));
        // This move gives the goals display numbers, so later changes act on numbered rows.
        warm.moveGoal(made[5].id, made[1].id, false);
        // The archived goal makes `goals(true)` list an archived row as well.
        warm.archiveGoal(made[7].id, utc(2024, 3, 10, 12));
    }

    // A temporary store that reads the list once and closes, so nothing cached can affect it.
    std::vector<FocusGoal> cold() { return SQLiteStore(path, SQLiteAccessMode::readWrite).goals(true); }
};

// A named change applied to a freshly built `Goals`. The name is printed with any mismatch.
struct Change final {
    const char* name;
    std::function<void(Goals&)> apply;
};

TEST(GoalListCacheTest, ListsAfterEveryKindOfChangeMatchAFreshRead) {
    const std::vector<Change> changes = {
        {"nothing changed", [](Goals&) {}},
        {"a goal marked done",
         [](Goals& g) { g.warm.setGoalDone(g.made[2].id, true, utc(2024, 3, 10, 13)); }},
        {"a goal renamed",
         [](Goals& g) {
             FocusGoal goal = g.made[3];
             goal.title = "renamed";
             g.warm.updateGoal(goal);
         }},
        {"a goal archived", [](Goals& g) { g.warm.archiveGoal(g.made[4].id, utc(2024, 3, 10, 13)); }},
        {"a goal added",
         [](Goals& g) { g.warm.createGoal("added", std::nullopt, std::nullopt, utc(2024, 3, 9), false); }},
        {"a goal moved", [](Goals& g) { g.warm.moveGoal(g.made[6].id, g.made[0].id, false); }},
        {"a goal removed",
         [](Goals& g) { g.warm.runSQL("DELETE FROM goals WHERE id=?", {Value::uuid(g.made[2].id)}); }},
        {"a goal's creation moved earlier",
         [](Goals& g) {
             // Clears the display number and moves the creation time back to 0 by raw SQL. Nothing
             // goes through the store's own goal methods, and the row's place in the list changes.
             g.warm.runSQL("UPDATE goals SET display_order=NULL, created_at=0 WHERE id=?",
                           {Value::uuid(g.made[4].id)});
         }},
        {"every goal changed in one statement",
         [](Goals& g) { g.warm.runSQL("UPDATE goals SET title=title||'!'", {}); }},
        {"every goal removed in one statement", [](Goals& g) { g.warm.runSQL("DELETE FROM goals", {}); }},
        {"a change rolled back",
         [](Goals& g) {
             try {
                 // The lambda throws, and the test expects the update to be undone. Goal 1 must
                 // then still be open in `warm`'s next list.
                 g.warm.writeTransaction([&] {
                     g.warm.runSQL("UPDATE goals SET done_at=1 WHERE id=?", {Value::uuid(g.made[1].id)});
                     throw std::runtime_error("rolled back");
                 });
             } catch (const std::runtime_error&) {
             }
         }},
        {"listed inside a change that is then rolled back",
         [](Goals& g) {
             try {
                 g.warm.writeTransaction([&] {
                     g.warm.runSQL(
                         "INSERT INTO goals(id,title,planned_local_date,created_at,updated_at) "
                         "VALUES('00000000-0000-0000-0000-0000000000AA','gone again','2024-03-11',1,1)",
                         {});
                     g.warm.runSQL("UPDATE goals SET done_at=1 WHERE id=?", {Value::uuid(g.made[1].id)});
                     // Listing inside the transaction lets `warm` read the inserted row and the
                     // done mark before they are undone. Its next list after the rollback must
                     // show neither.
                     g.warm.goals(true);
                     throw std::runtime_error("rolled back");
                 });
             } catch (const std::runtime_error&) {
             }
         }},
        {"a goal changed by another connection",
         [](Goals& g) {
             // A second connection writes the file, so `warm` has to notice a change it did not
             // make itself.
             SQLiteStore other(g.path, SQLiteAccessMode::readWrite);
             other.setGoalDone(g.made[0].id, true, utc(2024, 3, 10, 13));
         }},
    };
    for (const Change& change : changes) {
        // A fresh `Goals` for each change, so the changes never pile up.
        Goals g;
        // The first listing also gives `warm` a list to reuse before the change is applied.
        ASSERT_EQ(g.warm.goals(true), g.cold()) << change.name << ", before";
        change.apply(g);
        EXPECT_EQ(g.warm.goals(true), g.cold()) << change.name;
        // `made[6]` is gone after "every goal removed", so the further change runs only while the
        // goal still exists.
        if (g.warm.goal(g.made[6].id))
            g.warm.setGoalDone(g.made[6].id, true, utc(2024, 3, 10, 14));
        EXPECT_EQ(g.warm.goals(true), g.cold()) << change.name << ", then another goal marked done";
    }
}

} // namespace
} // namespace drevan
