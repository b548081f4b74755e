/*
 * Checks the rank sheet built from a RankProgress. It covers the locale's average number, the
 * summary lines, and eighteen rank cards and requirement rows with undiscovered ranks masked. It
 * also checks how many grid columns fit a width. Ranks are taken by display name from
 * FocusRank::all(), so each test follows the real rank table.
 */
#include "DrevanApp/Insights/RankSheetPresentation.h"

#include "DrevanApp/History/HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

// Throwing on a misspelled name fails the test, since there is no rank to return a reference to.
const FocusRank& rankNamed(const std::string& name) {
    for (const auto& rank : FocusRank::all())
        if (rank.name == name)
            return rank;
    throw std::runtime_error("no rank " + name);
}

TEST(RankSheetPresentationTest, AverageHasAtMostOneFractionDigitInTheLocale) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The value is rounded to one fraction digit, with a trailing zero dropped. So 12.46 gives
    // 12.5, 29.96 rounds up to 30, 0.04 gives 0, and 7.0 shows no separator. The locale picks the
    // separators: 12,5 in German and 1,234.5 in US English.
    const std::vector<std::tuple<double, QLocale, const char*>> cases{
        {12.46, us, "12.5"}, {12.46, german, "12,5"}, {7.0, us, "7"},    {0.04, us, "0"},        {0, us, "0"},
        {30, us, "30"},      {30.46, german, "30,5"}, {29.96, us, "30"}, {1234.5, us, "1,234.5"}};
    for (const auto& [value, locale, text] : cases)
        EXPECT_EQ(rankAverageNumber(value, locale), text) << value << " " << locale.name().toStdString();
}

// Only the lowest rank is discovered, so seventeen cards and requirement rows show the masked
// name. The requirement minutes still show, as 600 min/day on the last row.
TEST(RankSheetPresentationTest, NewcomerSheetShowsOneDiscoveredRankAndSeventeenUnknownOnes) {
    RankProgress progress;
    progress.currentRank = rankNamed("Newcomer");
    progress.highestRank = rankNamed("Newcomer");
    progress.discoveredRankIDs = {"newcomer"};
    progress.dailyAverageMinutes = 0;
    progress.timeZoneID = "UTC";
    const auto sheet =
        RankSheetPresentation::make(progress, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(sheet.currentName, "Newcomer");
    EXPECT_EQ(sheet.average, "0 min/day · Last 7 days");
    EXPECT_EQ(sheet.highest, "Highest reached: Newcomer");
    EXPECT_EQ(sheet.discoveredLine, "1 of 18 discovered");
    ASSERT_EQ(sheet.cards.size(), 18);
    EXPECT_FALSE(sheet.cards[0].isUnknown);
    EXPECT_TRUE(sheet.cards[0].isCurrent);
    int unknown = 0;
    for (const auto& card : sheet.cards)
        unknown += card.isUnknown && card.name == "Unknown rank" ? 1 : 0;
    EXPECT_EQ(unknown, 17);
    // Row 0 is the discovered Newcomer itself, with no minutes required.
    EXPECT_EQ(sheet.requirements[0], (RankRequirementRow{"Newcomer", "0 min/day"}));
    EXPECT_EQ(sheet.requirements[17], (RankRequirementRow{"Unknown rank", "600 min/day"}));
    EXPECT_EQ(sheet.calendarLine,
              "Rank calendar: UTC. Rank includes all projects, independently of Insights filters.");
    EXPECT_EQ(sheet.rules[0], "Your rank reflects completed focus minutes across seven calendar days, "
                              "divided by seven. Days with no "
                              "focus count too. Breaks and stopped sessions don\u2019t count.");
}

// The current rank, at index 4, sits below the highest reached, at index 5. Only index 4 is marked
// current; the highest reads as merely discovered.
TEST(RankSheetPresentationTest, OnlyTheCurrentRankIsHighlightedWhenBelowTheHighest) {
    RankProgress progress;
    progress.currentRank = rankNamed("Maker");
    progress.highestRank = rankNamed("Builder");
    progress.discoveredRankIDs = {"newcomer", "novice", "initiate", "apprentice", "maker", "builder"};
    progress.dailyAverageMinutes = 30.46;
    progress.timeZoneID = "Europe/Berlin";
    const auto sheet =
        RankSheetPresentation::make(progress, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(sheet.average, "30.5 min/day · Last 7 days");
    EXPECT_EQ(sheet.highest, "Highest reached: Builder");
    EXPECT_EQ(sheet.discoveredLine, "6 of 18 discovered");
    EXPECT_TRUE(sheet.cards[4].isCurrent);
    EXPECT_FALSE(sheet.cards[5].isCurrent);
    EXPECT_EQ(sheet.cards[5].accessibilityLabel, "Builder, discovered");
    EXPECT_EQ(sheet.cards[6].accessibilityLabel, "Unknown rank");
    // A discovered rank's row shows its name, while the next, undiscovered row shows only its
    // minutes.
    EXPECT_EQ(sheet.requirements[5], (RankRequirementRow{"Builder", "45 min/day"}));
    EXPECT_EQ(sheet.requirements[6], (RankRequirementRow{"Unknown rank", "60 min/day"}));
}

// Each column takes 145 plus the spacing between columns. Three columns need 3×145+2×10=455, which
// fits 522, while four need 610, so 522 gives 3 and 620 gives 4. A width too small for one column
// still gives 1.
TEST(RankSheetPresentationTest, GridColumnsAreAtLeast145Wide) {
    EXPECT_EQ(rankGridColumns(522, 10), 3);
    EXPECT_EQ(rankGridColumns(620, 10), 4);
    EXPECT_EQ(rankGridColumns(145, 10), 1);
    EXPECT_EQ(rankGridColumns(20, 10), 1);
}

} // namespace
} // namespace drevan
