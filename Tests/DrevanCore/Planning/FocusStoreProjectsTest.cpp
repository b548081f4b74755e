/*
 * Store-level tests on an in-memory SQLite fixture covering projects, preferences and assigning
 * goals to sessions. They check name normalization and length limits, name collisions among active
 * projects only, and what archiving does to goals and preferences. They also cover listing order,
 * preference validation and session goal changes. Errors are checked by their user-facing text
 * through failure, and some tests write tables directly with runSQL or read them with text, either
 * to reach states the API refuses or to confirm what was stored.
 */
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/ProgressTestSupport.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace drevan {
namespace {

using testing::focusAt;
using testing::insertSession;
using testing::makeSession;
using testing::singleText;

// Shared timestamp; offsets such as kAt + 10 let assertions tell which call set a time.
constexpr Instant kAt = 1718000000.0;

// Any exception other than DrevanError escapes and fails the test. A call that returns normally
// yields "no error", so a missing failure shows up in the mismatch.
template <class F> std::string failure(F&& call) {
    try {
        call();
    } catch (const DrevanError& error) {
        return error.errorDescription();
    }
    return "no error";
}

class FocusStoreProjectsTest : public testing::InMemoryStoreTest {
protected:
    // Returns an empty optional for a NULL column, which the last preferences check relies on.
    std::optional<std::string> text(const std::string& sql) { return singleText(store, sql); }
};

TEST_F(FocusStoreProjectsTest, SameNameInOtherCaseReturnsTheActiveProject) {
    const FocusProject writing = store.createProject("Writing", ProjectColor::rose, kAt);
    // Surrounding whitespace and the newline are trimmed and case is folded before matching, so
    // the existing project comes back and mint is ignored.
    const FocusProject again = store.createProject("  writing\n", ProjectColor::mint, kAt + 10);
    EXPECT_EQ(again, writing);
    EXPECT_EQ(again.color, ProjectColor::rose);
    EXPECT_EQ(text("SELECT COUNT(*) FROM projects"), "1");
    EXPECT_EQ(text("SELECT normalized_name FROM projects"), "writing");

    // Canonically equivalent spellings collide too: precomposed é against e + combining acute.
    const FocusProject cafe = store.createProject("Caf\u00e9", ProjectColor::blue, kAt);
    // Both spellings normalize to the same name, so the second create returns the first project.
    EXPECT_EQ(store.createProject("CAFE\u0301", ProjectColor::slate, kAt).id, cafe.id);
    // Diacritics are not folded away.
    EXPECT_NE(store.createProject("Cafe", ProjectColor::slate, kAt).id, cafe.id);
}

TEST_F(FocusStoreProjectsTest, NamesAreOneToFortyEightCharacters) {
    const std::string message = "Enter 1\u201348 characters without control characters.";
    std::string name48;
    // 48 such pairs are 96 code points yet pass, so the limit counts user-perceived characters,
    // not code points or bytes.
    for (int i = 0; i < 48; ++i)
        name48 += "e\u0301"; // one character each
    EXPECT_NO_THROW(store.createProject(name48, ProjectColor::blue, kAt));
    EXPECT_EQ(failure([&] { store.createProject(name48 + "x", ProjectColor::blue, kAt); }), message);
    EXPECT_EQ(failure([&] { store.createProject(" \t ", ProjectColor::blue, kAt); }), message);
    EXPECT_EQ(failure([&] { store.createProject("Two\nlines", ProjectColor::blue, kAt); }), message);
    // Only the 48-character project was stored; each rejected create left no row.
    EXPECT_EQ(text("SELECT COUNT(*) FROM projects"), "1");
}

TEST_F(FocusStoreProjectsTest, ArchivedNamesDoNotCollideUntilRestored) {
    const FocusProject first = store.createProject("Garden", ProjectColor::mint, kAt);
    // Archived projects are excluded from collision checks, so "garden" below gets a new project.
    store.archiveProject(first.id, kAt + 1);
    const FocusProject second = store.createProject("garden", ProjectColor::amber, kAt + 2);
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(failure([&] { store.restoreProject(first.id, kAt + 3); }),
              "An active project already uses this name. Choose a different name.");
    // The failed restore leaves the project archived.
    EXPECT_TRUE(store.project(first.id)->isArchived());

    // An archived project may take an active project's name; an active one may not.
    const FocusProject other = store.createProject("Other", ProjectColor::blue, kAt);
    FocusProject renamed = *store.project(first.id);
    renamed.name = "OTHER";
    // The second argument supplies the update time. Renaming an archived project to an active
    // project's name is allowed.
    EXPECT_EQ(store.updateProject(renamed, [] { return kAt + 4; }).name, "OTHER");
    renamed = other;
    renamed.name = "Garden";
    EXPECT_EQ(failure([&] { store.updateProject(renamed); }),
              "An active project already uses this name. Choose a different name.");
    // Its own name in other letter case is fine.
    renamed.name = "OTHER";
    // The collision check skips the project being updated, and updatedAt comes from the supplied
    // clock.
    const FocusProject updated = store.updateProject(renamed, [] { return kAt + 5; });
    EXPECT_EQ(updated.name, "OTHER");
    EXPECT_EQ(updated.updatedAt, kAt + 5);
    EXPECT_FALSE(updated.isArchived());

    FocusProject missing = other;
    // No project with this id was ever created, so all three calls report it missing.
    missing.id = testing::idNumber(99);
    EXPECT_EQ(failure([&] { store.updateProject(missing); }), "Project not found.");
    EXPECT_EQ(failure([&] { store.archiveProject(missing.id, kAt); }), "Project not found.");
    EXPECT_EQ(failure([&] { store.restoreProject(missing.id, kAt); }), "Project not found.");
}

TEST_F(FocusStoreProjectsTest, ArchivingDetachesUnfinishedGoalsAndTheNextRunsProject) {
    const FocusProject project = store.createProject("Thesis", ProjectColor::lavender, kAt);
    const FocusGoal open = store.createGoal("Draft", std::nullopt, project.id, kAt, false);
    const FocusGoal archived = store.createGoal("Outline", std::nullopt, project.id, kAt, false);
    store.archiveGoal(archived.id, kAt + 1);
    const FocusGoal done = store.createGoal("Read", std::nullopt, project.id, kAt, false);
    store.setGoalDone(done.id, true, kAt + 1);
    AppPreferences preferences = store.preferences();
    preferences.standaloneProjectID = project.id;
    store.updatePreferences(preferences, kAt, TimeZone::utc());

    // Archiving clears the project from goals that are not done, including archived ones, and
    // stamps them with the archive time. A done goal keeps its project, and the standalone project
    // preference is cleared.
    const FocusProject result = store.archiveProject(project.id, kAt + 10);
    EXPECT_EQ(result.archivedAt, kAt + 10);
    EXPECT_FALSE(store.goal(open.id)->projectID);
    EXPECT_EQ(store.goal(open.id)->updatedAt, kAt + 10);
    EXPECT_FALSE(store.goal(archived.id)->projectID);
    EXPECT_EQ(store.goal(done.id)->projectID, project.id);
    EXPECT_FALSE(store.preferences().standaloneProjectID);

    // Archiving again keeps the first archive time but still detaches a goal pointed at it since.
    store.runSQL("UPDATE goals SET project_id=? WHERE id=?",
                 {SQLiteStore::DatabaseValue::uuid(project.id), SQLiteStore::DatabaseValue::uuid(open.id)});
    EXPECT_EQ(store.archiveProject(project.id, kAt + 20).archivedAt, kAt + 10);
    EXPECT_FALSE(store.goal(open.id)->projectID);

    // Restoring reattaches nothing.
    EXPECT_FALSE(store.restoreProject(project.id, kAt + 30).isArchived());
    EXPECT_FALSE(store.goal(open.id)->projectID);
}

// "Alpha" and "alpha" tie once ASCII case is folded. The leading É is not folded and sorts after
// "beta".
TEST_F(FocusStoreProjectsTest, ListingOrdersByNameWithAsciiCaseFolded) {
    const FocusProject beta = store.createProject("beta", ProjectColor::blue, kAt);
    const FocusProject accent = store.createProject("\u00c9tude", ProjectColor::blue, kAt);
    const FocusProject upper = store.createProject("Alpha", ProjectColor::blue, kAt);
    store.archiveProject(upper.id, kAt);
    const FocusProject lower = store.createProject("alpha", ProjectColor::blue, kAt);
    // true includes archived projects; false below leaves out the archived "Alpha".
    const auto all = store.projects(true);
    ASSERT_EQ(all.size(), 4u);
    // Ties are broken by lowercased id, which is random, so the expected order is computed rather
    // than fixed.
    const bool upperFirst = upper.id.lowercased() < lower.id.lowercased();
    EXPECT_EQ(all[0].id, upperFirst ? upper.id : lower.id);
    EXPECT_EQ(all[1].id, upperFirst ? lower.id : upper.id);
    EXPECT_EQ(all[2].id, beta.id);
    EXPECT_EQ(all[3].id, accent.id);
    EXPECT_EQ(store.projects(false).size(), 3u);
}

TEST_F(FocusStoreProjectsTest, PreferencesAreCheckedAndSavedWithTheWeeksTarget) {
    const FocusGoal done = store.createGoal("Done", std::nullopt, std::nullopt, kAt, false);
    store.setGoalDone(done.id, true, kAt);
    AppPreferences preferences = store.preferences();
    preferences.selectedGoalID = done.id;
    preferences.rewardSound = true;
    // A done goal cannot be selected, and the rejected update saves nothing, so rewardSound stays
    // off.
    EXPECT_EQ(failure([&] { store.updatePreferences(preferences, kAt, TimeZone::utc()); }),
              "Choose an unfinished, available goal.");
    EXPECT_FALSE(store.preferences().rewardSound);

    preferences.selectedGoalID.reset();
    preferences.standaloneProjectID = testing::idNumber(42);
    EXPECT_EQ(failure([&] { store.updatePreferences(preferences, kAt, TimeZone::utc()); }),
              "Choose an available project.");

    preferences.standaloneProjectID.reset();
    // 1.2 is not a multiple of half an hour.
    preferences.weeklyTargetHours = 1.2;
    EXPECT_EQ(failure([&] { store.updatePreferences(preferences, kAt, TimeZone::utc()); }),
              "Weekly target must be 0.5\u2013168 hours in half-hour steps.");

    preferences.weeklyTargetHours = 7.5;
    // A valid target is saved in the preferences and also written to weekly_target_records.
    store.updatePreferences(preferences, kAt, TimeZone::utc());
    EXPECT_EQ(store.preferences(), preferences);
    EXPECT_EQ(text("SELECT target_hours FROM weekly_target_records"), "7.5");
    preferences.weeklyTargetHours.reset();
    // Clearing the target stores NULL in the preferences row.
    store.updatePreferences(preferences, kAt, TimeZone::utc());
    EXPECT_FALSE(text("SELECT weekly_target_hours FROM app_preferences"));
}

TEST_F(FocusStoreProjectsTest, ASessionTakesAnotherGoal) {
    const FocusProject project = store.createProject("Novel", ProjectColor::amber, kAt);
    const FocusGoal withProject = store.createGoal("Chapter", std::nullopt, project.id, kAt, false);
    const FocusGoal withoutProject = store.createGoal("Email", std::nullopt, std::nullopt, kAt, false);
    // Session 1 is a cancelled focus session; session 2 is a short break, used below to test the
    // focus-only rule.
    insertSession(store, makeSession(1, focusAt(kAt, 1500).cancelled()));
    insertSession(store, makeSession(2, focusAt(kAt + 2000, 300).asPhase(TimerPhase::shortBreak)));
    SessionRecord session = *store.session(testing::idNumber(1));

    // Assigning copies the goal's title and its project's id and name onto the session.
    session = store.assignSessionGoal(session, withProject.id);
    EXPECT_EQ(session.goalID, withProject.id);
    EXPECT_EQ(session.goalTitle, "Chapter");
    EXPECT_EQ(session.projectID, project.id);
    EXPECT_EQ(session.projectLabel, "Novel");
    // Assigning the same goal again returns an equal record.
    EXPECT_EQ(store.assignSessionGoal(session, withProject.id), session);

    // Detaching keeps the project; a goal without a project clears it.
    session = store.assignSessionGoal(session, std::nullopt);
    EXPECT_FALSE(session.goalID);
    EXPECT_FALSE(session.goalTitle);
    EXPECT_EQ(session.projectLabel, "Novel");
    session = store.assignSessionGoal(session, withoutProject.id);
    EXPECT_FALSE(session.projectID);
    EXPECT_FALSE(session.projectLabel);

    // The store compares the passed record with the stored one, so any edited field makes it
    // reject the change as stale.
    SessionRecord stale = session;
    stale.goalTitle = "Old title";
    EXPECT_EQ(failure([&] { store.assignSessionGoal(stale, std::nullopt); }),
              "This session changed. Refresh and try again.");
    const SessionRecord pause = *store.session(testing::idNumber(2));
    EXPECT_EQ(failure([&] { store.assignSessionGoal(pause, withProject.id); }),
              "Only focus sessions can be assigned a goal.");
    store.archiveGoal(withProject.id, kAt);
    EXPECT_EQ(failure([&] { store.assignSessionGoal(session, withProject.id); }),
              "Choose an available goal.");
    const FocusGoal orphan = store.createGoal("Orphan", std::nullopt, project.id, kAt, false);
    // Archives the project directly in SQL so the orphan goal keeps its project link.
    // archiveProject would have detached it.
    store.runSQL("UPDATE projects SET archived_at=1 WHERE id=?",
                 {SQLiteStore::DatabaseValue::uuid(project.id)});
    EXPECT_EQ(failure([&] { store.assignSessionGoal(session, orphan.id); }), "Choose an available project.");
}

} // namespace
} // namespace drevan
