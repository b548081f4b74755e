/*
 * Checks the rank badge display lists. rankBadgeShapes builds shapes on a 0..100 canvas for each
 * rank index and contrast flag, and badgeFacets splits a faceted shape into lit and shaded points.
 * The tests cover index clamping, when high contrast applies, what high contrast drops, the canvas
 * bounds, polygon orientation, and that each catalogue achievement maps to a symbol other than the
 * fallback.
 */
#include "DrevanApp/Insights/BadgeDisplayList.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "DrevanApp/Insights/AchievementListing.h"
#include "DrevanCore/Progress/AchievementCatalogue.h"
#include "DrevanCore/Progress/PersistedRank.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drevan {
namespace {

TEST(BadgeDisplayListTest, IndexesOutsideTheLadderAreClamped) {
    // Negative indexes draw rank 0 and indexes past 17 draw rank 17. The NE check shows the clamp
    // does not stop at 16.
    EXPECT_EQ(rankBadgeShapes(-3, false), rankBadgeShapes(0, false));
    EXPECT_EQ(rankBadgeShapes(40, false), rankBadgeShapes(17, false));
    EXPECT_NE(rankBadgeShapes(16, false), rankBadgeShapes(17, false));
    EXPECT_EQ(clampedRankIndex(-3), 0);
    EXPECT_EQ(clampedRankIndex(40), 17);
}

TEST(BadgeDisplayListTest, HighContrastFromSize32Down) {
    // The size bound is inclusive: 32 is high contrast and 33 is not, unless the flag is set.
    EXPECT_TRUE(badgeHighContrast(24, false));
    EXPECT_TRUE(badgeHighContrast(32, false));
    EXPECT_FALSE(badgeHighContrast(33, false));
    EXPECT_TRUE(badgeHighContrast(100, true));
}

TEST(BadgeDisplayListTest, HighContrastDropsFacetsAndFineRingsAndThickensTheFrame) {
    // ranks with steps drawn only at normal contrast, and how many shapes those are
    const int normalOnly[kBadgeRankCount] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 1, 1};
    for (int rank = 0; rank < kBadgeRankCount; ++rank) {
        SCOPED_TRACE(rank);
        const auto normal = rankBadgeShapes(rank, false);
        const auto high = rankBadgeShapes(rank, true);
        EXPECT_EQ(normal.size(), high.size() + static_cast<std::size_t>(normalOnly[rank]));
        for (const auto& shape : high)
            EXPECT_FALSE(shape.facets);
        // Each rank either has a faceted shape at normal contrast or has no plane shapes at all.
        EXPECT_TRUE(std::any_of(normal.begin(), normal.end(), [](const BadgeShape& s) { return s.facets; }) ||
                    std::none_of(normal.begin(), normal.end(),
                                 [](const BadgeShape& s) { return s.kind == BadgeShape::Kind::plane; }));
    }
    // the frame of ranks 0 to 5
    EXPECT_EQ(rankBadgeShapes(2, false).front().kind, BadgeShape::Kind::ring);
    // In both ranks checked, high contrast adds 1 to the frame's stroke width.
    EXPECT_EQ(rankBadgeShapes(2, false).front().width, 3.5);
    EXPECT_EQ(rankBadgeShapes(2, true).front().width, 4.5);
    EXPECT_EQ(rankBadgeShapes(6, false).front().width, 4);
    EXPECT_EQ(rankBadgeShapes(6, true).front().width, 5);
}

TEST(BadgeDisplayListTest, EverythingStaysOnTheCanvasAndFramedInsigniaInsideTheFrame) {
    for (int rank = 0; rank < kBadgeRankCount; ++rank) {
        SCOPED_TRACE(rank);
        const auto shapes = rankBadgeShapes(rank, false);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            // For ranks 0 to 5, shape 0 is the frame and every later shape is scaled by 0.64 into
            // the 18..82 square: 50 ± 0.64 × 50 gives 18 and 82. The other shapes use the whole
            // canvas at scale 1.
            const bool framed = rank <= 5 && i > 0;
            const double low = framed ? 18 : 0;
            const double high = framed ? 82 : 100;
            // Half the stroke is added on each side, so a thick line at the edge still counts as
            // going over.
            const double half = shapes[i].width / 2; // the stroke's reach past its centre line
            for (const auto& p : shapes[i].points) {
                EXPECT_GE(p.x - half, low);
                EXPECT_LE(p.x + half, high);
                EXPECT_GE(p.y - half, low);
                EXPECT_LE(p.y + half, high);
            }
            EXPECT_EQ(shapes[i].scale, framed ? 0.64 : 1.0);
        }
    }
}

TEST(BadgeDisplayListTest, RegularPolygonsStartAtTheTopAndRunClockwise) {
    const auto frame = rankBadgeShapes(0, false).front();
    // Rank 0's frame is a hexagon whose first vertex is top centre at (50, 12) and whose fourth
    // lies straight below at (50, 88).
    ASSERT_EQ(frame.points.size(), 6u);
    EXPECT_NEAR(frame.points[0].x, 50, 1e-9);
    EXPECT_NEAR(frame.points[0].y, 12, 1e-9);
    EXPECT_GT(frame.points[1].x, 50); // clockwise on screen: the next vertex is to the right
    EXPECT_NEAR(frame.points[3].y, 88, 1e-9);
}

TEST(BadgeDisplayListTest, FacetsLightTheFirstEdgeAndShadeTheLast) {
    const auto rank0 = rankBadgeShapes(0, false);
    const auto& bar = rank0.back();
    ASSERT_TRUE(bar.facets);
    const auto facets = badgeFacets(bar);
    EXPECT_EQ(facets.highlight[0], bar.points[0]);
    EXPECT_EQ(facets.highlight[1], bar.points[1]);
    EXPECT_EQ(facets.shade[0], bar.points.back());
    EXPECT_NEAR(facets.highlight[2].x, 50, 1e-9);
    // The third highlight point sits on the centre line at y = 18 + 0.64 × 51 = 50.64, in the
    // framed insignia's scaled place.
    EXPECT_NEAR(facets.highlight[2].y, 18 + 0.64 * 51, 1e-9);
}

TEST(BadgeDisplayListTest, EveryCatalogueAchievementHasItsOwnSymbol) {
    // Even with no history and the initial rank, evaluate returns all kAchievementCount specs, so
    // the loop covers the whole catalogue.
    const auto specs = AchievementCatalogue::evaluate({}, FocusReport{}, RankProgress::initial(), PersistedRank{}, 0,
                                                      TimeZone::utc());
    ASSERT_EQ(specs.size(), kAchievementCount);
    for (const auto& spec : specs)
        EXPECT_NE(achievementSymbol(QString::fromStdString(spec.id)), "sparkle") << spec.id;
}

} // namespace
} // namespace drevan
