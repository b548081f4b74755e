#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/History/HistoryTestSupport.h"
#include "DrevanApp/Insights/AchievementDetailSheet.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Insights/BadgeRenderer.h"
#include "DrevanApp/Insights/FocusActivityCard.h"
#include "DrevanApp/Insights/FocusChartsSection.h"
#include "DrevanApp/Insights/FocusTimeChart.h"
#include "DrevanApp/Insights/ItemGrid.h"
#include "DrevanApp/Insights/PageTabs.h"
#include "DrevanApp/Insights/RankBadgeView.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "Support/LocalInstant.h"
#include "Support/Pixels.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainterPathStroker>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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
        const std::vector<SessionRecord> sessions = {
            focusSession(1, localInstant(zone, 2026, 9, 1, 8), 5400)};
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

// A screen reader is given the year one day at a time: the day the keyboard is on (at first today) is the
// grid's one child, an accessible button named by its detail, disabled for a day to come, and moves with the
// arrows. The year's 365 days were all children, and a screen reader looking for the focus walked them all.
TEST_F(ActivityGridTest, TheKeyboardsDayIsTheOneDayAScreenReaderIsGiven) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(element, nullptr);
    struct Step {
        Qt::Key key;
        const char* name;
        bool disabled;
    };
    const Step steps[] = {
        {Qt::Key_unknown, "Sep 2, 2026, 0m of completed focus", false},
        {Qt::Key_Up, "Sep 1, 2026, 1h 30m of completed focus", false},
        {Qt::Key_Left, "Aug 25, 2026, 0m of completed focus", false},
        {Qt::Key_Right, "Sep 1, 2026, 1h 30m of completed focus", false},
        {Qt::Key_Down, "Sep 2, 2026, 0m of completed focus", false},
        {Qt::Key_Down, "Sep 3, 2026, 0m of completed focus", true},
    };
    for (const Step& step : steps) {
        if (step.key != Qt::Key_unknown)
            QTest::keyClick(&grid, step.key);
        ASSERT_EQ(element->childCount(), 1) << step.name;
        QAccessibleInterface* day = element->child(0);
        ASSERT_NE(day, nullptr) << step.name;
        EXPECT_EQ(day->text(QAccessible::Name), QString::fromUtf8(step.name));
        EXPECT_EQ(day->role(), QAccessible::Button) << step.name;
        EXPECT_EQ(day->state().disabled, step.disabled) << step.name;
        EXPECT_EQ(day->parent(), element) << step.name;
        EXPECT_EQ(element->indexOfChild(day), 0) << step.name;
        EXPECT_EQ(element->child(1), nullptr) << step.name;
    }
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
    QAccessibleInterface* mark = QAccessible::queryAccessibleInterface(section.timeChart())->child(0);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(QAccessible::Name), "No project, Sep 1, 2026");
    EXPECT_EQ(mark->text(QAccessible::Value), "25m");
    EXPECT_EQ(mark->text(QAccessible::Description), "25m");
    EXPECT_TRUE(section.isSideBySide());
    section.resize(500, 600);
    EXPECT_FALSE(section.isSideBySide());
}

// A catalogue of `size` achievements, the first `earned` of them earned.
std::vector<AchievementProgress> catalogue(int size, int earned) {
    std::vector<AchievementProgress> list;
    for (int i = 0; i < size; ++i) {
        AchievementProgress a;
        a.id = i == 0 ? "first_session" : "five_hours";
        a.title = i == 0 ? "First Session" : "Five Hours";
        a.target = 1;
        if (i < earned) {
            a.earnedAt = 1788343200.0;
            a.current = 1;
        }
        list.push_back(a);
    }
    return list;
}

// The widget shown at its place and drawn with some size, inside `root`.
bool drawnInside(const QWidget* widget, const QWidget* root) {
    if (!widget->isVisibleTo(root) || widget->width() <= 0 || widget->height() <= 0)
        return false;
    return root->rect().contains(QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()));
}

// With "Discovered" chosen and nothing earned, the section still draws its header row and the empty state,
// and the filter takes the user back to "All".
TEST(AchievementsSectionTest, DiscoveredWithNothingEarnedDrawsTheHeaderAndTheEmptyState) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&host);
    auto* section = new AchievementsSection;
    layout->addWidget(section);
    layout->addStretch(1);
    section->setAchievements(catalogue(3, 0));
    section->setDiscoveredOnly(true);
    host.resize(980, host.heightForWidth(980) > 0 ? host.heightForWidth(980) : host.sizeHint().height());
    host.show();
    QApplication::processEvents();

    ASSERT_TRUE(section->cards().empty());
    const auto find = [section](const QString& text) -> QWidget* {
        for (QWidget* w : section->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == text)
                return w;
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->text() == text)
                return w;
        }
        return nullptr;
    };
    for (const QString& text :
         {QStringLiteral("0 of 3 discovered"), QStringLiteral("All"), QStringLiteral("Discovered"),
          QStringLiteral("Your collection starts with a session."), QStringLiteral("Open Focus")}) {
        QWidget* shown = find(text);
        ASSERT_NE(shown, nullptr) << text.toStdString();
        EXPECT_TRUE(drawnInside(shown, &host)) << text.toStdString();
    }
    // The header row comes first, then the empty state.
    EXPECT_LT(find(QStringLiteral("Discovered"))->mapTo(&host, QPoint(0, 0)).y(),
              find(QStringLiteral("Your collection starts with a session."))->mapTo(&host, QPoint(0, 0)).y());

    auto* all = qobject_cast<QAbstractButton*>(find(QStringLiteral("All")));
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_FALSE(section->discoveredOnly());
    EXPECT_EQ(section->cards().size(), 3U);
}

// The keys on an earned card, in a page with a control before the grid and one after it: the arrows, Home and
// End move among the earned cards only, and at the grid's edge do nothing; no key leaves the grid or reaches
// the page. Eight cards in rows of 4, earned at 0, 1, 2 and 5.
TEST(AchievementsSectionTest, ArrowsHomeAndEndStayAmongTheEarnedCards) {
    class Page final : public QWidget {
    public:
        QStringList keysReached;

    protected:
        void keyPressEvent(QKeyEvent* event) override {
            keysReached << QKeySequence(event->key()).toString();
        }
    } page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* before = new QToolButton;
    before->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(before);
    auto* section = new AchievementsSection;
    layout->addWidget(section);
    auto* after = new QToolButton;
    after->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(after);
    std::vector<AchievementProgress> list = catalogue(8, 0);
    for (const std::size_t i : {0u, 1u, 2u, 5u}) {
        list[i].earnedAt = 1788343200.0;
        list[i].current = 1;
    }
    section->setAchievements(list);
    page.resize(4 * AchievementsSection::kCardMinimumWidth + 3 * 8, 700);
    page.show();
    QApplication::setActiveWindow(&page);
    QApplication::processEvents();
    ASSERT_EQ(section->columnCount(), 4);
    ASSERT_EQ(section->cards().size(), 8U);

    struct Press {
        int from;
        Qt::Key key;
        int to;
    };
    for (const Press& press :
         {Press{2, Qt::Key_Right, 5}, Press{5, Qt::Key_Right, 5}, Press{5, Qt::Key_Down, 5},
          Press{5, Qt::Key_End, 5}, Press{5, Qt::Key_Left, 2}, Press{2, Qt::Key_Down, 2},
          Press{1, Qt::Key_Down, 5}, Press{5, Qt::Key_Up, 1}, Press{0, Qt::Key_Up, 0},
          Press{0, Qt::Key_Left, 0}, Press{5, Qt::Key_Home, 0}, Press{0, Qt::Key_End, 5}}) {
        SCOPED_TRACE(QStringLiteral("%1 from card %2")
                         .arg(QKeySequence(press.key).toString())
                         .arg(press.from)
                         .toStdString());
        section->cards()[std::size_t(press.from)]->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(section->cards()[std::size_t(press.from)]->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), press.key);
        EXPECT_EQ(QApplication::focusWidget(), section->cards()[std::size_t(press.to)]);
    }
    EXPECT_TRUE(page.keysReached.isEmpty()) << page.keysReached.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(before->hasFocus() || after->hasFocus());
}

// Cards not yet earned name themselves in the secondary ink; earned ones in the primary ink.
TEST(AchievementsSectionTest, UnearnedTitlesAreInTheSecondaryInk) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        AchievementsSection section;
        section.setPalette(Theme::palette(scheme));
        section.setAttribute(Qt::WA_DontShowOnScreen);
        section.setAchievements(catalogue(2, 1));
        section.resize(400, section.heightForWidth(400));
        section.show();
        QApplication::processEvents();
        ASSERT_EQ(section.cards().size(), 2U);
        for (std::size_t i = 0; i < 2; ++i) {
            QLabel* title = section.cards()[i]->findChild<QLabel*>();
            ASSERT_NE(title, nullptr);
            const QImage image = title->grab().toImage();
            // The darkest (light scheme) or brightest (dark scheme) pixel is the text's full ink.
            QColor strongest = image.pixelColor(0, 0);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (scheme == ColorScheme::light ? c.lightness() < strongest.lightness()
                                                     : c.lightness() > strongest.lightness())
                        strongest = c;
                }
            const QColor wanted = Theme::color(i == 0 ? IceSilver::ink : IceSilver::secondaryInk, scheme);
            EXPECT_NEAR(strongest.lightness(), wanted.lightness(), 12) << title->text().toStdString();
        }
    }
}

// The All / Discovered switch, on the page it sits on: the chosen half stands out from the other one by its
// fill, not by its bolder title alone, and the switch's far end from the page, in both schemes and both ways.
TEST(AchievementsSectionTest, TheChosenHalfStandsOutFromTheOtherAndTheSwitchFromThePage) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        AchievementsSection section;
        section.setPalette(Theme::palette(scheme));
        section.setAchievements(catalogue(2, 1));
        section.resize(600, section.heightForWidth(600));
        QAbstractButton* all = nullptr;
        QAbstractButton* discovered = nullptr;
        for (auto* candidate : section.findChildren<QAbstractButton*>()) {
            if (candidate->text() == QStringLiteral("All"))
                all = candidate;
            if (candidate->text() == QStringLiteral("Discovered"))
                discovered = candidate;
        }
        ASSERT_TRUE(all && discovered);
        QWidget* filter = all->parentWidget();
        const QColor page = Theme::color(IceSilver::canvas, scheme);
        for (const bool discoveredOnly : {false, true}) {
            section.setDiscoveredOnly(discoveredOnly);
            const QImage image = filter->grab().toImage();
            const auto inside = [filter](const QWidget* half) {
                return QRect(half->mapTo(filter, QPoint(0, 0)), half->size()).adjusted(4, 4, -4, -4);
            };
            const QColor allFill = dominantColor(image, inside(all));
            const QColor discoveredFill = dominantColor(image, inside(discovered));
            EXPECT_GE(contrastRatio(allFill, discoveredFill), 3)
                << (discoveredOnly ? "Discovered" : "All") << " chosen";
            // The switch keeps room for the focus ring around its track.
            const QRect farEnd(image.width() - 2 - kFocusRingOutset, image.height() / 3, 2,
                               image.height() / 3);
            EXPECT_GE(strongestContrast(image, farEnd, page), 3) << "the switch's far end";
        }
    }
}

// Every card's title takes the card's width: an unknown achievement's title, longer than some earned ones,
// is on one line where it fits, as theirs are.
TEST(AchievementsSectionTest, EveryTitleTakesTheCardsWidth) {
    AchievementsSection section;
    section.setAttribute(Qt::WA_DontShowOnScreen);
    std::vector<AchievementProgress> list = catalogue(3, 1);
    list[0].title = "A working rhythm";
    section.setAchievements(list);
    section.resize(800, section.heightForWidth(800));
    section.show();
    QApplication::processEvents();
    ASSERT_EQ(section.cards().size(), 3U);
    for (QWidget* card : section.cards()) {
        auto* title = card->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        SCOPED_TRACE(title->text().toStdString());
        EXPECT_EQ(title->width(), card->width() - 2 * CardMetrics::padding);
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
    }
}

// Choosing a tab makes its title semibold and the other's regular; neither title moves.
TEST(PageTabsTest, TitlesStayInPlaceWhicheverTabIsChosen) {
    QButtonGroup group;
    PageTab* tabs[] = {new PageTab(QStringLiteral("Overview")), new PageTab(QStringLiteral("Achievements"))};
    for (PageTab* tab : tabs)
        group.addButton(tab);
    const std::unique_ptr<TabList> owned(makePageTabStrip(24, {tabs[0], tabs[1]}));
    TabList& strip = *owned;
    strip.setPalette(Theme::palette(ColorScheme::light));
    strip.resize(400, strip.sizeHint().height());
    const QColor page = Theme::color(IceSilver::canvas, ColorScheme::light);
    std::vector<std::pair<int, int>> shown[2];
    for (PageTab* chosen : tabs) {
        chosen->setChecked(true);
        const QImage image = strip.grab().toImage();
        for (int i = 0; i < 2; ++i) {
            // The title's rows, above the bar a chosen tab carries.
            const QRect title(tabs[i]->x(), 0, tabs[i]->width(), tabs[i]->height() - 3);
            shown[i].push_back(inkColumns(image, title, page));
        }
    }
    // A semibold letter's ink may start a pixel from the regular one's.
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(std::abs(shown[i][0].first - shown[i][1].first), 1) << tabs[i]->text().toStdString();
}

// The "Minutes" title over the trailing axis stands clear of the top tick number under it: in the axis column
// the title's ink and the number's ink are apart by a few blank pixel rows, in both schemes.
TEST(FocusChartsSectionTest, TheAxisTitleClearsTheTopTickNumber) {
    const auto zone = TimeZone::utc();
    const std::vector<SessionRecord> sessions = {focusSession(1, localInstant(zone, 2026, 9, 1, 8), 1500)};
    const DateInterval week{localInstant(zone, 2026, 8, 31), localInstant(zone, 2026, 9, 7)};
    const auto report = ReportingService::report(sessions, week.start, week.end, std::nullopt, zone);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        FocusChartsSection section(zone, QLocale(QLocale::English, QLocale::UnitedStates));
        section.setPalette(Theme::palette(scheme));
        section.setAttribute(Qt::WA_DontShowOnScreen);
        section.resize(900, 300);
        section.show();
        section.setInput({sessions, &report, week, week, {}});
        QApplication::processEvents();
        FocusTimeChart* chart = section.timeChart();
        QImage image(chart->size(), QImage::Format_ARGB32);
        image.fill(Theme::color(IceSilver::surface, scheme));
        chart->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int axisLeft = chart->width() - static_cast<int>(FocusChartGeometry::kTrailingAxis) + 2;
        const QColor background = image.pixelColor(chart->width() - 2, chart->height() / 2);
        const auto inked = [&](int y) {
            for (int x = axisLeft; x < image.width(); ++x)
                if (std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 40)
                    return true;
            return false;
        };
        int y = 0;
        while (y < image.height() && !inked(y))
            ++y;
        ASSERT_LT(y, image.height()) << "no title drawn";
        while (y < image.height() && inked(y))
            ++y;
        const int titleBottom = y;
        while (y < image.height() && !inked(y))
            ++y;
        ASSERT_LT(y, image.height()) << "no tick number drawn";
        EXPECT_GE(y - titleBottom, 3)
            << "title ends at row " << titleBottom << ", the top number starts at row " << y;
    }
}

// Each date label the chart paints is centred under its own day's bar, for a week and for a custom range
// of 60 days with a tick a week: the ink of the label, under the plot, is as far left of the bar's middle as
// right of it. A label that stays whole only by moving in from an end is left to the geometry's own test.
TEST(FocusChartsSectionTest, EachDateLabelIsPaintedUnderItsDaysBar) {
    const auto zone = TimeZone::utc();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const struct Range {
        const char* name;
        DateInterval domain;
    } ranges[] = {
        {"week", {localInstant(zone, 2026, 8, 31), localInstant(zone, 2026, 9, 7)}},
        {"60 days", {localInstant(zone, 2026, 7, 5), localInstant(zone, 2026, 9, 3)}},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        const std::vector<SessionRecord> sessions = {focusSession(1, range.domain.start + 8 * 3600.0, 1500)};
        const auto report =
            ReportingService::report(sessions, range.domain.start, range.domain.end, std::nullopt, zone);
        FocusChartsSection section(zone, locale);
        section.setPalette(Theme::palette(ColorScheme::light));
        section.setAttribute(Qt::WA_DontShowOnScreen);
        section.resize(900, 300);
        section.show();
        section.setInput({sessions, &report, range.domain, range.domain, {}});
        QApplication::processEvents();
        FocusTimeChart* chart = section.timeChart();
        const QColor surface = Theme::color(IceSilver::surface, ColorScheme::light);
        QImage image(chart->size(), QImage::Format_ARGB32);
        image.fill(surface);
        chart->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

        const FocusChartGeometry geometry{QRectF(chart->rect()), range.domain, 1};
        const QFontMetricsF metrics(Theme::font(10));
        int measured = 0;
        for (const AxisTick& tick : dateTicks(range.domain, zone, locale)) {
            const double width = metrics.horizontalAdvance(tick.label);
            const double centre = geometry.barCentre(tick.value, tick.value + 86400);
            if (geometry.dateLabelLeft(tick.value, tick.value + 86400, width) != centre - width / 2)
                continue;
            // Below the tick lines' ends, a few pixels either side of the label.
            const int top = static_cast<int>(geometry.plot().bottom()) + 5;
            const QRect band(static_cast<int>(centre - width / 2) - 4, top, static_cast<int>(width) + 8,
                             chart->height() - top);
            const auto [first, last] = inkColumns(image, band, surface);
            ASSERT_GE(first, 0) << tick.label.toStdString() << ": no label under its bar";
            EXPECT_NEAR((first + last + 1) / 2.0, centre, 1.5)
                << tick.label.toStdString() << ": ink from " << first << " to " << last;
            ++measured;
        }
        EXPECT_GE(measured, 2) << "too few labels to judge";
    }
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

// "Previous year" and "Next year" tell the year they chose, which shows beside them and not on them: on the
// focused button, and after "Next year" greys out at the current year and the focus moves on.
TEST(FocusActivityCardTest, TheYearButtonsTellTheYearTheyChose) {
    const auto zone = TimeZone::utc();
    const DailyGoalProgress progress;
    FocusActivityCard card(zone, QLocale(QLocale::English, QLocale::UnitedStates), 2026);
    card.setInput({{}, std::nullopt, &progress, {}, 1788343200.0});
    auto* notice = card.findChild<SpokenNotice*>();
    ASSERT_NE(notice, nullptr);
    QSignalSpy told(notice, &SpokenNotice::told);
    card.previousYearButton()->click();
    card.previousYearButton()->click();
    card.nextYearButton()->click();
    card.nextYearButton()->click();
    QApplication::processEvents();
    QStringList years;
    for (const QList<QVariant>& each : told)
        years << each.front().toString();
    EXPECT_EQ(years, QStringList({"2025", "2024", "2025", "2026"}));
}

// A year asked for before the card has its first input (a page shown again before its figures were read) is
// the year it shows once they come, not the earliest year the empty card would allow.
TEST(FocusActivityCardTest, AYearAskedForBeforeTheFirstInputIsTheYearShown) {
    const auto zone = TimeZone::utc();
    const DailyGoalProgress progress;
    FocusActivityCard card(zone, QLocale(QLocale::English, QLocale::UnitedStates), 2025);
    card.setYear(2026);
    card.setInput({{}, std::nullopt, &progress, {}, 1788343200.0});
    EXPECT_EQ(card.year(), 2026);
    EXPECT_TRUE(card.previousYearButton()->isEnabled());
    EXPECT_FALSE(card.nextYearButton()->isEnabled());
}

// However narrow the card, down to the least the grid keeps, the whole year shows in it with no scroll bar:
// the grid is as wide as the card's content, 1 January and 31 December whole in it, every month's label whole
// inside the grid and clear of the next, and the keyboard's day (today's, 15 December) in sight.
TEST(FocusActivityCardTest, ANarrowCardShowsTheWholeYearWithNoScrollBar) {
    const auto zone = TimeZone::utc();
    const DailyGoalProgress progress;
    const Instant december15 = 1797336000.0; // 2026-12-15 12:00 UTC
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months << abbreviatedMonth(month, english);
    const QFontMetricsF metrics(ActivityGrid::monthFont());
    // The card's width: 16 of padding either side of the grid.
    for (const int width : {340, 420, 594, 900}) {
        SCOPED_TRACE(width);
        FocusActivityCard card(zone, english, 2026);
        card.setAttribute(Qt::WA_DontShowOnScreen);
        card.setInput({{}, std::nullopt, &progress, {}, december15});
        card.resize(width, card.heightForWidth(width) > 0 ? card.heightForWidth(width) : 400);
        card.show();
        QApplication::processEvents();
        EXPECT_TRUE(card.findChildren<QAbstractScrollArea*>().isEmpty()) << "the card scrolls";
        ActivityGrid* grid = card.grid();
        EXPECT_EQ(grid->width(), width - 32);
        EXPECT_LE(grid->minimumWidth(), 340 - 32);
        const QRect inside = grid->rect();
        const int last = grid->layout().count - 1;
        for (const int day : {0, last, grid->focusedDay()})
            EXPECT_TRUE(inside.contains(grid->paintedItemRect(day))) << "day " << day;
        EXPECT_EQ(QDate(2026, 1, 1).addDays(grid->focusedDay()), QDate(2026, 12, 15));
        const HeatmapGeometry geometry{grid->layout().columns, double(grid->width())};
        for (int m = 0; m < 12; ++m) {
            const double left = geometry.monthLabelX(grid->layout().monthColumns[std::size_t(m)]);
            const double right = left + metrics.horizontalAdvance(months[m]);
            EXPECT_LE(right, grid->width()) << months[m].toStdString() << " cut";
            if (m < 11) {
                EXPECT_LT(right, geometry.monthLabelX(grid->layout().monthColumns[std::size_t(m + 1)]))
                    << months[m].toStdString() << " runs into " << months[m + 1].toStdString();
            }
        }
    }
}

} // namespace
} // namespace drevan

namespace drevan {
namespace {

// The name of what a screen reader was last told has the focus, and the window's ring: for a painted item,
// the item the keyboard is on in the focused widget.
QString focusedElementName() {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    if (!element)
        return {};
    QAccessibleInterface* child = element->focusChild();
    return (child && child != element ? child : element)->text(QAccessible::Name);
}

// "Focus over time" is one Tab stop on its first mark; the arrow keys go mark to mark (Left and Right in
// reading order across the days, Up and Down in a day's column, Home and End to the ends), each read as the
// focused element with its project, day and value and ringed round its bar. The chart took no keyboard focus
// and none of its bars could be reached.
TEST(FocusChartsSectionTest, TheKeyboardMovesBarToBarEachReadAndRinged) {
    const auto zone = TimeZone::utc();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    FocusProject thesis;
    thesis.id = numberedUUID(0x9a, 1);
    thesis.name = "Thesis";
    const std::vector<FocusProject> projects{thesis};
    // Sep 1: Thesis 50m under 25m without a project; Sep 2: Thesis 25m.
    const std::vector<SessionRecord> sessions = {
        focusSession(1, localInstant(zone, 2026, 9, 1, 8), 1500, thesis.id),
        focusSession(2, localInstant(zone, 2026, 9, 1, 9), 1500, thesis.id),
        focusSession(3, localInstant(zone, 2026, 9, 1, 10), 1500),
        focusSession(4, localInstant(zone, 2026, 9, 2, 8), 1500, thesis.id)};
    const DateInterval week{localInstant(zone, 2026, 8, 31), localInstant(zone, 2026, 9, 7)};
    const auto report = ReportingService::report(sessions, week.start, week.end, std::nullopt, zone);
    QWidget window;
    auto* before = new QToolButton(&window);
    before->setText(QStringLiteral("Before"));
    auto* section = new FocusChartsSection(zone, locale, &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(before);
    column->addWidget(section);
    window.resize(900, 400);
    section->setInput({sessions, &report, week, week, projects});
    setKeyboardInUse(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    FocusTimeChart* chart = section->timeChart();
    ASSERT_EQ(chart->paintedItemCount(), 3);

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chart);
    struct Step {
        Qt::Key key;
        const char* name;
        const char* value;
    };
    const Step steps[] = {
        {Qt::Key_unknown, "Thesis, Sep 1, 2026", "50m"},  {Qt::Key_Up, "No project, Sep 1, 2026", "25m"},
        {Qt::Key_Up, "No project, Sep 1, 2026", "25m"},   {Qt::Key_Right, "Thesis, Sep 2, 2026", "25m"},
        {Qt::Key_Left, "No project, Sep 1, 2026", "25m"}, {Qt::Key_Down, "Thesis, Sep 1, 2026", "50m"},
        {Qt::Key_End, "Thesis, Sep 2, 2026", "25m"},      {Qt::Key_Home, "Thesis, Sep 1, 2026", "50m"},
    };
    for (const Step& step : steps) {
        if (step.key != Qt::Key_unknown)
            QTest::keyClick(chart, step.key);
        const QString name = QString::fromUtf8(step.name);
        EXPECT_EQ(focusedElementName(), name) << QTest::toString(step.key);
        const int mark = chart->focusedMark();
        // The mark the keyboard is on is the one a screen reader is given, not one among the chart's all.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(chart);
        ASSERT_EQ(element->childCount(), 1) << step.name;
        QAccessibleInterface* item = element->child(0);
        EXPECT_EQ(item->text(QAccessible::Name), name);
        EXPECT_EQ(item->text(QAccessible::Description), QString::fromUtf8(step.value)) << step.name;
        EXPECT_TRUE(item->state().focused) << step.name;
        const std::optional<ShownFocusRing> ring = shownFocusRing();
        ASSERT_TRUE(ring) << step.name;
        EXPECT_EQ(ring->box, QRectF(chart->paintedItemRect(mark).translated(chart->mapTo(&window, QPoint()))))
            << step.name;
    }
    // Tab leaves the chart in one step, and comes back to the mark it left.
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), chart);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), chart);
    EXPECT_EQ(focusedElementName(), "No project, Sep 1, 2026");
    setKeyboardInUse(false);
}

RankProgress makerProgress() {
    const auto rank = [](const char* id) {
        for (const auto& candidate : FocusRank::all())
            if (candidate.id == id)
                return candidate;
        return FocusRank::all().front();
    };
    RankProgress progress;
    progress.currentRank = rank("maker");
    progress.highestRank = rank("builder");
    progress.discoveredRankIDs = {"newcomer", "novice", "initiate", "apprentice", "maker", "builder"};
    progress.dailyAverageMinutes = 30.46;
    progress.timeZoneID = "Europe/Berlin";
    return progress;
}

// The rank sheet opens saying what it tells of the rank; from its close button Tab reaches the rank, its
// average, the highest rank reached and the count, then the ladder as one stop on the current rank's card,
// whose arrow keys go card to card, then "How ranks work", and once that is open each of the rules' texts,
// the requirements' heading, the requirements, one stop whose arrow keys go row to row, and the milestones
// note. It said nothing but its title, and only its close button and the rules could be reached; then the
// opened rules' texts could not; then the heading over the requirements was reached by nothing.
TEST(RankDetailSheetTest, OpensSayingTheRankAndTabReachesItsFactsLadderAndRules) {
    RankDetailSheet sheet(makerProgress(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&sheet)->text(QAccessible::Description),
              "Maker. 30.5 min/day, last 7 days. Highest reached Builder. 6 of 18 discovered.");
    setKeyboardInUse(true);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    EXPECT_EQ(focusedElementName(), "Close rank details");
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    for (const char* fact :
         {"Maker", "30.5 min/day \u00B7 Last 7 days", "Highest reached: Builder", "6 of 18 discovered"}) {
        tab();
        EXPECT_EQ(focusedElementName(), QString::fromUtf8(fact));
        EXPECT_TRUE(qobject_cast<ThemedLabel*>(QApplication::focusWidget())) << fact;
    }
    EXPECT_EQ(QApplication::focusWidget()->property("text").toString(), "6 of 18 discovered");
    tab();
    auto* ladder = qobject_cast<ItemGrid*>(QApplication::focusWidget());
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(focusedElementName(), "Maker, current rank");
    ASSERT_TRUE(shownFocusRing());
    EXPECT_EQ(
        shownFocusRing()->box,
        QRectF(ladder->paintedItemRect(ladder->focusedItem()).translated(ladder->mapTo(&sheet, QPoint()))));
    QTest::keyClick(ladder, Qt::Key_Left);
    EXPECT_EQ(focusedElementName(), "Apprentice, discovered");
    QTest::keyClick(ladder, Qt::Key_Down);
    EXPECT_EQ(focusedElementName(), "Unknown rank");
    QTest::keyClick(ladder, Qt::Key_Home);
    EXPECT_EQ(focusedElementName(), "Newcomer, discovered");
    tab();
    EXPECT_EQ(focusedElementName(), "How ranks work");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(sheet.showsRules());
    for (const char* rule : {"Your rank reflects completed focus minutes", "Promotions happen as soon as",
                             "Discovered ranks and achievements stay yours",
                             "Rank calendar: Europe/Berlin. Rank includes all projects"}) {
        tab();
        EXPECT_TRUE(focusedElementName().startsWith(QString::fromUtf8(rule)))
            << focusedElementName().toStdString();
        EXPECT_TRUE(qobject_cast<ThemedLabel*>(QApplication::focusWidget())) << rule;
    }
    tab();
    EXPECT_EQ(focusedElementName(), kRankRequirementsTitle);
    tab();
    auto* requirements = qobject_cast<ItemGrid*>(QApplication::focusWidget());
    ASSERT_NE(requirements, nullptr);
    EXPECT_NE(requirements, ladder);
    EXPECT_TRUE(focusedElementName().startsWith("Newcomer, ")) << focusedElementName().toStdString();
    QTest::keyClick(requirements, Qt::Key_Down);
    EXPECT_TRUE(focusedElementName().startsWith("Novice, ")) << focusedElementName().toStdString();
    QTest::keyClick(requirements, Qt::Key_End);
    EXPECT_TRUE(focusedElementName().startsWith("Unknown rank, ")) << focusedElementName().toStdString();
    tab();
    EXPECT_EQ(focusedElementName(), kRankMilestonesNote);
    tab();
    EXPECT_EQ(focusedElementName(), "Close rank details");
    QSignalSpy rejected(&sheet, &QDialog::rejected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    setKeyboardInUse(false);
}

// An earned achievement's sheet opens saying its title, requirement, detail, project and discovery; from the
// close button Tab reaches each of its texts in turn and comes back. One not yet earned says only what it
// shows.
TEST(AchievementDetailSheetTest, OpensSayingTheAchievementAndTabReachesEachText) {
    AchievementProgress earned;
    earned.id = "first_session";
    earned.title = "First Session";
    earned.requirement = "Complete one focus session.";
    earned.detail = "Every streak starts somewhere.";
    earned.target = 1;
    earned.current = 1;
    earned.earnedAt = 1788343200.0; // Sep 2, 2026
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    AchievementDetailSheet sheet(earned, QStringLiteral("Writing"), TimeZone::utc(), locale);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&sheet)->text(QAccessible::Description),
              "First Session. Complete one focus session. Every streak starts somewhere. Project Writing. "
              "Discovered Sep 2, 2026.");
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    EXPECT_EQ(focusedElementName(), "Close achievement details");
    for (const char* text : {"First Session", "Complete one focus session.", "Every streak starts somewhere.",
                             "Writing", "Discovered Sep 2, 2026", "Close achievement details"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusedElementName(), QString::fromUtf8(text));
    }

    AchievementProgress unknown = earned;
    unknown.earnedAt.reset();
    AchievementDetailSheet unknownSheet(unknown, std::nullopt, TimeZone::utc(), locale);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&unknownSheet)->text(QAccessible::Description),
              "Unknown achievement");
}

} // namespace
} // namespace drevan
