/*
 * Checks the achievement list's filtering and header count, the texts a screen reader gets for a
 * card and for an opened sheet, and the mapping from achievement ids to symbol names. Each test
 * builds its own progress list and calls the listing functions directly, so the tests share no
 * state.
 */
#include "DrevanApp/Insights/AchievementListing.h"

#include "DrevanApp/History/HistoryTestSupport.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

// Builds 30 entries with numbered ids and titles. Each index in `earned` gets earnedAt = 100 +
// index, and the rest keep an empty earnedAt, which makes them undiscovered. Earned indexes must
// lie in 0..29.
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

    // The indexes are given out of order so that the check below shows `shown` comes back in
    // catalogue order (3, 11, 20), not in the order the achievements were earned.
    const auto some = catalogue({20, 3, 11});
    const auto earned = achievementListing(some, true);
    EXPECT_EQ(earned.header(), "3 of 30 discovered");
    EXPECT_EQ(earned.shown, (std::vector<std::size_t>{3, 11, 20}));
    EXPECT_FALSE(earned.showsEmptyState);
    EXPECT_EQ(achievementListing(some, false).header(), "3 of 30 discovered");
    // An empty catalogue still gets a header, counting 0 of 0.
    EXPECT_EQ(achievementListing({}, true).header(), "0 of 0 discovered");
}

TEST(AchievementListingTest, CardNamesAndSymbols) {
    auto list = catalogue({2});
    EXPECT_EQ(achievementCardAccessibleName(list[2]), "Title 2, discovered. Open achievement details");
    // An unearned card's name gives away neither its title nor its state.
    EXPECT_EQ(achievementCardAccessibleName(list[1]), "Unknown achievement");
    EXPECT_EQ(achievementSymbol("first_session"), "play.fill");
    EXPECT_EQ(achievementSymbol("built_to_repeat"), "checkmark.seal.fill");
    EXPECT_EQ(achievementSymbol("no_such_thing"), "sparkle");
    EXPECT_EQ(discoveredLine("Sep 2, 2026"), "Discovered Sep 2, 2026");
}

// An achievement's sheet says, as it opens, every line it shows in their order: an earned one's title,
// requirement, detail, project where it has one and discovery; one not yet earned only what it shows.
TEST(AchievementListingTest, TheSheetSaysEveryLineItShows) {
    AchievementProgress earned;
    earned.title = "First move";
    earned.requirement = "Complete your first focus session.";
    earned.detail = "You finished a session. I timed it. Good first day for both of us.";
    earned.earnedAt = 100.0;
    // The copy keeps the title, requirement and detail, so the "Unknown achievement" case shows
    // that the sheet hides them on earnedAt alone.
    AchievementProgress unearned = earned;
    unearned.earnedAt.reset();
    // The project is set per case, so the same earned achievement is checked both with and without
    // the project line.
    const struct {
        const char* name;
        const AchievementProgress& achievement;
        std::optional<QString> project;
        const char* said;
    } cases[] = {
        {"earned, with a project", earned, QStringLiteral("Writing"),
         "First move. Complete your first focus session. You finished a session. I timed it. Good first day "
         "for both of us. Project Writing. Discovered Sep 2, 2026."},
        {"earned, without a project", earned, std::nullopt,
         "First move. Complete your first focus session. You finished a session. I timed it. Good first day "
         "for both of us. Discovered Sep 2, 2026."},
        {"not earned", unearned, QStringLiteral("Writing"), "Unknown achievement"},
    };
    // c.name is streamed into each failure so the three cases can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(achievementSheetDescription(c.achievement, c.project, QStringLiteral("Sep 2, 2026")),
                  QString::fromUtf8(c.said))
            << c.name;
}

} // namespace
} // namespace drevan
