#include "DrevanApp/Model/GoalChangeWords.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(GoalNoticeTest, SaysTheTitleAddedOrDone) {
    EXPECT_EQ(goalAddedNotice(QStringLiteral("  Plan sprint ")), QStringLiteral("Plan sprint added"));
    EXPECT_EQ(goalDoneNotice(QStringLiteral("Alpha report")), QStringLiteral("Alpha report done"));
}

} // namespace
} // namespace drevan
