#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanApp/Insights/ActivityHeatmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Below the width where 9-point cells 3 apart fill it (633 for 53 weeks), the grid's cells and gaps shrink
// together, so the whole year fits: its last cell ends at the grid's edge at every width, as the cards of the
// Insights page at 150 % on 1280x800 (562) and at the main window's least width (a 360-unit card) have it.
TEST(InsightsGeometryTest, ANarrowGridShrinksItsCellsAndGapsTogether) {
    struct Case {
        const char* name;
        int columns;
        double width;
        double cell;
        double spacing;
    };
    for (const Case& c : {
             Case{"full", 53, 633, 9, 3},
             Case{"wider: the cells grow, the gaps stay", 53, 900, (900 - 52 * 3) / 53.0, 3},
             Case{"1280x800 at 150 %", 53, 562, 9 * 562 / 633.0, 3 * 562 / 633.0},
             Case{"a 360-unit card", 53, 360, 9 * 360 / 633.0, 3 * 360 / 633.0},
             Case{"54 weeks, full", 54, 645, 9, 3},
             Case{"54 weeks in 562", 54, 562, 9 * 562 / 645.0, 3 * 562 / 645.0},
         }) {
        const HeatmapGeometry grid{c.columns, c.width};
        EXPECT_NEAR(grid.cell(), c.cell, 1e-9) << c.name;
        EXPECT_NEAR(grid.spacing(), c.spacing, 1e-9) << c.name;
        EXPECT_NEAR(grid.cellRect(6, c.columns - 1).right(), c.width, 1e-9) << c.name;
        EXPECT_NEAR(grid.monthLabelX(c.columns), c.width + grid.spacing(), 1e-9) << c.name;
        // A point in the last cell of the last row, and one in the gap before it.
        const QRectF last = grid.cellRect(6, c.columns - 1);
        EXPECT_EQ(grid.cellAt(last.center()), (std::pair{6, c.columns - 1})) << c.name;
        EXPECT_EQ(grid.cellAt(last.topLeft() - QPointF(grid.spacing() / 2, 0)), std::nullopt) << c.name;
    }
}

// The least width keeps each month's label whole and clear of the next one's, over 2026's and a 54-week
// year's month columns, for labels as wide as DejaVu's at 9 px and wider, and the cells no smaller than 4.
TEST(InsightsGeometryTest, TheLeastWidthKeepsEveryMonthLabelWholeAndApart) {
    const HeatmapYear year2026 = heatmapYear(2026, TimeZone::utc());
    const HeatmapYear leap2028 = heatmapYear(2028, TimeZone::utc()); // 1 January a Saturday: 53 weeks
    const HeatmapYear leap2040 = heatmapYear(2040, TimeZone::utc()); // a Sunday: 54 weeks
    ASSERT_EQ(leap2040.columns, 54);
    for (const HeatmapYear* year : {&year2026, &leap2028, &leap2040}) {
        for (const double label : {0.0, 15.0, 17.5, 30.0, 60.0}) {
            const double least = HeatmapGeometry::leastWidth(year->columns, label);
            SCOPED_TRACE(std::to_string(year->year) + ", labels " + std::to_string(label) + " wide, least " +
                         std::to_string(least));
            if (label <= 30.0) {
                EXPECT_LE(least, HeatmapGeometry::fullWidth(year->columns));
            }
            const HeatmapGeometry grid{year->columns, least};
            EXPECT_GE(grid.cell(), std::min(HeatmapGeometry::kLeastCell, 9.0) - 1e-9);
            for (std::size_t m = 0; m < year->monthColumns.size(); ++m) {
                const double left = grid.monthLabelX(year->monthColumns[m]);
                EXPECT_GE(left, 0);
                EXPECT_LE(left + label, grid.width + 1e-9) << "month " << m + 1 << " cut at the edge";
                if (m + 1 < year->monthColumns.size()) {
                    EXPECT_LE(left + label + HeatmapGeometry::kLabelGap,
                              grid.monthLabelX(year->monthColumns[m + 1]) + 1e-9)
                        << "month " << m + 1 << " runs into the next";
                }
            }
        }
    }
    EXPECT_EQ(HeatmapGeometry::leastWidth(0, 17), 0);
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

// A date label sits centred under its own day's bar, for a week, a month and a custom range of many days;
// at the ends it moves in only as far as keeps it whole, never past the bounds' leading edge nor under the
// minute labels beyond the plot.
TEST(InsightsGeometryTest, ADateLabelIsCentredUnderItsDaysBarAndKeptWhole) {
    constexpr double day = 86400;
    const struct Case {
        const char* name;
        QRectF bounds;
        double days; // the domain's length
        double labelDay;
        double labelWidth;
        double left;
        bool centred; // whole where it is centred
    } cases[] = {
        // a week in a plot 560 wide: days 80 wide
        {"week, its second day", QRectF(0, 0, 600, 170), 7, 1, 30, 80 + 40 - 15, true},
        {"week, its first day", QRectF(0, 0, 600, 170), 7, 0, 30, 40 - 15, true},
        {"week, its last day", QRectF(0, 0, 600, 170), 7, 6, 30, 6 * 80 + 40 - 15, true},
        // a month of 30 days: days 560 / 30 wide
        {"month, a Monday", QRectF(0, 0, 600, 170), 30, 7, 36, 7.5 * 560 / 30 - 18, true},
        {"month, its first day", QRectF(0, 0, 600, 170), 30, 0, 36, 0, false},
        {"month, its last day", QRectF(0, 0, 600, 170), 30, 29, 36, 560 - 36, false},
        // 60 custom days in a card's chart placed 10 in: days 560 / 60 wide
        {"60 days, a Monday", QRectF(10, 0, 600, 170), 60, 14, 30, 10 + 14.5 * 560 / 60 - 15, true},
        {"60 days, its first day", QRectF(10, 0, 600, 170), 60, 0, 30, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FocusChartGeometry chart{c.bounds, DateInterval{0, c.days * day}, 100};
        const double start = c.labelDay * day;
        const double left = chart.dateLabelLeft(start, start + day, c.labelWidth);
        EXPECT_NEAR(left, c.left, 1e-9);
        const double barCentre = chart.bar(start, start + day, 0, 10).center().x();
        EXPECT_NEAR(chart.barCentre(start, start + day), barCentre, 1e-9);
        if (c.centred) {
            EXPECT_NEAR(left + c.labelWidth / 2, barCentre, 1e-9) << "not under its bar";
        }
        EXPECT_GE(left, c.bounds.left());
        EXPECT_LE(left + c.labelWidth, chart.plot().right());
    }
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

// Eight achievements in rows of 4, earned only at 0, 1, 2 and 5: a step passes over the unearned ones in its
// direction (up and down within the column) and stays where none is left, Home and End go to the first and
// the last earned.
TEST(InsightsGeometryTest, GridKeysPassOverTheItemsTheKeyboardCannotReach) {
    const std::vector<bool> earned = {true, true, true, false, false, true, false, false};
    struct Step {
        int from;
        GridStep step;
        int to;
    };
    const Step steps[] = {
        {2, GridStep::on, 5},    {5, GridStep::back, 2}, {5, GridStep::on, 5},   {0, GridStep::back, 0},
        {1, GridStep::down, 5},  {2, GridStep::down, 2}, {5, GridStep::up, 1},   {0, GridStep::up, 0},
        {5, GridStep::first, 0}, {0, GridStep::last, 5}, {5, GridStep::down, 5},
    };
    for (const Step& step : steps)
        EXPECT_EQ(gridItemAfter(step.from, earned, 4, step.step), step.to)
            << "from " << step.from << " by " << static_cast<int>(step.step);
    EXPECT_EQ(gridItemAfter(2, std::vector<bool>{false, false, true}, 1, GridStep::first), 2);
    EXPECT_EQ(gridItemAfter(0, std::vector<bool>{}, 4, GridStep::on), -1);
}

// The grid's and the chart's keys: the arrows, Home and End alone or on the keypad; with a modifier they are
// left to the window (Ctrl+Home, Shift+arrows), as is every other key.
TEST(InsightsGeometryTest, TheArrowsHomeAndEndAloneAreTheSteps) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<GridStep> step;
    };
    for (const Case& c : {Case{Qt::Key_Left, Qt::NoModifier, GridStep::back},
                          Case{Qt::Key_Right, Qt::KeypadModifier, GridStep::on},
                          Case{Qt::Key_Up, Qt::NoModifier, GridStep::up},
                          Case{Qt::Key_Down, Qt::NoModifier, GridStep::down},
                          Case{Qt::Key_Home, Qt::NoModifier, GridStep::first},
                          Case{Qt::Key_End, Qt::KeypadModifier, GridStep::last},
                          Case{Qt::Key_Home, Qt::ControlModifier, std::nullopt},
                          Case{Qt::Key_Left, Qt::ShiftModifier, std::nullopt},
                          Case{Qt::Key_Tab, Qt::NoModifier, std::nullopt}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(gridStepOfKey(c.key, c.modifiers), c.step);
    }
}

} // namespace
} // namespace drevan
