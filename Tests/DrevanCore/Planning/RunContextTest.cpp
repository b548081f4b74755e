/*
 * Tests how the store works out the goal, project and label for a focus run, both when a run
 * starts and when a focus run resumes after a break. The fixture holds one available and one
 * archived project. start resolves a context inside a write transaction, and startError turns a
 * thrown DrevanError into a value so a refusal can be compared whole. afterBreak stores a running
 * short break whose continuation fields hold the earlier run's choices, then resolves the context
 * from that timer row.
 */
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/GoalTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace drevan {
namespace {

using namespace testing::goals;
using RunContext = SQLiteStore::RunContext;

class RunContextTest : public GoalStoreTest {
protected:
    UUID activeProject = UUID::random();
    UUID archivedProject = UUID::random();

    // The trailing true makes the second project the unavailable one that later tests see refused
    // or dropped.
    void SetUp() override {
        insertProject(store, activeProject, "Thesis");
        insertProject(store, archivedProject, "Old", true);
    }

    RunContext start(std::optional<UUID> goal, std::optional<UUID> project,
                     std::optional<std::string> label) {
        return store.writeTransaction([&] { return store.focusContext(goal, project, label); });
    }
    // Returns nullopt when start succeeds, so a test can expect both the exact error and the lack
    // of one.
    std::optional<DrevanError> startError(std::optional<UUID> goal, std::optional<UUID> project,
                                          std::optional<std::string> label) {
        try {
            start(goal, project, label);
        } catch (const DrevanError& error) {
            return error;
        }
        return std::nullopt;
    }
    // The break that follows a focus run, as the timer row holds it.
    std::optional<RunContext> afterBreak(std::optional<UUID> goal, std::optional<UUID> project,
                                         std::optional<std::string> label) {
        // The continuation fields and label on the break row are what continuationContext reads
        // back to decide the next run.
        RunningTimer timer = runningPhase("short_break");
        timer.continuationGoalID = goal;
        timer.continuationProjectID = project;
        timer.label = label;
        setRunning(store, timer);
        return store.writeTransaction([&] { return store.continuationContext(store.timerStatus(0)); });
    }
    FocusGoal goal(const std::string& title, std::optional<UUID> project) {
        // A fixed creation time keeps goal rows the same from run to run.
        return store.createGoal(title, std::nullopt, project, utc(2024, 3, 10, 9), false);
    }
};

TEST_F(RunContextTest, AStartWithoutGoalTakesTheProjectOrTheTrimmedLabel) {
    // With a project given, the label passed in is replaced by the project's stored name; a lone
    // label is trimmed of surrounding spaces and the newline.
    EXPECT_EQ(start(std::nullopt, std::nullopt, std::nullopt), RunContext{});
    EXPECT_EQ(start(std::nullopt, activeProject, "ignored"),
              (RunContext{std::nullopt, activeProject, "Thesis"}));
    EXPECT_EQ(start(std::nullopt, std::nullopt, "  Reading \n"),
              (RunContext{std::nullopt, std::nullopt, "Reading"}));
}

TEST_F(RunContextTest, AStartWithoutGoalRefusesAnUnavailableProjectOrABadLabel) {
    EXPECT_EQ(startError(std::nullopt, archivedProject, std::nullopt),
              DrevanError::invalidQuery("Choose an available project."));
    // A random id names no project and is refused with the same message as an archived one.
    EXPECT_EQ(startError(std::nullopt, UUID::random(), "label"),
              DrevanError::invalidQuery("Choose an available project."));
    // A label of only spaces trims to empty, which is refused rather than treated as no label.
    EXPECT_EQ(startError(std::nullopt, std::nullopt, "  "),
              DrevanError::invalidProjectLabel("Project label cannot be empty."));
}

TEST_F(RunContextTest, AStartWithAGoalTakesTheGoalsCurrentActiveProject) {
    const FocusGoal withProject = goal("Chapter 2", activeProject);
    // With a goal, the project argument is ignored and the goal's own project and its name are
    // used.
    EXPECT_EQ(start(withProject.id, archivedProject, "ignored"),
              (RunContext{"Chapter 2", activeProject, "Thesis"}));
    const FocusGoal staleProject = goal("Chapter 1", activeProject);
    // Raw SQL skips the store's checks so the goal can point at an archived project; the start
    // then keeps the goal but drops both project and label instead of failing.
    store.runSQL("UPDATE goals SET project_id=? WHERE id=?",
                 {Value::uuid(archivedProject), Value::uuid(staleProject.id)});
    EXPECT_EQ(start(staleProject.id, std::nullopt, std::nullopt),
              (RunContext{"Chapter 1", std::nullopt, std::nullopt}));
}

TEST_F(RunContextTest, AStartRefusesAGoalThatIsGoneDoneOrArchived) {
    const FocusGoal done = goal("Done", std::nullopt);
    store.setGoalDone(done.id, true, utc(2024, 3, 10, 10));
    const FocusGoal archived = goal("Archived", std::nullopt);
    store.archiveGoal(archived.id, utc(2024, 3, 10, 10));
    // The random id stands for a goal that does not exist, which gets the same refusal as done and
    // archived goals.
    for (const UUID& id : {done.id, archived.id, UUID::random()}) {
        EXPECT_EQ(startError(id, std::nullopt, std::nullopt),
                  DrevanError::invalidTransition("Choose an unfinished, available goal."));
    }
}

TEST_F(RunContextTest, AfterABreakTheGoalContinuesWithItsCurrentTitleUntilItIsFinished) {
    const FocusGoal chapter = goal("Chapter", activeProject);
    FocusGoal renamed = chapter;
    renamed.title = "Chapter 3";
    store.updateGoal(renamed);
    store.runSQL("UPDATE projects SET name='Dissertation' WHERE id=?", {Value::uuid(activeProject)});
    // The break stored the old label, but the continuation reads the goal title and project name
    // afresh, so both renames show.
    EXPECT_EQ(afterBreak(chapter.id, activeProject, "Thesis"),
              (RunContext{"Chapter 3", activeProject, "Dissertation"}));

    store.setGoalDone(chapter.id, true, utc(2024, 3, 10, 11));
    // A finished goal ends the continuation entirely: the result is nullopt, not an empty context.
    EXPECT_EQ(afterBreak(chapter.id, activeProject, "Thesis"), std::nullopt);
    store.setGoalDone(chapter.id, false, utc(2024, 3, 10, 11));
    // Undone again but archived: the continuation still gives nothing.
    store.archiveGoal(chapter.id, utc(2024, 3, 10, 11));
    EXPECT_EQ(afterBreak(chapter.id, activeProject, "Thesis"), std::nullopt);
}

TEST_F(RunContextTest, AfterABreakWithoutGoalTheLabelOrTheActiveProjectContinues) {
    EXPECT_EQ(afterBreak(std::nullopt, std::nullopt, "Reading"),
              (RunContext{std::nullopt, std::nullopt, "Reading"}));
    EXPECT_EQ(afterBreak(std::nullopt, std::nullopt, std::nullopt), RunContext{});
    EXPECT_EQ(afterBreak(std::nullopt, activeProject, "Thesis"),
              (RunContext{std::nullopt, activeProject, "Thesis"}));
    // A project archived during the break is dropped, and so is the label the break carried.
    EXPECT_EQ(afterBreak(std::nullopt, archivedProject, "Old"), RunContext{});
    // A project id with no row is dropped the same way as an archived one.
    EXPECT_EQ(afterBreak(std::nullopt, UUID::random(), "Gone"), RunContext{});
}

} // namespace
} // namespace drevan
