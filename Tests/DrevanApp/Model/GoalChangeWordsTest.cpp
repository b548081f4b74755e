#include "DrevanApp/Model/GoalChangeWords.h"

#include "FocusPage/FocusPageTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace drevan {
namespace {

using focustest::goal;

TEST(GoalNoticeTest, SaysTheTitleAddedOrDone) {
    EXPECT_EQ(goalAddedNotice(QStringLiteral("  Plan sprint ")), QStringLiteral("Plan sprint added"));
    EXPECT_EQ(goalDoneNotice(QStringLiteral("Alpha report")), QStringLiteral("Alpha report done"));
}

// A goal leaving the earlier or archived goals is told by its title and where it went, a title's own place
// markers kept as typed.
TEST(GoalNoticeTest, SaysWhereAGoalLeavingItsListWent) {
    struct Case final {
        const char* title;
        GoalLeftList how;
        const char* words;
    };
    const Case cases[] = {
        {"Draft chapter 4", GoalLeftList::reopened, "Draft chapter 4 moved to today."},
        {"Draft chapter 4", GoalLeftList::restored, "Draft chapter 4 restored."},
        {"Draft chapter 4", GoalLeftList::archived, "Draft chapter 4 archived."},
        {"Cut 100%1 of costs", GoalLeftList::reopened, "Cut 100%1 of costs moved to today."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goalLeftListNotice(QString::fromUtf8(c.title), c.how), QString::fromUtf8(c.words))
            << c.words;
}

// A move is told by the goal's title, the way it went and its new place among the goals of its list as they
// stand after it.
TEST(GoalMovedNoticeTest, SaysTheWayAndTheNewPlaceAmongTheList) {
    const FocusGoal read = goal("Read paper");
    const FocusGoal outline = goal("Outline chapter");
    const FocusGoal plan = goal("Plan week");
    const FocusGoal percent = goal("Cut 100%1 of %3 costs");
    struct Case final {
        const char* name;
        std::vector<FocusGoal> listed;
        UUID moved;
        GoalMoveDirection direction;
        std::optional<std::string> words;
    };
    const Case cases[] = {
        {"up to the top of two", {read, outline}, read.id, GoalMoveDirection::up,
         "Read paper moved up, 1 of 2"},
        {"down to the bottom of two", {outline, read}, read.id, GoalMoveDirection::down,
         "Read paper moved down, 2 of 2"},
        {"down into the middle of three", {outline, read, plan}, read.id, GoalMoveDirection::down,
         "Read paper moved down, 2 of 3"},
        {"a title with place markers of its own", {percent, read}, percent.id, GoalMoveDirection::up,
         "Cut 100%1 of %3 costs moved up, 1 of 2"},
        {"a goal no longer listed", {outline, plan}, read.id, GoalMoveDirection::up, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> words = goalMovedNotice(c.listed, c.moved, c.direction);
        EXPECT_EQ(words ? std::optional<std::string>(words->toStdString()) : std::nullopt, c.words) << c.name;
    }
}

} // namespace
} // namespace drevan
