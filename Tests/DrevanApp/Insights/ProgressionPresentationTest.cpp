/*
 * Checks that achievement and rank presentations hide what the user hasn't earned or discovered.
 * An unearned achievement gets a generic title and an empty badge. An undiscovered rank gets a
 * generic name, index 0 and no current mark, whatever flags it was given.
 */
#include "DrevanApp/Insights/ProgressionPresentation.h"

#include "DrevanApp/History/HistoryTestSupport.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

// badgeID holds the ID only when earned; when unearned it tests as false, so a view can't show the
// badge.
TEST(ProgressionPresentationTest, AchievementShowsNothingOfItselfUntilEarned) {
    const AchievementPresentation earned("first_session", "First Session", true);
    EXPECT_EQ(earned.title, "First Session");
    EXPECT_EQ(earned.badgeID, QString("first_session"));

    const AchievementPresentation unearned("first_session", "First Session", false);
    EXPECT_EQ(unearned.title, "Unknown achievement");
    EXPECT_FALSE(unearned.badgeID);
}

TEST(ProgressionPresentationTest, RankTiles) {
    // The label adds "current rank" for the current one and "discovered" for any other discovered
    // rank.
    const RankPresentation current("Maker", 4, true, true);
    EXPECT_EQ(current.name, "Maker");
    EXPECT_EQ(current.index, 4);
    EXPECT_FALSE(current.isUnknown);
    EXPECT_TRUE(current.isCurrent);
    EXPECT_EQ(current.accessibilityLabel, "Maker, current rank");

    const RankPresentation other("Novice", 1, true, false);
    EXPECT_FALSE(other.isCurrent);
    EXPECT_EQ(other.accessibilityLabel, "Novice, discovered");

    // an undiscovered rank is never current, whatever the caller says
    const RankPresentation unknown("Titan", 17, false, true);
    EXPECT_EQ(unknown.name, "Unknown rank");
    EXPECT_EQ(unknown.index, 0);
    EXPECT_TRUE(unknown.isUnknown);
    EXPECT_FALSE(unknown.isCurrent);
    EXPECT_EQ(unknown.accessibilityLabel, "Unknown rank");
}

} // namespace
} // namespace drevan
