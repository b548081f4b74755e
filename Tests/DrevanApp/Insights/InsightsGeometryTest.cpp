#include "DrevanApp/Insights/InsightsGeometry.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(InsightsGeometryTest, HeatmapCellsAndHits) {
    const HeatmapGeometry grid{53, 633}; // 53 cells of 9 and 52 gaps of 3
    EXPECT_DOUBLE_EQ(grid.cell(), 9);
    EXPECT_EQ(grid.cellRect(0, 0), QRectF(0, 21, 9, 9));
    EXPECT_EQ(grid.cellRect(6, 52), QRectF(52 * 12, 21 + 6 * 12, 9, 9));
    EXPECT_DOUBLE_EQ(grid.height(), 21 + 7 * 9 + 18 + 2);
    EXPECT_DOUBLE_EQ(HeatmapGeometry({53, 636}).cellRect(3, 52).right(), 636); // cells grow to the width
    const HeatmapGeometry wide{54, 645};
    EXPECT_DOUBLE_EQ(wide.cell(), 9);
    EXPECT_DOUBLE_EQ(wide.cellRect(0, 53).right(), 645);

    const struct {
        QPointF point;
        std::optional<std::pair<int, int>> cell;
    } hits[] = {
        {{0, 21}, std::pair{0, 0}},      {{8.9, 29.9}, std::pair{0, 0}}, {{9.5, 25}, std::nullopt}, // gap
        {{12, 33}, std::pair{1, 1}},     {{632, 21 + 6 * 12 + 8}, std::pair{6, 52}},
        {{5, 10}, std::nullopt},         // the month strip
        {{634, 25}, std::nullopt},       {{5, 21 + 7 * 12}, std::nullopt},
    };
    for (const auto& hit : hits)
        EXPECT_EQ(grid.cellAt(hit.point), hit.cell) << hit.point.x() << "," << hit.point.y();
    EXPECT_DOUBLE_EQ(grid.monthLabelX(0), 0);
    EXPECT_DOUBLE_EQ(grid.monthLabelX(53), 636);
}

// 53 weeks at the minimum width of 636: cells of 480/53 px, a week every 639/53 px.
TEST(InsightsGeometryTest, TheHeatmapScrollsSidewaysToShowTheStartingWeek) {
    const HeatmapGeometry grid{53, 636};
    struct Case {
        const char* name;
        int column;
        double viewport;
        int scroll;
    };
    for (const Case& c : {
             Case{"December's second week in a narrow view", 50, 400, 212}, // its cell ends at 611.9
             Case{"the year's last week", 52, 400, 236},                    // the grid's end
             Case{"January's first week", 0, 400, 0},
             Case{"a week that shows from the start", 30, 400, 0}, // ends at 370.7
             Case{"the first week past the view", 33, 400, 7},     // ends at 406.9
             Case{"a view as wide as the grid", 50, 636, 0},
             Case{"a view wider than the grid", 52, 900, 0},
             Case{"a column past the grid's last", 60, 400, 236},
         })
        EXPECT_EQ(grid.scrollShowing(c.column, c.viewport), c.scroll) << c.name;
    // A grid of no weeks has none to show and stays at its start, whichever week is asked for.
    const HeatmapGeometry empty{0, 636};
    for (const int column : {-1, 0, 30})
        EXPECT_EQ(empty.scrollShowing(column, 400), 0) << "no weeks, week " << column;
}

TEST(InsightsGeometryTest, ChartBarsStackInsideThePlot) {
    const FocusChartGeometry chart{QRectF(0, 0, 600, 170), DateInterval{0, 7 * 86400.0}, 100};
    const QRectF plot = chart.plot();
    EXPECT_EQ(plot, QRectF(0, 18, 560, 134));
    const QRectF lower = chart.bar(86400, 2 * 86400, 0, 50);
    const QRectF upper = chart.bar(86400, 2 * 86400, 50, 100);
    EXPECT_DOUBLE_EQ(lower.bottom(), plot.bottom());
    EXPECT_DOUBLE_EQ(lower.top(), upper.bottom());
    EXPECT_DOUBLE_EQ(upper.top(), plot.top());
    EXPECT_DOUBLE_EQ(lower.center().x(), 80 + 40);
    EXPECT_DOUBLE_EQ(lower.width(), 80 * 0.7);
    // ten years of days still get a visible pixel each
    const FocusChartGeometry decade{QRectF(0, 0, 600, 170), DateInterval{0, 3650 * 86400.0}, 100};
    EXPECT_DOUBLE_EQ(decade.bar(0, 86400, 0, 10).width(), 1);
}

// The rank ladder's 18 cards in rows of 4 (the last row of 2): sideways by one across rows, up and down a
// row where one is, never past the ends.
TEST(InsightsGeometryTest, GridKeysMoveSidewaysAndByRowsWithinTheItems) {
    struct Step {
        int from;
        GridStep step;
        int to;
    };
    const Step steps[] = {
        {0, GridStep::on, 1},   {3, GridStep::on, 4},   {4, GridStep::back, 3},   {0, GridStep::back, 0},
        {17, GridStep::on, 17}, {5, GridStep::down, 9}, {15, GridStep::down, 15}, {13, GridStep::down, 17},
        {2, GridStep::up, 2},   {9, GridStep::up, 5},   {9, GridStep::first, 0},  {9, GridStep::last, 17},
    };
    for (const Step& step : steps)
        EXPECT_EQ(gridItemAfter(step.from, 18, 4, step.step), step.to)
            << "from " << step.from << " by " << static_cast<int>(step.step);
    EXPECT_EQ(gridItemAfter(3, 5, 1, GridStep::down), 4); // a list is one column
    EXPECT_EQ(gridItemAfter(0, 0, 4, GridStep::on), -1);
}

} // namespace
} // namespace drevan
