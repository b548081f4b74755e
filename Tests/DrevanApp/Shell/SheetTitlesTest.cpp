// The app's sheets and dialogs, each made as its page makes it, offscreen: every window says the sheet's own
// title and then the app's name ("Session details — tarnwick"), and is read by screen readers by the sheet's
// own title alone. The Data & MCP page's sheets were windows titled a bare "tarnwick". (The alerts are made
// by their pages: SessionsViewTest and MainWindowViewTest.)
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/FocusPage/SecondaryGoalsSheet.h"
#include "DrevanApp/Insights/AchievementDetailSheet.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/SessionDetailsSheet.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanCore/Progress/FocusRank.h"

#include "Sessions/SessionsTestSupport.h"
#include "Support/AppTestEnvironment.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace drevan {
namespace {

// Declared ahead so that each case's factory can take the fixture by reference before the
// fixture's definition.
class SheetTitlesTest;

// One row of the parameterised suite. `name` labels the generated test and its failure output,
// `title` is the text expected both in the window title and as the accessible name, and `make`
// builds the sheet.
struct SheetTitleCase final {
    const char* name;
    // The title the sheet shows, and what it is read by.
    const char* title;
    // Makes the sheet as its page does, owned by the fixture.
    std::function<QWidget*(SheetTitlesTest&)> make;
};

// Googletest calls this to print a parameter in failure messages. It prints only the case name,
// since the struct holds a `std::function` that has no useful printed form.
void PrintTo(const SheetTitleCase& c, std::ostream* out) {
    *out << c.name;
}

// Each parameter gets a fresh fixture. The constructor calls `makeModel()` before any factory
// runs, so `t.model` and `t.time` are ready inside every `make` lambda.
class SheetTitlesTest : public ::testing::TestWithParam<SheetTitleCase>, public testing::AppTestEnvironment {
public:
    SheetTitlesTest() { makeModel(); }

    // Keeps `sheet` for the test's life.
    QWidget* keep(std::unique_ptr<QWidget> sheet) {
        // Ownership moves into `kept` and only a raw pointer is handed back. The sheet therefore
        // outlives the factory call and stays alive through the test body, being destroyed with
        // the fixture.
        kept.push_back(std::move(sheet));
        return kept.back().get();
    }

    std::vector<std::unique_ptr<QWidget>> kept;
};

// A fixed US English locale is passed to the sheets that take one, so the text they format does
// not follow the machine running the test.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST_P(SheetTitlesTest, TheWindowSaysTheSheetThenTheAppAndIsReadByTheSheetAlone) {
    const SheetTitleCase& c = GetParam();
    // A factory returns null when it could not build its sheet (see GoalEditor), and the ASSERT
    // then stops this case before anything is dereferenced.
    QWidget* sheet = c.make(*this);
    ASSERT_NE(sheet, nullptr);
    const QString title = QString::fromUtf8(c.title);
    EXPECT_TRUE(sheet->isWindow());
    // The expected window title is the sheet title, a space, an em dash (U+2014), a space and the
    // app name, e.g. "Your rank — tarnwick".
    EXPECT_EQ(sheet->windowTitle(), title + QStringLiteral(" \u2014 tarnwick"));
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(sheet);
    ASSERT_NE(element, nullptr);
    // The accessible name must be the bare title, without the " — tarnwick" suffix the window
    // title carries.
    EXPECT_EQ(element->text(QAccessible::Name), title);
}

// The last lambda names each generated test after its case, e.g.
// Sheets/SheetTitlesTest.TheWindow…/ClearHistory.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetTitlesTest,
    ::testing::Values(
        SheetTitleCase{"SessionDetails", "Session details",
                       [](SheetTitlesTest& t) {
                           // A session numbered 1 that began 1500 s before the test clock's
                           // current time.
                           return t.keep(std::make_unique<SessionDetailsSheet>(
                               testing::makeSession({.n = 1, .start = t.time.now() - 1500}),
                               t.model->timeZone(), kEnglish));
                       }},
        SheetTitleCase{"Achievement", "Achievement",
                       [](SheetTitlesTest& t) {
                           AchievementProgress achievement;
                           achievement.id = "first_session";
                           achievement.title = "First Session";
                           achievement.target = 1;
                           return t.keep(std::make_unique<AchievementDetailSheet>(
                               achievement, std::nullopt, t.model->timeZone(), kEnglish));
                       }},
        SheetTitleCase{"Rank", "Your rank",
                       [](SheetTitlesTest& t) {
                           return t.keep(
                               std::make_unique<RankDetailSheet>(RankProgress::initial(), kEnglish));
                       }},
        SheetTitleCase{
            "GoalEditor", "Edit goal",
            [](SheetTitlesTest& t) {
                // If creating the goal fails or the model lists no goal, this returns null. The
                // cast gives both return paths the same `QWidget*` type that `keep` returns.
                if (!t.model->createGoal(QStringLiteral("Outline"), std::nullopt, std::nullopt, false) ||
                    t.model->goals().empty())
                    return static_cast<QWidget*>(nullptr);
                // The editor is opened on the first goal in the model's list.
                return t.keep(std::make_unique<GoalEditorSheet>(*t.model, t.model->goals().front()));
            }},
        SheetTitleCase{"Projects", "Projects",
                       [](SheetTitlesTest& t) {
                           return t.keep(
                               std::make_unique<ProjectManagerSheet>(*t.model, std::nullopt, false));
                       }},
        SheetTitleCase{"EarlierGoals", "Earlier goals",
                       [](SheetTitlesTest& t) {
                           // One sheet class serves both goal lists; only the list kind passed in
                           // differs, and so does the expected title.
                           return t.keep(
                               std::make_unique<SecondaryGoalsSheet>(*t.model, SecondaryGoalList::earlier));
                       }},
        SheetTitleCase{"ArchivedGoals", "Archived goals",
                       [](SheetTitlesTest& t) {
                           return t.keep(
                               std::make_unique<SecondaryGoalsSheet>(*t.model, SecondaryGoalList::archived));
                       }},
        SheetTitleCase{"ClearHistory", "Clear session history?",
                       [](SheetTitlesTest& t) {
                           // The three callbacks are no-ops because this test only reads titles
                           // and never presses the sheet's buttons.
                           return t.keep(std::make_unique<ClearHistorySheet>([] {}, [] {}, [] {}));
                       }},
        SheetTitleCase{
            "MCPSetup", "Connect tarnwick to an MCP client",
            [](SheetTitlesTest& t) { return t.keep(std::make_unique<MCPSetupSheet>([] {}, [] {})); }}),
    [](const ::testing::TestParamInfo<SheetTitleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
