/*
 * Tests the goal editor in three parts: the `editedGoal` rule that turns a draft into either a
 * goal or a refusal message, the fallback text for failed saves, and `GoalEditorState`, which
 * copies a stored goal into a draft and writes it back through `AppModel`. Before each fixture
 * test, a fresh model gets one project and one goal. `storedGoal` then rereads that goal, so each
 * test checks what the model really holds. A refused save leaves both the draft and the stored
 * goal as they were, with the reason in `state.error`.
 */
#include "DrevanApp/Editors/GoalEditorState.h"

#include "Support/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

const QString kEstimateMessage = QStringLiteral("Enter 1–99 sessions, or leave it empty.");

struct EstimateCase {
    const char* text;
    std::optional<std::int64_t> estimate;
    bool refused;
};

// Every case passes the same title, padded with spaces, and no project. An accepted case returns
// the original goal with that title kept untrimmed, the parsed estimate, and `projectID` cleared.
// A refused case returns only the estimate message, even though the title would pass.
TEST(GoalEditorRuleTest, TheEstimateIsCheckedFirstAndTheTitleTravelsAsTyped) {
    FocusGoal goal;
    goal.id = numberedUUID(0x60, 1);
    goal.title = "Write";
    goal.estimatedSessions = 3;
    goal.projectID = numberedUUID(0x61, 1);
    goal.plannedLocalDate = "2026-09-02";
    // Empty or blank text means no estimate, and " 7 " is trimmed to 7. 0 and 120 fall outside
    // 1–99, and "x" is not a number.
    const EstimateCase cases[] = {
        {"", std::nullopt, false}, {"  ", std::nullopt, false}, {" 7 ", 7, false},         {"99", 99, false},
        {"0", std::nullopt, true}, {"120", std::nullopt, true}, {"x", std::nullopt, true},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto edited = editedGoal(
            goal, GoalEditorDraft{QStringLiteral("  Draft "), QString::fromUtf8(c.text), std::nullopt});
        if (c.refused) {
            EXPECT_EQ(std::get<QString>(edited), kEstimateMessage);
            continue;
        }
        FocusGoal expected = goal;
        expected.title = "  Draft ";
        expected.estimatedSessions = c.estimate;
        expected.projectID = std::nullopt;
        EXPECT_EQ(std::get<FocusGoal>(edited), expected);
    }
    // A missing or empty store message falls back to the generic text, while a non-empty one is
    // shown unchanged.
    EXPECT_EQ(goalSaveFailureMessage(std::nullopt), QStringLiteral("Couldn’t save this goal."));
    EXPECT_EQ(goalSaveFailureMessage(QString()), QStringLiteral("Couldn’t save this goal."));
    EXPECT_EQ(goalSaveFailureMessage(QStringLiteral("Goal not found.")), QStringLiteral("Goal not found."));
}

class GoalEditorStateTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override {
        AppModel& model = makeModel();
        projectID = model.createProject(QStringLiteral("Deep"), ProjectColor::mint);
        ASSERT_TRUE(projectID);
        ASSERT_TRUE(model.createGoal(QStringLiteral("Write"), 3, projectID, false));
        ASSERT_EQ(model.goals().size(), 1u);
    }
    // `front()` relies on `SetUp` having asserted exactly one goal.
    FocusGoal storedGoal() const { return model->goals().front(); }

    std::optional<UUID> projectID;
};

// The draft is a copy taken at construction, so renaming the stored goal later does not reach it.
// Saving afterwards puts "Write" back, because save writes every draft field over the goal.
TEST_F(GoalEditorStateTest, SeedsFromTheGoalAndIgnoresItsLaterChanges) {
    GoalEditorState state(storedGoal());
    EXPECT_EQ(state.draft, (GoalEditorDraft{QStringLiteral("Write"), QStringLiteral("3"), projectID}));
    FocusGoal renamed = storedGoal();
    renamed.title = "Elsewhere";
    ASSERT_TRUE(model->saveGoal(renamed));
    EXPECT_EQ(state.draft.title, QStringLiteral("Write"));
    state.draft.estimate = QStringLiteral("4");
    ASSERT_TRUE(state.save(*model));
    EXPECT_EQ(storedGoal().title, "Write") << "Save writes the sheet's fields over the goal";
}

// 120 is above 99, so save refuses before the model is touched, and both the title and the
// estimate stay as stored.
TEST_F(GoalEditorStateTest, ARefusedEstimateSavesNothingAndKeepsTheFields) {
    GoalEditorState state(storedGoal());
    state.draft = {QStringLiteral("Rewrite"), QStringLiteral("120"), std::nullopt};
    EXPECT_FALSE(state.save(*model));
    EXPECT_EQ(state.error, kEstimateMessage);
    EXPECT_EQ(state.draft, (GoalEditorDraft{QStringLiteral("Rewrite"), QStringLiteral("120"), std::nullopt}));
    EXPECT_EQ(storedGoal().title, "Write");
    EXPECT_EQ(storedGoal().estimatedSessions, 3);
}

// Clearing the text and resetting the project both turn into nullopt on the saved goal rather than
// keeping the old values.
TEST_F(GoalEditorStateTest, AnEmptyEstimateAndNoProjectRemoveBoth) {
    GoalEditorState state(storedGoal());
    state.draft.estimate.clear();
    state.draft.projectID.reset();
    ASSERT_TRUE(state.save(*model));
    EXPECT_FALSE(state.error);
    EXPECT_EQ(storedGoal().estimatedSessions, std::nullopt);
    EXPECT_EQ(storedGoal().projectID, std::nullopt);
}

// The estimate stays "3", so it passes. The untrimmed blank title reaches the model, which refuses
// it, and the model's message becomes `state.error`.
TEST_F(GoalEditorStateTest, AStoreRefusalShowsTheStoreMessage) {
    GoalEditorState state(storedGoal());
    state.draft.title = QStringLiteral("   ");
    EXPECT_FALSE(state.save(*model));
    EXPECT_EQ(state.error, QStringLiteral("Enter 1–200 characters without control characters."));
    EXPECT_EQ(state.draft.title, QStringLiteral("   "));
    EXPECT_EQ(storedGoal().title, "Write");
}

} // namespace
} // namespace drevan::testing
