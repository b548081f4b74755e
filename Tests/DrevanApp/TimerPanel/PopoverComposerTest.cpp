#include "DrevanApp/TimerPanel/PopoverComposer.h"

#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace drevan;
using Editor = ComposerEditor;
using Kind = PopoverComposer::Option::Kind;

namespace {

const QString kMinutesError = QStringLiteral("Enter 1–1,440 minutes.");

// A real store in a temporary HOME with the panel's planning fixture: five open goals (the first two in
// "Research") and the projects "Research" (mint) and "Book" (blue).
class PopoverComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = &env.makeModel();
        research = *model->createProject(QStringLiteral("Research"), ProjectColor::mint);
        book = *model->createProject(QStringLiteral("Book"), ProjectColor::blue);
        for (const char* title :
             {"Read paper", "Refactor parser", "Review PR", "Write report", "Plan week"}) {
            const bool inResearch =
                std::string(title) == "Read paper" || std::string(title) == "Refactor parser";
            ASSERT_TRUE(model->createGoal(QString::fromLatin1(title), std::nullopt,
                                          inResearch ? std::optional<UUID>(research) : std::nullopt, false));
            env.time.advance(1); // goals list in the order they were made
        }
        composer = std::make_unique<PopoverComposer>(*model);
    }

    std::optional<FocusGoal> goal(const QString& title) const {
        for (const auto& g : model->goals()) {
            if (QString::fromStdString(g.title) == title) {
                return g;
            }
        }
        return std::nullopt;
    }

    std::vector<QString> rowIDs() const {
        std::vector<QString> ids;
        for (const auto& option : composer->options()) {
            ids.push_back(option.kind == Kind::goal      ? QString::fromStdString(option.goal.title)
                          : option.kind == Kind::project ? QString::fromStdString(option.project.name)
                                                         : option.id());
        }
        return ids;
    }

    void type(const QString& text) { composer->setQuery(text); }

    drevan::testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    UUID research;
    UUID book;
    std::unique_ptr<PopoverComposer> composer;
};

} // namespace

TEST_F(PopoverComposerTest, StartsClosedAndStartable) {
    EXPECT_FALSE(composer->editor());
    EXPECT_TRUE(composer->canStart());
    EXPECT_TRUE(composer->options().empty());
    EXPECT_EQ(composer->estimate(), QStringLiteral("1"));
    EXPECT_EQ(composer->color(), ProjectColor::blue);
    EXPECT_FALSE(composer->goalLabel());
}

TEST_F(PopoverComposerTest, DurationEditorSavesOnlyAValidChangedLength) {
    struct Case {
        const char* typed;
        std::optional<std::int64_t> storedSeconds; // none: the editor stays open with the error
    };
    const Case cases[] = {
        {"25", 1500},          {"45", 2700},          {" 30 ", 1800},
        {"0060", 3600},        {"0", std::nullopt},   {"1441", std::nullopt},
        {"+45", std::nullopt}, {"4 5", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        model->setFocusMinutes(25);
        composer->begin(Editor::duration);
        ASSERT_EQ(composer->minutes(), QStringLiteral("25"));
        composer->setMinutes(QString::fromLatin1(c.typed));
        EXPECT_EQ(composer->canStart(), c.storedSeconds.has_value());
        composer->submit();
        if (c.storedSeconds) {
            EXPECT_FALSE(composer->editor());
            EXPECT_EQ(model->settings().focusDurationSeconds, *c.storedSeconds);
        } else {
            EXPECT_EQ(composer->editor(), Editor::duration);
            EXPECT_EQ(composer->error(), kMinutesError);
            EXPECT_EQ(model->settings().focusDurationSeconds, 1500);
            composer->cancel();
        }
    }
}

TEST_F(PopoverComposerTest, GoalChooserFiltersOpenGoalsCaseInsensitively) {
    model->setGoalDone(*goal("Plan week"), true);
    composer->begin(Editor::goal);
    EXPECT_EQ(rowIDs(),
              (std::vector<QString>{"none", "Read paper", "Refactor parser", "Review PR", "Write report"}));
    type(QStringLiteral("RE"));
    EXPECT_EQ(rowIDs(),
              (std::vector<QString>{"Read paper", "Refactor parser", "Review PR", "Write report", "create"}));
    composer->handleSearchArrow(+1);
    EXPECT_EQ(composer->highlighted(), 1);
    composer->submit();
    EXPECT_FALSE(composer->editor());
    ASSERT_TRUE(model->selectedGoal());
    EXPECT_EQ(model->selectedGoal()->title, "Refactor parser");
    EXPECT_EQ(composer->goalLabel(), QStringLiteral("Refactor parser"));
    EXPECT_EQ(composer->project()->id, research);
}

// A row's words, as it shows and as a screen reader reads it: the create row quotes the query trimmed.
TEST_F(PopoverComposerTest, EachRowReadsAsItShows) {
    using Option = PopoverComposer::Option;
    Option goalRow{Kind::goal, *goal(QStringLiteral("Write report")), {}};
    Option projectRow{Kind::project, {}, {}};
    projectRow.project.name = "Research";
    struct Case {
        const char* name;
        Option option;
        const char* query;
        const char* text;
    };
    const Case cases[] = {
        {"a goal, whatever is typed", goalRow, "Wr", "Write report"},
        {"a project", projectRow, "", "Research"},
        {"none", Option::none(), "", "None"},
        {"create", Option::create(), "Wri", "Create \u201cWri\u201d"},
        {"create, trimmed", Option::create(), " \tWri \n", "Create \u201cWri\u201d"},
        {"create, spaces inside kept", Option::create(), "Draft  intro", "Create \u201cDraft  intro\u201d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.option.text(QString::fromUtf8(c.query)), QString::fromUtf8(c.text));
    }
}

TEST_F(PopoverComposerTest, LoneCreateRowStepsTheEstimateAndCreatesTheGoal) {
    composer->begin(Editor::goal);
    type(QStringLiteral("Draft intro"));
    EXPECT_EQ(rowIDs(), (std::vector<QString>{"create"}));
    EXPECT_TRUE(composer->creatingGoal());
    composer->handleSearchArrow(-1);
    composer->handleSearchArrow(-1);
    EXPECT_EQ(composer->estimate(), QStringLiteral("3"));
    EXPECT_EQ(composer->highlighted(), 0);
    composer->handleSearchArrow(+1);
    composer->handleSearchArrow(-1);
    composer->submit();
    EXPECT_FALSE(composer->editor());
    const auto created = goal(QStringLiteral("Draft intro"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->estimatedSessions, 3);
    EXPECT_EQ(model->selectedGoal()->id, created->id);
}

TEST_F(PopoverComposerTest, BadEstimateKeepsTheChooserOpenAndCreatesNothing) {
    composer->begin(Editor::goal);
    type(QStringLiteral("Draft intro"));
    composer->setEstimate(QStringLiteral("100"));
    composer->submit();
    EXPECT_EQ(composer->editor(), Editor::goal);
    EXPECT_EQ(composer->error(), QStringLiteral("Enter 1–99 sessions, or leave it empty."));
    EXPECT_FALSE(goal(QStringLiteral("Draft intro")));
}

TEST_F(PopoverComposerTest, ProjectChooserOffersCreationOnlyForANewName) {
    model->createProject(QStringLiteral("Old"), ProjectColor::rose);
    for (const auto& project : model->projects()) {
        if (project.name == "Old") {
            model->archiveProject(project);
        }
    }
    composer->begin(Editor::project);
    EXPECT_EQ(rowIDs(), (std::vector<QString>{"none", "Book", "Research"})); // projects list by name
    type(QStringLiteral("book"));
    EXPECT_EQ(rowIDs(), (std::vector<QString>{"Book"}));
    EXPECT_FALSE(composer->showsCreation());
    type(QStringLiteral("old"));
    EXPECT_EQ(rowIDs(), (std::vector<QString>{"create"}));
    EXPECT_TRUE(composer->showsCreation());
}

// A project made from the chooser is announced by its name; choosing one that is there announces nothing.
TEST_F(PopoverComposerTest, AProjectMadeFromTheChooserIsAnnouncedByName) {
    QSignalSpy announced(composer.get(), &PopoverComposer::announced);
    composer->begin(Editor::project);
    type(QStringLiteral("book"));
    composer->submit();
    EXPECT_EQ(announced.count(), 0);
    composer->begin(Editor::project);
    type(QStringLiteral(" Garden "));
    composer->submit();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString().toStdString(), "Garden added");

    // Another Unicode spelling of a project there, which the chooser offers to make: the store takes the one
    // there, and that is what is said, in its stored name.
    composer->begin(Editor::project);
    type(QStringLiteral("Caf\u00e9"));
    composer->submit();
    composer->begin(Editor::project);
    type(QStringLiteral("Cafe\u0301"));
    ASSERT_TRUE(composer->showsCreation());
    composer->submit();
    ASSERT_EQ(announced.count(), 3);
    EXPECT_EQ(announced.at(1).at(0).toString(), QStringLiteral("Caf\u00e9 added"));
    EXPECT_EQ(announced.at(2).at(0).toString(), QStringLiteral("Caf\u00e9 selected"));
}

TEST_F(PopoverComposerTest, ParkedGoalDraftComesBackWithTheChosenProject) {
    composer->begin(Editor::goal);
    type(QStringLiteral("Re"));
    composer->setEstimate(QStringLiteral("2"));
    composer->begin(Editor::project);
    EXPECT_EQ(composer->editor(), Editor::project);
    EXPECT_EQ(composer->suspendedGoal(), (PopoverComposer::GoalDraft{"Re", "2"}));
    EXPECT_EQ(composer->goalLabel(), QStringLiteral("Re"));
    EXPECT_FALSE(composer->canStart());
    type(QStringLiteral("Book"));
    composer->submit();
    EXPECT_EQ(composer->editor(), Editor::goal);
    EXPECT_EQ(composer->query(), QStringLiteral("Re"));
    EXPECT_EQ(composer->estimate(), QStringLiteral("2"));
    EXPECT_EQ(composer->project()->id, book);
    EXPECT_FALSE(model->preferences().standaloneProjectID); // nothing stored for a parked draft
}

TEST_F(PopoverComposerTest, TypedGoalWithoutMatchesIsCreatedBeforeAnotherEditorOpens) {
    composer->begin(Editor::goal);
    type(QStringLiteral("Draft intro"));
    composer->begin(Editor::project);
    EXPECT_TRUE(goal(QStringLiteral("Draft intro")));
    EXPECT_EQ(composer->editor(), Editor::project);
    EXPECT_FALSE(composer->suspendedGoal());
}

TEST_F(PopoverComposerTest, EscapeRuleCancelsAParkedDraftStepByStep) {
    EXPECT_FALSE(cancelDraftOnEscape(*composer));
    composer->begin(Editor::goal);
    type(QStringLiteral("Re"));
    composer->begin(Editor::project);
    EXPECT_TRUE(cancelDraftOnEscape(*composer));
    EXPECT_EQ(composer->editor(), Editor::goal);
    EXPECT_EQ(composer->query(), QStringLiteral("Re"));
    EXPECT_TRUE(cancelDraftOnEscape(*composer));
    EXPECT_FALSE(composer->editor());
    EXPECT_FALSE(cancelDraftOnEscape(*composer));
}

TEST_F(PopoverComposerTest, ClosingStepsSaveWhatIsValidAndCommitNoChooser) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a changed valid duration is saved",
         [&] {
             composer->begin(Editor::duration);
             composer->setMinutes(QStringLiteral("45"));
         },
         [&] { EXPECT_EQ(model->settings().focusDurationSeconds, 2700); }},
        {"an invalid duration is dropped",
         [&] {
             composer->begin(Editor::duration);
             composer->setMinutes(QStringLiteral("0"));
         },
         [&] { EXPECT_EQ(model->settings().focusDurationSeconds, 1500); }},
        {"an exact project name in the chooser creates nothing",
         [&] {
             composer->begin(Editor::project);
             type(QStringLiteral("Book"));
         },
         [&] {
             EXPECT_EQ(model->projects().size(), 2u);
             EXPECT_FALSE(model->preferences().standaloneProjectID);
         }},
        {"a valid goal edit is saved",
         [&] {
             model->selectGoal(goal(QStringLiteral("Plan week")));
             composer->begin(Editor::editGoal);
             type(QStringLiteral("Plan month"));
         },
         [&] { EXPECT_TRUE(goal(QStringLiteral("Plan month"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setFocusMinutes(25);
        c.prepare();
        closeDraftOnLeaving(*composer);
        c.check();
        EXPECT_FALSE(composer->editor());
        EXPECT_FALSE(composer->error());
    }
}

TEST_F(PopoverComposerTest, UnsavableGoalEditKeepsItsDraftOnClosing) {
    model->selectGoal(goal(QStringLiteral("Plan week")));
    composer->begin(Editor::editGoal);
    composer->setEstimate(QStringLiteral("0"));
    closeDraftOnLeaving(*composer);
    EXPECT_EQ(composer->editor(), Editor::editGoal);
    EXPECT_EQ(composer->error(), QStringLiteral("Enter 1–99 sessions, or leave it empty."));
}

TEST_F(PopoverComposerTest, GoalEditOfAGoalCompletedElsewhereIsRefused) {
    model->selectGoal(goal(QStringLiteral("Plan week")));
    composer->begin(Editor::editGoal);
    EXPECT_EQ(composer->estimate(), QString());
    model->setGoalDone(*goal(QStringLiteral("Plan week")), true);
    EXPECT_FALSE(composer->commitGoalEditing());
    EXPECT_EQ(composer->error(), QStringLiteral("This goal is no longer available."));
}

// The project chooser opens on the project its row shows, wherever that comes from, so Return at once keeps
// it; with none shown it opens on "None".
TEST_F(PopoverComposerTest, ProjectChooserOpensOnTheShownProject) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int highlighted; // rows: none, Book, Research
    };
    const Case cases[] = {
        {"no project", [] {}, 0},
        {"the standalone project", [&] { model->selectProject(book); }, 1},
        {"the selected goal's project", [&] { model->selectGoal(goal(QStringLiteral("Read paper"))); }, 2},
        {"a goal without one over a standalone project",
         [&] {
             model->selectProject(research);
             model->selectGoal(goal(QStringLiteral("Plan week")));
         },
         0},
        {"the parked goal draft's project",
         [&] {
             model->selectProject(research);
             composer->begin(Editor::goal);
             type(QStringLiteral("Re"));
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        composer->discard();
        model->selectGoal(std::nullopt);
        model->selectProject(std::nullopt);
        c.prepare();
        composer->begin(Editor::project);
        ASSERT_EQ(composer->editor(), Editor::project);
        EXPECT_EQ(rowIDs(), (std::vector<QString>{"none", "Book", "Research"}));
        EXPECT_EQ(composer->highlighted(), c.highlighted);
    }

    // Return keeps the shown project; typing starts again from the first row.
    composer->discard();
    model->selectProject(book);
    composer->begin(Editor::project);
    type(QStringLiteral("r"));
    EXPECT_EQ(composer->highlighted(), 0);
    type(QString());
    composer->move(1);
    EXPECT_EQ(composer->highlighted(), 1);
    composer->discard();
    composer->begin(Editor::project);
    composer->submit();
    EXPECT_FALSE(composer->editor());
    EXPECT_EQ(model->preferences().standaloneProjectID, book);
}

// The goal chooser opens on the goal its row shows, so Return at once keeps it, as the project chooser does;
// with none, or one the chooser does not list (done since), it opens on "None". It opened on "None" always,
// and Return at once cleared the goal.
TEST_F(PopoverComposerTest, GoalChooserOpensOnTheSelectedGoal) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int highlighted; // rows: none, Read paper, Refactor parser, Review PR, Write report, Plan week
    };
    const Case cases[] = {
        {"no goal", [] {}, 0},
        {"a selected goal", [&] { model->selectGoal(goal(QStringLiteral("Review PR"))); }, 3},
        {"the last goal", [&] { model->selectGoal(goal(QStringLiteral("Plan week"))); }, 5},
        {"a selected goal done since",
         [&] {
             model->selectGoal(goal(QStringLiteral("Write report")));
             model->setGoalDone(*goal(QStringLiteral("Write report")), true);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        composer->discard();
        model->selectGoal(std::nullopt);
        c.prepare();
        composer->begin(Editor::goal);
        ASSERT_EQ(composer->editor(), Editor::goal);
        EXPECT_EQ(composer->highlighted(), c.highlighted);
    }

    composer->discard();
    model->selectGoal(goal(QStringLiteral("Review PR")));
    composer->begin(Editor::goal);
    composer->submit();
    EXPECT_FALSE(composer->editor());
    ASSERT_TRUE(model->selectedGoal());
    EXPECT_EQ(model->selectedGoal()->title, "Review PR");
}

TEST_F(PopoverComposerTest, HighlightStaysWithinTheRows) {
    composer->begin(Editor::project); // none, Book, Research
    composer->move(5);
    EXPECT_EQ(composer->highlighted(), 2);
    composer->move(-5);
    EXPECT_EQ(composer->highlighted(), 0);
    composer->discard();
    composer->move(3);
    EXPECT_EQ(composer->highlighted(), 0);
}

TEST_F(PopoverComposerTest, NothingChangesWhileARunGoes) {
    model->startFocus();
    ASSERT_TRUE(model->timerStatus().isRunning());
    composer->begin(Editor::duration);
    composer->begin(Editor::goal);
    EXPECT_FALSE(composer->editor());
    const auto goals = model->goals();
    composer->choose(PopoverComposer::Option::create());
    EXPECT_EQ(model->goals(), goals);
}

TEST_F(PopoverComposerTest, ChooserCancelsOnDeactivationButOtherEditorsStay) {
    composer->begin(Editor::project);
    cancelChooserOnDeactivation(*composer);
    EXPECT_FALSE(composer->editor());
    composer->begin(Editor::duration);
    cancelChooserOnDeactivation(*composer);
    EXPECT_EQ(composer->editor(), Editor::duration);
}
