#include "DrevanApp/History/HistoryTestSupport.h"
#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Insights/BadgeRenderer.h"
#include "DrevanApp/Insights/FocusActivityCard.h"
#include "DrevanApp/Insights/FocusChartsSection.h"
#include "DrevanApp/Insights/FocusTimeChart.h"
#include "DrevanApp/Insights/RankBadgeView.h"
#include "Support/LocalInstant.h"

#include <QAccessible>
#include <QPainterPathStroker>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

using namespace testing;

BadgeShape vee(double halfAngle, double width) {
    // Two arms meeting at (50, 50) with the given half angle between them, opening downward.
    const double dx = 30 * std::sin(halfAngle);
    const double dy = 30 * std::cos(halfAngle);
    BadgeShape shape;
    shape.kind = BadgeShape::Kind::line;
    shape.points = {{50 - dx, 50 + dy}, {50, 50}, {50 + dx, 50 + dy}};
    shape.width = width;
    return shape;
}

TEST(BadgeRendererTest, SharpJoinsAreMitredUpToTheLimitOfTenWidthsOfMiterLength) {
    const double width = 2;
    // Miter length ÷ width = 1 / sin(half angle): 9.5 keeps its point, 10.5 is bevelled.
    const double mitred = std::asin(1 / 9.5);
    const double bevelled = std::asin(1 / 10.5);
    const double tipReach = (width / 2) / std::sin(mitred); // from the join point
    const QRectF kept = BadgeRenderer::outline(vee(mitred, width)).boundingRect();
    EXPECT_NEAR(kept.top(), 50 - tipReach, 0.05);
    const QRectF cut = BadgeRenderer::outline(vee(bevelled, width)).boundingRect();
    EXPECT_GT(cut.top(), 50 - width); // a bevel stays within a width of the join
    // Qt's plain miter join would have clipped it at five widths from the join point instead.
    QPainterPathStroker clipping;
    clipping.setWidth(width);
    clipping.setJoinStyle(Qt::MiterJoin);
    clipping.setMiterLimit(kBadgeMiterLimit / 2);
    QPainterPath path;
    const BadgeShape sharp = vee(bevelled, width);
    path.moveTo(sharp.points[0].x, sharp.points[0].y);
    path.lineTo(sharp.points[1].x, sharp.points[1].y);
    path.lineTo(sharp.points[2].x, sharp.points[2].y);
    EXPECT_NEAR(clipping.createStroke(path).boundingRect().top(), 50 - 5 * width, 0.1);
}

TEST(BadgeRendererTest, BadgesAreDecorative) {
    RankBadgeView badge(40, 52);
    EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(badge.accessibleName().isEmpty());
    EXPECT_EQ(badge.size(), QSize(52, 52));
}

class ActivityGridTest : public ::testing::Test {
protected:
    TimeZone zone = TimeZone::utc();
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    Instant now = localInstant(zone, 2026, 9, 2, 10);
    ActivityGrid grid{zone, locale};

    void SetUp() override {
        const std::vector<SessionRecord> sessions = {focusSession(1, localInstant(zone, 2026, 9, 1, 8), 5400)};
        const auto layout = heatmapYear(2026, zone);
        auto data = heatmapData(layout, SessionTimeline(sessions), std::nullopt, {}, zone);
        grid.setYear(layout, std::move(data), now);
        grid.resize(636, grid.heightForWidth(636));
    }

    QPoint centre(int dayIndex) { return grid.paintedItemRect(dayIndex).center(); }
};

TEST_F(ActivityGridTest, PastAndPresentDaysOpenTheirSessionsFutureDaysDoNothing) {
    QSignalSpy clicked(&grid, &ActivityGrid::dayClicked);
    const int september1 = 243;
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(september1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toDouble(), localInstant(zone, 2026, 9, 1));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(september1 + 1)); // today
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(september1 + 2)); // tomorrow
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(grid.isDayEnabled(september1 + 2));
    EXPECT_EQ(grid.dayAt(QPoint(1, 1)), -1); // the month strip
}

TEST_F(ActivityGridTest, CellsAreAccessibleButtonsInDateOrder) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->childCount(), 365);
    EXPECT_EQ(element->child(0)->text(QAccessible::Name), "Jan 1, 2026, 0m of completed focus");
    EXPECT_EQ(element->child(243)->text(QAccessible::Name), "Sep 1, 2026, 1h 30m of completed focus");
    EXPECT_EQ(element->child(243)->role(), QAccessible::Button);
    EXPECT_TRUE(element->child(245)->state().disabled);
    EXPECT_FALSE(element->child(244)->state().disabled);
}

TEST(FocusChartsSectionTest, EmptyReportShowsTheNoteAndMarksNameTheirProjectAndDay) {
    const auto zone = TimeZone::utc();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    FocusChartsSection section(zone, locale);
    section.setAttribute(Qt::WA_DontShowOnScreen);
    section.resize(900, 300);
    section.show();
    const FocusReport empty;
    section.setInput({{}, &empty, {}, {}, {}});
    EXPECT_EQ(section.timeChart()->paintedItemCount(), 0);

    const std::vector<SessionRecord> sessions = {focusSession(1, localInstant(zone, 2026, 9, 1, 8), 1500)};
    const DateInterval week{localInstant(zone, 2026, 8, 31), localInstant(zone, 2026, 9, 7)};
    const auto report = ReportingService::report(sessions, week.start, week.end, std::nullopt, zone);
    section.setInput({sessions, &report, week, week, {}});
    ASSERT_EQ(section.timeChart()->paintedItemCount(), 1);
    EXPECT_EQ(section.timeChart()->paintedItemName(0), "No project, Sep 1, 2026");
    EXPECT_EQ(section.timeChart()->paintedItemValue(0), "25m");
    EXPECT_TRUE(section.isSideBySide());
    section.resize(500, 600);
    EXPECT_FALSE(section.isSideBySide());
}

} // namespace
} // namespace drevan

namespace drevan {
namespace {

TEST(FocusActivityCardTest, YearButtonsStopAt1970AndAtTheCurrentYear) {
    const auto zone = TimeZone::utc();
    const DailyGoalProgress progress;
    FocusActivityCard card(zone, QLocale(QLocale::English, QLocale::UnitedStates), 1971);
    card.setInput({{}, std::nullopt, &progress, {}, 1788343200.0});
    EXPECT_TRUE(card.previousYearButton()->isEnabled());
    card.previousYearButton()->click();
    EXPECT_EQ(card.year(), 1970);
    EXPECT_FALSE(card.previousYearButton()->isEnabled());
    EXPECT_TRUE(card.nextYearButton()->isEnabled());
    card.setYear(2026);
    EXPECT_FALSE(card.nextYearButton()->isEnabled());
    card.setYear(2030); // never past the current year
    EXPECT_EQ(card.year(), 2026);

    // an earlier session moves the first reachable year back
    const std::vector<SessionRecord> old = {testing::focusSession(1, -20 * 365.25 * 86400.0, 600)};
    card.setInput({old, std::nullopt, &progress, {}, 1788343200.0});
    card.setYear(1900);
    EXPECT_EQ(card.year(), 1950);
}

} // namespace
} // namespace drevan
