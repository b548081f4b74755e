#include "DrevanApp/Insights/AchievementListing.h"

#include "DrevanApp/History/HistoryTestSupport.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

std::vector<AchievementProgress> catalogue(std::initializer_list<int> earned) {
    std::vector<AchievementProgress> list(30);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = "a" + std::to_string(i);
        list[i].title = "Title " + std::to_string(i);
    }
    for (const int i : earned)
        list[static_cast<std::size_t>(i)].earnedAt = 100.0 + i;
    return list;
}

TEST(AchievementListingTest, FiltersAndCounts) {
    const auto none = catalogue({});
    const auto all = achievementListing(none, false);
    EXPECT_EQ(all.header(), "0 of 30 discovered");
    EXPECT_EQ(all.shown.size(), 30u);
    EXPECT_FALSE(all.showsEmptyState);
    const auto discovered = achievementListing(none, true);
    EXPECT_TRUE(discovered.shown.empty());
    EXPECT_TRUE(discovered.showsEmptyState);

    const auto some = catalogue({20, 3, 11});
    const auto earned = achievementListing(some, true);
    EXPECT_EQ(earned.header(), "3 of 30 discovered");
    EXPECT_EQ(earned.shown, (std::vector<std::size_t>{3, 11, 20}));
    EXPECT_FALSE(earned.showsEmptyState);
    EXPECT_EQ(achievementListing(some, false).header(), "3 of 30 discovered");
    EXPECT_EQ(achievementListing({}, true).header(), "0 of 0 discovered");
}

TEST(AchievementListingTest, CardNamesAndSymbols) {
    auto list = catalogue({2});
    EXPECT_EQ(achievementCardAccessibleName(list[2]), "Title 2, discovered. Open achievement details");
    EXPECT_EQ(achievementCardAccessibleName(list[1]), "Unknown achievement");
    EXPECT_EQ(achievementSymbol("first_session"), "play.fill");
    EXPECT_EQ(achievementSymbol("built_to_repeat"), "checkmark.seal.fill");
    EXPECT_EQ(achievementSymbol("no_such_thing"), "sparkle");
    EXPECT_EQ(discoveredLine("Sep 2, 2026"), "Discovered Sep 2, 2026");
}

} // namespace
} // namespace drevan
