/*
 * Tests how focus-page goals are sorted into the current, done, earlier and other lists at a fixed
 * instant and zone. It also covers the progress and group-title text, the secondary earlier and
 * archived sheets with their spoken words, the add-goal draft flow, and where focus goes when rows
 * leave. Each test builds goals with the shared test helpers, calls one free function and checks
 * its output. Most cases are tables run in a loop, with each case's name streamed into any
 * failure.
 */
#include "DrevanApp/FocusPage/GoalLists.h"

#include "FocusPage/FocusPageTestSupport.h"

#include <gtest/gtest.h>

using namespace drevan;
using namespace drevan::focustest;

namespace {

enum class Listed { current, done, earlier, other, none };

// Reports the first non-empty list, checked in the order current, done, earlier, other, or none if
// all are empty. The table test passes a single goal each time, so this names the one list that
// goal went to.
Listed listedIn(const GoalLists& lists) {
    if (!lists.current.empty()) {
        return Listed::current;
    }
    if (!lists.done.empty()) {
        return Listed::done;
    }
    if (!lists.earlier.empty()) {
        return Listed::earlier;
    }
    if (!lists.other.empty()) {
        return Listed::other;
    }
    return Listed::none;
}

// One row of the placement table. planned is the date string given to the goal helper, doneAt an
// optional completion instant, archived sets archivedAt, and active makes the goal's own id the
// active one.
struct ListCase {
    const char* name;
    const char* planned;
    std::optional<Instant> doneAt;
    bool archived;
    bool active;
    Listed expected;
};

} // namespace

TEST(GoalListsTest, EachGoalLandsInOneListAtThePinnedInstant) {
    const Instant now = berlinAt(0, 9, 30);
    // Day 0 is 2025-06-14, as the case names show. Together the rows give the rule: archived goals
    // and goals done before today appear in no list, and a goal done today goes to done whatever
    // its planned date. The active goal is current whatever its date. Open goals go by planned
    // date to current (today), earlier (past) or other (future).
    const ListCase cases[] = {
        {"today", "2025-06-14", std::nullopt, false, false, Listed::current},
        {"yesterday", "2025-06-13", std::nullopt, false, false, Listed::earlier},
        {"tomorrow", "2025-06-15", std::nullopt, false, false, Listed::other},
        {"active, planned yesterday", "2025-06-13", std::nullopt, false, true, Listed::current},
        {"active, planned tomorrow", "2025-06-15", std::nullopt, false, true, Listed::current},
        {"done today, planned last week", "2025-06-07", berlinAt(0, 8), false, false, Listed::done},
        {"done just after midnight", "2025-06-14", berlinAt(0, 0, 0), false, false, Listed::done},
        {"done yesterday", "2025-06-13", berlinAt(-1, 23, 59), false, false, Listed::none},
        {"planned today, done yesterday", "2025-06-14", berlinAt(-1, 20), false, false, Listed::none},
        {"archived", "2025-06-14", std::nullopt, true, false, Listed::none},
        {"archived after done today", "2025-06-14", berlinAt(0, 8), true, false, Listed::none},
    };
    for (const ListCase& c : cases) {
        FocusGoal g = goal(c.name, c.planned);
        g.doneAt = c.doneAt;
        if (c.archived) {
            g.archivedAt = berlinAt(0, 9);
        }
        // Only the one goal under test can be active, so the active id is either its own or none.
        const std::optional<UUID> active = c.active ? std::optional<UUID>(g.id) : std::nullopt;
        EXPECT_EQ(listedIn(goalLists({g}, active, now, berlin())), c.expected) << c.name;
    }
}

TEST(GoalListsTest, DoneIsJudgedInTheCurrentZone) {
    // 23:30 UTC on the 13th is already the 14th in Berlin.
    FocusGoal g = goal("Late", "2025-06-13");
    g.doneAt = berlinAt(0, 1, 30);
    const Instant now = berlinAt(0, 9, 30);
    EXPECT_EQ(goalLists({g}, std::nullopt, now, berlin()).done.size(), 1u);
    // Under UTC the same instant is still the 13th while now is already the 14th, so the goal
    // counts as done before today and is left out of done.
    EXPECT_TRUE(goalLists({g}, std::nullopt, now, TimeZone::utc()).done.empty());
}

TEST(GoalListsTest, ListsKeepTheGivenOrder) {
    // Goals made without a date land in current at this instant, so B and C share one list and A
    // and D another. Each list keeps the input order, not title or date order.
    const std::vector<FocusGoal> goals = {goal("B"), goal("A", "2025-06-10"), goal("C"),
                                          goal("D", "2025-06-11")};
    const GoalLists lists = goalLists(goals, std::nullopt, berlinAt(0, 9), berlin());
    ASSERT_EQ(lists.current.size(), 2u);
    EXPECT_EQ(lists.current[0].title, "B");
    EXPECT_EQ(lists.current[1].title, "C");
    ASSERT_EQ(lists.earlier.size(), 2u);
    EXPECT_EQ(lists.earlier[0].title, "A");
    EXPECT_EQ(lists.earlier[1].title, "D");
}

TEST(GoalListsTest, ProgressAndGroupTitles) {
    GoalLists lists;
    EXPECT_EQ(goalProgressText(lists), std::nullopt);
    lists.earlier.push_back(goal("x"));
    // Progress text is empty while current and done are both empty, since earlier goals alone
    // never count. Otherwise it reads the done count over current plus done: 2 done and 3 current
    // give 2 of 5.
    EXPECT_EQ(goalProgressText(lists), std::nullopt);
    lists.current = {goal("a"), goal("b"), goal("c")};
    lists.done = {goal("d"), goal("e")};
    EXPECT_EQ(goalProgressText(lists), QStringLiteral("2 of 5 done"));
    lists.current.clear();
    EXPECT_EQ(goalProgressText(lists), QStringLiteral("2 of 2 done"));
    EXPECT_EQ(doneGroupTitle(2), QStringLiteral("Done · 2"));
    EXPECT_EQ(earlierGroupTitle(1), QStringLiteral("From earlier · 1"));
    EXPECT_EQ(otherGroupTitle(12), QStringLiteral("Other days · 12"));
}

TEST(GoalListsTest, SecondaryLists) {
    FocusGoal open = goal("open");
    FocusGoal doneLongAgo = goal("done long ago", "2024-01-01");
    doneLongAgo.doneAt = berlinAt(-400, 10);
    FocusGoal doneToday = goal("done today");
    doneToday.doneAt = berlinAt(0, 8);
    FocusGoal archivedOpen = goal("archived open");
    archivedOpen.archivedAt = berlinAt(0, 8);
    FocusGoal archivedDone = goal("archived done");
    archivedDone.doneAt = berlinAt(-1, 8);
    archivedDone.archivedAt = berlinAt(0, 8);
    const std::vector<FocusGoal> goals = {open, doneLongAgo, archivedOpen, doneToday, archivedDone};

    // The earlier sheet holds every done goal that is not archived, however long ago, in input
    // order. The archived sheet holds archived goals whether done or open.
    EXPECT_EQ(secondaryGoals(goals, SecondaryGoalList::earlier),
              (std::vector<FocusGoal>{doneLongAgo, doneToday}));
    EXPECT_EQ(secondaryGoals(goals, SecondaryGoalList::archived),
              (std::vector<FocusGoal>{archivedOpen, archivedDone}));
    EXPECT_EQ(secondaryGoalListTitle(SecondaryGoalList::earlier), QStringLiteral("Earlier goals"));
    EXPECT_EQ(secondaryGoalListTitle(SecondaryGoalList::archived), QStringLiteral("Archived goals"));
    EXPECT_EQ(secondaryGoalList(QStringLiteral("earlier")), SecondaryGoalList::earlier);
    EXPECT_EQ(secondaryGoalList(QStringLiteral("archived")), SecondaryGoalList::archived);
    // Parsing the raw value is case-sensitive, so a capitalized name gives no list.
    EXPECT_EQ(secondaryGoalList(QStringLiteral("Earlier")), std::nullopt);
    EXPECT_EQ(rawValue(SecondaryGoalList::archived), QStringLiteral("archived"));
}

// The sheet of a list is heard opening by how many goals it holds, in the empty note's words where it holds
// none; its goals by their titles and sessions as their rows show them.
TEST(GoalListsTest, SecondaryListWords) {
    struct Case final {
        std::size_t count;
        const char* summary;
    };
    // Zero gives the empty note instead of a count, and only 1 takes the singular.
    for (const Case& c :
         {Case{0, "No goals here."}, Case{1, "1 goal"}, Case{2, "2 goals"}, Case{157, "157 goals"}})
        EXPECT_EQ(secondaryGoalsSummary(c.count), QString::fromUtf8(c.summary)) << c.count;
    EXPECT_EQ(secondaryGoalDescription(QStringLiteral("Draft chapter 6"), QStringLiteral("1 / 3 sessions")),
              QStringLiteral("Draft chapter 6, 1 / 3 sessions"));
    // A percent sequence in the title comes through literally rather than being filled in as a
    // placeholder.
    EXPECT_EQ(secondaryGoalDescription(QStringLiteral("Cut 100%2 of costs"), QStringLiteral("1 session")),
              QStringLiteral("Cut 100%2 of costs, 1 session"));
}

TEST(AddGoalTest, RefusedEstimatesKeepTheTitleAndAskNothing) {
    const QString message = QStringLiteral("Enter 1–99 sessions, or leave it empty.");
    // Zero, 100, a fraction and plain text are each refused before the callback runs. The one
    // message replaces inputError while the title is left as typed.
    for (const char* estimate : {"0", "100", "1.5", "abc"}) {
        AddGoalDraft draft;
        draft.title = QStringLiteral("Plan sprint");
        draft.estimate = QString::fromLatin1(estimate);
        int asked = 0;
        EXPECT_FALSE(addGoal(draft, [&](const GoalCreation&) { return ++asked, true; })) << estimate;
        EXPECT_EQ(asked, 0) << estimate;
        EXPECT_EQ(draft.inputError, message) << estimate;
        EXPECT_EQ(draft.title, QStringLiteral("Plan sprint")) << estimate;
    }
}

TEST(AddGoalTest, SuccessEmptiesTheTitleAndKeepsEstimateAndProject) {
    const UUID project = UUID::random();
    AddGoalDraft draft;
    draft.title = QStringLiteral("  Plan sprint ");
    draft.estimate = QStringLiteral("3");
    draft.projectID = project;
    draft.inputError = QStringLiteral("old");
    std::optional<GoalCreation> asked;
    // On success the title is cleared and the old error removed, while estimate and project stay
    // as they were.
    EXPECT_TRUE(addGoal(draft, [&](const GoalCreation& c) { return asked = c, true; }));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->title, QStringLiteral("  Plan sprint ")); // the store trims
    // The estimate string is handed on parsed as an integer.
    EXPECT_EQ(asked->estimate, 3);
    EXPECT_EQ(asked->projectID, project);
    EXPECT_EQ(draft.title, QString());
    EXPECT_EQ(draft.estimate, QStringLiteral("3"));
    EXPECT_EQ(draft.projectID, project);
    EXPECT_EQ(draft.inputError, std::nullopt);
}

TEST(AddGoalTest, EmptyEstimateCreatesWithoutOneAndAFailureLeavesTheDraft) {
    AddGoalDraft draft;
    draft.title = QStringLiteral(" ");
    draft.estimate = QString();
    draft.inputError = QStringLiteral("old");
    EXPECT_FALSE(canAddGoal(draft));
    // When the callback returns false, the whole draft, stale error included, must equal this
    // copy. An empty estimate reaches the callback as no estimate at all.
    const AddGoalDraft before = draft;
    std::optional<GoalCreation> asked;
    EXPECT_FALSE(addGoal(draft, [&](const GoalCreation& c) { return asked = c, false; }));
    ASSERT_TRUE(asked); // a blank title still reaches the store, which says why
    EXPECT_EQ(asked->estimate, std::nullopt);
    EXPECT_EQ(draft, before);
    draft.title = QStringLiteral("x");
    EXPECT_TRUE(canAddGoal(draft));
}

TEST(FocusAfterLeavingTest, NextRowThenPreviousThenHeaderThenAddField) {
    using Target = FocusAfterLeaving::Target;
    struct Case {
        const char* name;
        std::vector<bool> stays;
        std::size_t leaving;
        bool headerShows;
        FocusAfterLeaving expected;
    };
    // stays marks which rows remain after the change, and leaving is the index of the row losing
    // focus. Focus goes to the nearest later row that stays, else the nearest earlier one, else
    // the header if shown, else the add field, with index 0 for the last two. For example, {true,
    // false, false} leaving 2 skips row 1, which leaves too, and lands on row 0.
    const Case cases[] = {
        {"next row", {true, false, true}, 1, true, {Target::row, 2}},
        {"next row that stays, past one leaving too", {false, false, true}, 0, true, {Target::row, 2}},
        {"previous row at the end", {true, true, false}, 2, true, {Target::row, 1}},
        {"previous row that stays", {true, false, false}, 2, false, {Target::row, 0}},
        {"header when no row stays", {false}, 0, true, {Target::header, 0}},
        {"add field without a header", {false, false}, 1, false, {Target::addField, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(focusAfterLeaving(c.stays, c.leaving, c.headerShows), c.expected) << c.name;
    }
}
