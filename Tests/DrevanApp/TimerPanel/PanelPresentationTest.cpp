#include "DrevanApp/TimerPanel/PanelPresentation.h"

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Planning/DailyGoal.h"

#include <gtest/gtest.h>

using namespace drevan;

TEST(PanelPresentationTest, TimerTextShowsWholeMinutesAndNeverGoesNegative) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1500, "25:00"}, {7500, "125:00"}, {59, "00:59"}, {6000, "100:00"},
        {0, "00:00"},    {-3, "00:00"},    {61, "01:01"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(timerText(seconds), QString::fromLatin1(text)) << seconds;
    }
    EXPECT_EQ(ringAccessibleName(timerText(1500)), QStringLiteral("Edit focus duration, 25:00"));
}

// A 561-unit content (the daily goal on, a goal chosen) in the rooms of the screens the panel meets: the ring
// gives up what the content is too high by, down to 120, whatever size it has now; the rest scrolls.
TEST(PanelPresentationTest, TheRingGivesUpWhatThePanelLacksDownToTwoThirds) {
    struct Case {
        const char* name;
        std::optional<int> room;
        int asked;
        int ring;
        int fitted;
    };
    for (const Case& c : {
             Case{"no room known", std::nullopt, 561, 180, 180},
             Case{"no room known, the ring made smaller before", std::nullopt, 501, 120, 180},
             Case{"room to spare", 700, 561, 180, 180},
             Case{"just room", 561, 561, 180, 180},
             Case{"a unit short", 560, 561, 180, 179},
             Case{"1920x1080 at 200 %", 526, 561, 180, 145},
             Case{"1280x800 at 150 %", 515, 561, 180, 134},
             Case{"1280x800 at 150 %, the ring already fitted", 515, 515, 134, 134},
             Case{"room again after a smaller screen", 700, 515, 134, 180},
             Case{"a content that grew with the ring fitted", 515, 540, 134, 120},
             Case{"far too short: the least, and the rest scrolls", 300, 561, 180, 120},
             Case{"no room at all", 0, 561, 150, 120},
         })
        EXPECT_EQ(fittedRingSize(c.room, c.asked, c.ring), c.fitted) << c.name;
}

TEST(PanelPresentationTest, StreakShowsOnlyForAnEnabledGoalWithAStreak) {
    EXPECT_EQ(streakPresentation(true, 0), StreakPresentation{});
    EXPECT_EQ(streakPresentation(false, 4), StreakPresentation{});
    EXPECT_EQ(streakPresentation(true, 1),
              (StreakPresentation{true, "1 day", "1-day daily goal streak. Open Insights"}));
    EXPECT_EQ(streakPresentation(true, 2),
              (StreakPresentation{true, "2 days", "2-day daily goal streak. Open Insights"}));
}

namespace {

struct RowCase {
    const char* name;
    RowState state;
    // Goal row
    bool goalOpen;
    bool goalEstimate;
    TrailingControl goalTrailing;
    QString goalField;
    QString goalSave;
    // Project row
    bool projectOpen;
    TrailingControl projectTrailing;
};

} // namespace

TEST(PanelPresentationTest, RowsFollowTheOpenEditor) {
    using E = ComposerEditor;
    using T = TrailingControl;
    const QString goalOptional = QStringLiteral("Goal, optional");
    const RowCase cases[] = {
        {"nothing open, goal and project shown",
         {std::nullopt, false, 0, true, true},
         false,
         false,
         T::goalPencil,
         goalOptional,
         "Add goal",
         false,
         T::projectPencil},
        {"nothing open, nothing chosen",
         {std::nullopt, false, 0, false, false},
         false,
         false,
         T::none,
         goalOptional,
         "Add goal",
         false,
         T::none},
        {"duration hides the goal pencil only",
         {E::duration, false, 0, true, true},
         false,
         false,
         T::none,
         goalOptional,
         "Add goal",
         false,
         T::projectPencil},
        {"goal chooser with matches",
         {E::goal, true, 3, true, true},
         true,
         false,
         T::clear,
         goalOptional,
         "Add goal",
         false,
         T::projectPencil},
        {"goal chooser, lone create row",
         {E::goal, true, 1, false, true},
         true,
         true,
         T::estimateAndSave,
         goalOptional,
         "Add goal",
         false,
         T::none},
        {"goal chooser, create row not highlighted",
         {E::goal, false, 1, false, true},
         true,
         false,
         T::clear,
         goalOptional,
         "Add goal",
         false,
         T::none},
        {"project chooser",
         {E::project, false, 2, true, true},
         false,
         false,
         T::none,
         goalOptional,
         "Add goal",
         true,
         T::clear},
        {"project editor",
         {E::editProject, false, 0, true, true},
         false,
         false,
         T::none,
         goalOptional,
         "Add goal",
         true,
         T::clear},
        {"goal editor",
         {E::editGoal, false, 0, true, true},
         true,
         true,
         T::estimateAndSave,
         "Goal name",
         "Save goal",
         false,
         T::projectPencil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto goal = rowPresentation(InputRow::goal, c.state);
        EXPECT_EQ(goal.open, c.goalOpen);
        EXPECT_EQ(goal.goalEditing, c.state.editor == E::editGoal);
        EXPECT_EQ(goal.estimateShown, c.goalEstimate);
        EXPECT_EQ(goal.chooserOpen, c.state.editor == E::goal);
        EXPECT_EQ(goal.trailing, c.goalTrailing);
        EXPECT_EQ(goal.fieldAccessibleName, c.goalField);
        EXPECT_EQ(goal.saveAccessibleName, c.goalSave);
        const auto project = rowPresentation(InputRow::project, c.state);
        EXPECT_EQ(project.open, c.projectOpen);
        EXPECT_FALSE(project.goalEditing);
        EXPECT_FALSE(project.estimateShown);
        EXPECT_EQ(project.chooserOpen, c.state.editor == E::project);
        EXPECT_EQ(project.trailing, c.projectTrailing);
        EXPECT_EQ(project.fieldAccessibleName, QStringLiteral("Project, optional"));
    }
    const auto goal = rowPresentation(InputRow::goal, {std::nullopt, false, 0, true, true});
    EXPECT_EQ(goal.pencilAccessibleName, QStringLiteral("Edit goal name and estimate"));
    EXPECT_EQ(goal.clearAccessibleName, QStringLiteral("Cancel goal editing"));
    EXPECT_EQ(goal.placeholder, QStringLiteral("Add a goal…"));
    const auto project = rowPresentation(InputRow::project, {std::nullopt, false, 0, true, true});
    EXPECT_EQ(project.pencilAccessibleName, QStringLiteral("Edit project name and color"));
    EXPECT_EQ(project.clearAccessibleName, QStringLiteral("Cancel project editing"));
    EXPECT_EQ(project.placeholder, QStringLiteral("Add a project…"));
    // Each chooser's list says what it lists, whatever is open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowPresentation(InputRow::goal, c.state).chooserAccessibleName, QStringLiteral("Goals"));
        EXPECT_EQ(rowPresentation(InputRow::project, c.state).chooserAccessibleName,
                  QStringLiteral("Projects"));
    }
    EXPECT_EQ(rowValueAccessibleName(InputRow::goal, QStringLiteral("Read paper")),
              QStringLiteral("Goal, Read paper"));
    EXPECT_EQ(rowValueAccessibleName(InputRow::project, std::nullopt), QStringLiteral("Project, optional"));
}

TEST(PanelPresentationTest, StartNeedsAStartableDraftAndNoUpdateInstalling) {
    EXPECT_TRUE(startFocusEnabled(true, false));
    EXPECT_FALSE(startFocusEnabled(true, true));
    EXPECT_FALSE(startFocusEnabled(false, false));
    EXPECT_FALSE(startFocusEnabled(false, true));
}

TEST(PanelPresentationTest, RunningButtonsFollowThePhaseAndTheActiveGoal) {
    FocusGoal open;
    FocusGoal done;
    done.doneAt = 10;
    FocusGoal archived;
    archived.archivedAt = 10;
    using B = RunButton;
    const auto kinds = [](const QVector<RunButtonPresentation>& buttons) {
        std::vector<B> out;
        for (const auto& b : buttons) {
            out.push_back(b.button);
        }
        return out;
    };
    EXPECT_EQ(kinds(runButtons(true, &open)), (std::vector<B>{B::markDone, B::stop}));
    EXPECT_EQ(kinds(runButtons(true, nullptr)), (std::vector<B>{B::stop}));
    EXPECT_EQ(kinds(runButtons(true, &done)), (std::vector<B>{B::stop}));
    EXPECT_EQ(kinds(runButtons(true, &archived)), (std::vector<B>{B::stop}));
    EXPECT_EQ(runButtons(false, &open),
              (QVector<RunButtonPresentation>{{B::stop, "Stop", false}, {B::skipBreak, "Skip break", true}}));
    EXPECT_EQ(runButtons(true, &open).back(), (RunButtonPresentation{B::stop, "Stop", true}));
    EXPECT_EQ(runButtons(true, &open).front().title, QStringLiteral("Mark done"));
    EXPECT_EQ(phaseCaption(true), QStringLiteral("Focusing"));
    EXPECT_EQ(phaseCaption(false), QStringLiteral("Break"));
    EXPECT_EQ(runningGoalLine(std::nullopt), QStringLiteral("None"));
    EXPECT_EQ(runningGoalLine(QStringLiteral("Read paper")), QStringLiteral("Read paper"));
    EXPECT_EQ(goalCountText(2, 4), QStringLiteral("2 / 4"));
    EXPECT_EQ(goalCountText(0, std::nullopt), QStringLiteral("0"));
}

TEST(PanelPresentationTest, BreakNoteTakesTheFirstCaseThatHolds) {
    FocusGoal open;
    FocusGoal done;
    done.doneAt = 10;
    FocusGoal archivedAndDone = done;
    archivedAndDone.archivedAt = 20;
    struct Case {
        const FocusGoal* goal;
        bool stopAfterBreak;
        QString note;
    };
    const Case cases[] = {
        {&open, false, "Next session starts after this break"},
        {&open, true, "Start again when you're ready."},
        {&done, true, "Goal done. Choose what’s next."},
        {&archivedAndDone, false, "Goal archived. Choose what’s next."},
        {nullptr, false, "Next session starts after this break"},
        {nullptr, true, "Start again when you're ready."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(breakNote(c.goal, c.stopAfterBreak), c.note);
    }
}

TEST(PanelPresentationTest, MomentumHeaderCountsTodayAgainstItsTarget) {
    const auto progress = [](std::optional<std::pair<std::int64_t, std::int64_t>> today,
                             std::int64_t stored) {
        DailyGoalProgress p;
        p.settings.enabled = true;
        p.settings.sessions = stored;
        if (today) {
            DailyGoalDay day;
            day.completedSessions = today->first;
            day.target = today->second;
            p.today = day;
        }
        return p;
    };
    struct Case {
        DailyGoalProgress progress;
        QString text;
        bool capsules;
        std::int64_t filled;
        double bar;
    };
    const Case cases[] = {
        {progress(std::nullopt, 4), "0/4 sessions", true, 0, 0},
        {progress({{2, 4}}, 9), "2/4 sessions", true, 2, 0.5},
        {progress({{0, 1}}, 1), "0/1 sessions", true, 0, 0},
        {progress({{1, 1}}, 1), "1/1 session", true, 1, 1},
        {progress({{5, 4}}, 4), "5/4 sessions", true, 4, 1},
        {progress({{3, 12}}, 12), "3/12 sessions", true, 3, 0.25},
        {progress({{20, 13}}, 13), "20/13 sessions", false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto header = momentumHeader(c.progress);
        EXPECT_EQ(header.countText, c.text);
        EXPECT_EQ(header.capsules, c.capsules);
        EXPECT_EQ(header.filledCapsules, c.filled);
        EXPECT_DOUBLE_EQ(header.barFraction, c.bar);
    }
    EXPECT_EQ(momentumHeader(progress({{2, 4}}, 4)).accessibleName,
              QStringLiteral("Today, 2 of 4 completed focus sessions"));
}
