/*
 * Drives DailyGoalSectionState, the logic behind the daily-goal settings field, against a real
 * model and the fixture's fake scheduler. A draft saves only after a one-second rest or on commit.
 * Invalid drafts and drafts equal to the stored number never save. The switch saves the stored
 * number, and a stored change or showing the section replaces the draft. Saves are counted by
 * reading the daily-goal change log from the database, minus the entries SetUp itself wrote.
 */
#include "DrevanApp/Editors/DailyGoalSectionState.h"

#include "Support/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace drevan::testing {
namespace {

// The goal on at 2 and one focus session completed today.
class DailyGoalSectionStateTest : public ::testing::Test, public AppTestEnvironment {
protected:
    // Stores the goal on at 2, then finishes one focus session so today stands at 1 of 2. Last it
    // records the log length, so each test sees only its own saves.
    void SetUp() override {
        AppModel& model = makeModel();
        ASSERT_TRUE(model.setDailyGoal(true, 2, true));
        completeFocusSession(*this);
        ASSERT_TRUE(model.dailyGoalProgress().today);
        ASSERT_EQ(model.dailyGoalProgress().today->completedSessions, 1);
        changesBefore = dailyGoalChangeLog(databasePath()).size();
    }

    // The log entries written after SetUp, each the session count that was saved.
    std::vector<std::int64_t> newChanges() const {
        std::vector<std::int64_t> all = dailyGoalChangeLog(databasePath());
        return std::vector<std::int64_t>(all.begin() + std::ptrdiff_t(changesBefore), all.end());
    }

    // Length of the change log once SetUp is done; newChanges slices from this index.
    std::size_t changesBefore = 0;
};

// Each setDraft restarts the rest delay. "1" would have saved one second after it was typed, but
// "12" came at 0.9 s and restarted the delay. At 1.8 s in total, "12" has rested only 0.9 s, so
// nothing is saved. The further 0.2 s brings it to 1.1 s and 12 saves, once.
TEST_F(DailyGoalSectionStateTest, TypingSavesNothingUntilTheDraftRestsForASecond) {
    DailyGoalSectionState state(*model, scheduler, QStringLiteral("2"));
    state.shown();
    state.setDraft(QStringLiteral(""));
    state.setDraft(QStringLiteral("1"));
    advance(0.9);
    state.setDraft(QStringLiteral("12"));
    advance(0.9);
    EXPECT_TRUE(newChanges().empty());
    EXPECT_EQ(model->dailyGoalProgress().settings.sessions, 2);

    advance(0.2);
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{12});
    const DailyGoalProgress& progress = model->dailyGoalProgress();
    EXPECT_EQ(progress.settings.sessions, 12);
    ASSERT_TRUE(progress.today);
    // A raised target applies to today at once: 1 of 12 is not met, and nothing waits until
    // tomorrow.
    EXPECT_EQ(progress.today->target, 12);
    EXPECT_FALSE(progress.today->isMet());
    EXPECT_FALSE(progress.targetStartsTomorrow());
    EXPECT_FALSE(state.hasPendingSave());
}

// Commit saves 7 at once and turns the draft into the stored text "7". The later two seconds add
// no second entry.
TEST_F(DailyGoalSectionStateTest, CommitSavesAtOnceAndTheDraftTakesTheStoredText) {
    DailyGoalSectionState state(*model, scheduler, QStringLiteral("2"));
    state.shown();
    state.setDraft(QStringLiteral("07"));
    state.commit();
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{7});
    EXPECT_EQ(state.draft(), QStringLiteral("7"));
    EXPECT_FALSE(state.hasPendingSave()) << "the commit replaces the rest delay";
    advance(2);
    EXPECT_EQ(newChanges().size(), 1u);
}

struct DraftCase {
    const char* draft;
    const char* why;
};

// "02" parses to the stored 2, so it counts as unchanged. Each case rests 1.5 s, past the delay,
// and then commits, and the draft must still read as typed.
TEST_F(DailyGoalSectionStateTest, DraftsThatAreInvalidOrStoredAlreadyNeverSave) {
    const DraftCase cases[] = {
        {"2", "the stored number"},
        {"02", "the stored number with a leading zero"},
        {"", "empty"},
        {"0", "out of range"},
        {"100", "out of range"},
        {" 5", "a space"},
        {"+5", "a sign"},
    };
    DailyGoalSectionState state(*model, scheduler, QStringLiteral("2"));
    state.shown();
    for (const DraftCase& c : cases) {
        SCOPED_TRACE(c.why);
        state.setDraft(QString::fromUtf8(c.draft));
        EXPECT_FALSE(state.hasPendingSave());
        advance(1.5);
        state.commit();
        EXPECT_EQ(state.draft(), QString::fromUtf8(c.draft)) << "left as typed";
    }
    EXPECT_TRUE(newChanges().empty());
}

// Turning the goal off while "9" is pending writes enabled=false with the stored 2. The pending 9
// never reaches the log, even after two seconds.
TEST_F(DailyGoalSectionStateTest, TheSwitchSavesTheStoredNumberNotTheDraft) {
    DailyGoalSectionState state(*model, scheduler, QStringLiteral("2"));
    state.shown();
    state.setDraft(QStringLiteral("9"));
    state.setEnabled(false);
    EXPECT_FALSE(model->dailyGoalProgress().settings.enabled);
    EXPECT_EQ(model->dailyGoalProgress().settings.sessions, 2);
    advance(2);
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{2}) << "the pending draft was dropped";
}

// A setDailyGoal call from outside the section replaces the pending draft "5" with "4". Once the
// delay has passed, the model still holds 4, so the dropped draft did not save.
TEST_F(DailyGoalSectionStateTest, AStoredChangeFromElsewhereReplacesTheDraft) {
    DailyGoalSectionState state(*model, scheduler, QStringLiteral("2"));
    state.shown();
    state.setDraft(QStringLiteral("5"));
    ASSERT_TRUE(model->setDailyGoal(true, 4, std::nullopt));
    EXPECT_EQ(state.draft(), QStringLiteral("4"));
    advance(2);
    EXPECT_EQ(model->dailyGoalProgress().settings.sessions, 4);
}

// A draft typed before shown() is thrown away: showing reloads the stored 6 and leaves no save
// pending.
TEST_F(DailyGoalSectionStateTest, ShowingTheSectionReplacesItsDraftWithTheStoredNumber) {
    DailyGoalSectionState state(*model, scheduler, QStringLiteral("2"));
    ASSERT_TRUE(model->setDailyGoal(true, 6, std::nullopt));
    state.setDraft(QStringLiteral("31"));
    state.shown();
    EXPECT_EQ(state.draft(), QStringLiteral("6"));
    EXPECT_FALSE(state.hasPendingSave());
}

// Putting a directory where the database file should be makes the model fail to open its storage,
// so it refuses every change. The refused commit of "08" keeps the draft as typed rather than
// normalising it, and planningError carries the model's data-unavailable message.
TEST_F(DailyGoalSectionStateTest, ARefusedSaveKeepsTheDraftAndShowsTheModelsMessage) {
    // A model whose database cannot be opened refuses every change.
    model.reset();
    std::filesystem::remove_all(home.path() / ".local/share/tarnwick");
    std::filesystem::create_directories(databasePath());
    AppModel& broken = makeModel();
    ASSERT_TRUE(broken.storageError());
    DailyGoalSectionState state(broken, scheduler, QStringLiteral("2"));
    state.shown();
    state.setDraft(QStringLiteral("08"));
    state.commit();
    EXPECT_EQ(state.draft(), QStringLiteral("08"));
    EXPECT_EQ(broken.planningError(), AppModel::dataUnavailableMessage);
}

} // namespace
} // namespace drevan::testing
