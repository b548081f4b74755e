#include "DrevanApp/Sessions/SessionGoalMenuState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace drevan {
namespace {

constexpr int kInterval = 400;

// A goal menu as sessionGoalChoices makes it: "No goal" (0), the separator (1), then these goals (2 to 7).
SessionGoalMenuState menu(int checked = -1) {
    QList<SessionGoalChoice> choices{{SessionGoalChoice::Kind::noGoal, std::nullopt, "No goal", checked == 0},
                                     {SessionGoalChoice::Kind::separator, std::nullopt, {}, false}};
    const char* goals[] = {"Read paper",        "Draft chapter \u00B7 Writing",
                           "Review notes",      "Refactor tests \u00B7 Done",
                           "Write the invoice", "\u00C9crire le rapport"};
    for (const char* goal : goals) {
        const int index = int(choices.size());
        choices.append(
            {SessionGoalChoice::Kind::goal, UUID::random(), QString::fromUtf8(goal), checked == index});
    }
    return SessionGoalMenuState(choices, QLocale(QLocale::English), kInterval);
}

QString currentText(const SessionGoalMenuState& state) {
    return state.current() >= 0 ? state.choices()[state.current()].text : QStringLiteral("(none)");
}

struct Typed final {
    const char* text;
    std::uint64_t at; // milliseconds, the key event's own time
};

struct SearchCase final {
    const char* name;
    int from;
    std::vector<Typed> keys;
    const char* lands; // the current item after the last key
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

class GoalMenuSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(GoalMenuSearchTest, TypingMovesToTheItemItFinds) {
    const SearchCase& c = GetParam();
    SessionGoalMenuState state = menu();
    state.setCurrent(c.from);
    for (const Typed& key : c.keys)
        state.type(QString::fromUtf8(key.text), key.at);
    EXPECT_EQ(currentText(state), QString::fromUtf8(c.lands));
}

INSTANTIATE_TEST_SUITE_P(
    SessionGoalMenuState, GoalMenuSearchTest,
    ::testing::Values(
        SearchCase{"FirstItemStartingWithTheLetter", 0, {{"r", 0}}, "Read paper"},
        // The same letter again goes on through the items that start with it.
        SearchCase{"TheLetterAgainGoesOn", 0, {{"r", 0}, {"r", 100}}, "Review notes"},
        SearchCase{"TheLetterThriceGoesOnAgain",
                   0,
                   {{"r", 0}, {"r", 100}, {"r", 200}},
                   "Refactor tests \u00B7 Done"},
        // Letters typed in quick succession make one search, which may stay where it is or move on.
        SearchCase{"LettersNarrowTheSearch", 0, {{"r", 0}, {"e", 100}, {"v", 200}}, "Review notes"},
        SearchCase{
            "ALongerSearchStaysWhereItStillMatches", 0, {{"r", 0}, {"e", 100}, {"a", 200}}, "Read paper"},
        // After a pause a letter starts a new search, past the current item: "r" typed after "d" is not "dr".
        SearchCase{"APauseStartsANewSearch", 0, {{"d", 0}, {"r", 1000}}, "Review notes"},
        SearchCase{"TheSearchWrapsRound", 6, {{"d", 0}}, "Draft chapter \u00B7 Writing"},
        // No item starts with it: the first that contains it, in its title or its project's name.
        SearchCase{
            "ContainedWhereNoneStartsWithIt", 0, {{"i", 0}, {"n", 50}, {"v", 100}}, "Write the invoice"},
        SearchCase{"AProjectsName",
                   0,
                   {{"w", 0}, {"r", 50}, {"i", 100}, {"t", 150}, {"i", 200}, {"n", 250}},
                   "Draft chapter \u00B7 Writing"},
        SearchCase{
            "LetterCaseIsFolded", 0, {{"d", 0}, {"R", 50}, {"A", 100}}, "Draft chapter \u00B7 Writing"},
        SearchCase{"LettersBeyondASCIIAreFolded", 0, {{"\u00E9", 0}, {"c", 50}}, "\u00C9crire le rapport"},
        SearchCase{"NoGoalIsFoundToo", 3, {{"n", 0}, {"o", 50}}, "No goal"},
        // Text that matches nothing leaves the menu where it is.
        SearchCase{"NothingMatches", 4, {{"z", 0}, {"q", 50}}, "Review notes"},
        SearchCase{
            "AFoundItemStaysWhenTheSearchGoesWrong", 0, {{"r", 0}, {"e", 50}, {"x", 100}}, "Read paper"}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(SessionGoalMenuStateTest, ASpaceCarriesOnlyASearchUnderWay) {
    SessionGoalMenuState state = menu();
    EXPECT_FALSE(state.continuesSearch(0));
    ASSERT_TRUE(state.type(QStringLiteral("w"), 1000));
    EXPECT_TRUE(state.continuesSearch(1000 + kInterval));
    EXPECT_FALSE(state.continuesSearch(1000 + kInterval + 1));
    // A key the search comes before (a clock gone back) starts anew.
    EXPECT_FALSE(state.continuesSearch(999));
    ASSERT_TRUE(state.type(QStringLiteral(" "), 1100));
    EXPECT_EQ(state.searchText(), QStringLiteral("w "));
    // Any move ends it.
    state.step(1);
    EXPECT_TRUE(state.searchText().isEmpty());
    EXPECT_FALSE(state.continuesSearch(1150));
}

struct MoveCase final {
    const char* name;
    int from;
    void (*move)(SessionGoalMenuState&);
    int lands;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class GoalMenuMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(GoalMenuMoveTest, KeysMoveAmongTheChoicesPastTheSeparator) {
    const MoveCase& c = GetParam();
    SessionGoalMenuState state = menu();
    state.setCurrent(c.from);
    c.move(state);
    EXPECT_EQ(state.current(), c.lands);
}

INSTANTIATE_TEST_SUITE_P(
    SessionGoalMenuState, GoalMenuMoveTest,
    ::testing::Values(
        MoveCase{"DownPassesTheSeparator", 0, [](SessionGoalMenuState& s) { s.step(1); }, 2},
        MoveCase{"UpPassesTheSeparator", 2, [](SessionGoalMenuState& s) { s.step(-1); }, 0},
        MoveCase{"UpFromTheFirstWraps", 0, [](SessionGoalMenuState& s) { s.step(-1); }, 7},
        MoveCase{"DownFromTheLastWraps", 7, [](SessionGoalMenuState& s) { s.step(1); }, 0},
        MoveCase{"DownFromNoneTakesTheFirst", -1, [](SessionGoalMenuState& s) { s.step(1); }, 0},
        MoveCase{"UpFromNoneTakesTheLast", -1, [](SessionGoalMenuState& s) { s.step(-1); }, 7},
        MoveCase{"Home", 5, [](SessionGoalMenuState& s) { s.first(); }, 0},
        MoveCase{"End", 2, [](SessionGoalMenuState& s) { s.last(); }, 7},
        MoveCase{"PageDown", 0, [](SessionGoalMenuState& s) { s.page(3); }, 3},
        MoveCase{"PageDownStopsAtTheEnd", 4, [](SessionGoalMenuState& s) { s.page(30); }, 7},
        MoveCase{"PageUp", 7, [](SessionGoalMenuState& s) { s.page(-3); }, 4},
        MoveCase{"PageUpStopsAtTheStart", 3, [](SessionGoalMenuState& s) { s.page(-30); }, 0},
        // Landing on the separator goes on the way it went.
        MoveCase{"APageOntoTheSeparatorGoesOn", 3, [](SessionGoalMenuState& s) { s.page(-2); }, 0},
        MoveCase{"TheSeparatorIsNoPlace", 2, [](SessionGoalMenuState& s) { s.setCurrent(1); }, -1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(SessionGoalMenuStateTest, TheCheckedItemIsTheSessionsGoal) {
    EXPECT_EQ(menu(4).checked(), 4);
    EXPECT_EQ(menu(0).checked(), 0);
    // A session whose goal is not listed (archived) has none.
    EXPECT_EQ(menu().checked(), -1);
}

struct PlaceCase final {
    const char* name;
    QPoint at;
    QSize wanted;
    QRect area;
    QRect placed;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class GoalMenuPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(GoalMenuPlaceTest, TheMenuStaysWholeInsideTheScreen) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(sessionGoalMenuGeometry(c.at, c.wanted, c.area), c.placed);
}

// A 1366 by 768 screen with a 28-pixel panel at its bottom, and a second screen to its right.
const QRect kLaptop(0, 0, 1366, 740);
const QRect kSecond(1366, 0, 1920, 1080);

INSTANTIATE_TEST_SUITE_P(
    SessionGoalMenuState, GoalMenuPlaceTest,
    ::testing::Values(
        PlaceCase{"UnderTheLabel", {140, 300}, {260, 120}, kLaptop, {140, 300, 260, 120}},
        PlaceCase{"MovedUpByWhatPassesTheBottom", {140, 600}, {260, 300}, kLaptop, {140, 440, 260, 300}},
        // Thousands of goals: as tall as the screen, from its top; the rest scrolls.
        PlaceCase{"NoTallerThanTheScreen", {140, 300}, {274, 3001 * 23}, kLaptop, {140, 0, 274, 740}},
        PlaceCase{
            "MovedLeftByWhatPassesTheRightEdge", {1200, 300}, {260, 120}, kLaptop, {1106, 300, 260, 120}},
        PlaceCase{"NoWiderThanTheScreen", {140, 300}, {2000, 120}, kLaptop, {0, 300, 1366, 120}},
        PlaceCase{"OnTheSecondScreen", {1400, 900}, {260, 400}, kSecond, {1400, 680, 260, 400}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
