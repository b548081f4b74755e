#include "DrevanApp/Insights/InsightsView.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Insights/FocusActivityCard.h"
#include "DrevanApp/Insights/FocusChartsSection.h"
#include "DrevanApp/Insights/FocusTimeChart.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "Support/AccessibleAction.h"
#include "Support/AppTestEnvironment.h"
#include "Support/Pixels.h"
#include "Support/SessionRecordRow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drevan {
namespace {

using testing::AppTestEnvironment;

// The page over the shared test environment: a real store in a temporary HOME, the clock at
// 2026-09-02T10:00:00Z in UTC.
class InsightsViewTest : public ::testing::Test {
protected:
    AppTestEnvironment env;
    AppModel* model = nullptr;

    void SetUp() override { model = &env.makeModel(); }

    // With `active`, the page is a window of the (offscreen) screen with the keyboard focus.
    std::unique_ptr<InsightsView> page(bool active = false) {
        auto view = std::make_unique<InsightsView>(*model, QLocale(QLocale::English, QLocale::UnitedStates));
        if (!active)
            view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(820, 720);
        view->show();
        if (active) {
            view->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        }
        QApplication::processEvents();
        return view;
    }

    // A focus run of `minutes` started now and finished by the refresh loop after its planned end.
    void completeFocus(int minutes) {
        model->setFocusMinutes(minutes);
        model->startFocus();
        env.advance(minutes * 60.0);
        env.tick();
        QApplication::processEvents();
    }

    static QStringList tileTexts(InsightsView& view) {
        QStringList texts;
        for (const auto* label : view.findChildren<QLabel*>()) {
            if (label->font().pixelSize() == 27)
                texts << label->text();
        }
        return texts;
    }
};

TEST_F(InsightsViewTest, OneLongSessionFillsTheTilesAndTheFooterNamesTheZone) {
    completeFocus(90);
    auto view = page();
    EXPECT_EQ(tileTexts(*view), QStringList({"1h 30m", "1", "1"}));
    bool footer = false;
    for (const auto* label : view->findChildren<QLabel*>())
        footer = footer || label->text() == "UTC · This computer · Completed focus only";
    EXPECT_TRUE(footer);
    EXPECT_EQ(view->filter().range, ReportRange::week);
    EXPECT_EQ(view->year(), 2026);
}

// Opened while a long history is still read, the page shows this week from the sessions read at once and
// derives again when the whole history arrives.
TEST_F(InsightsViewTest, OpenedWhileTheHistoryIsReadItsFiguresWaitForTheWholeHistory) {
    std::vector<HistoryRead> reads;
    env.historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    const auto store = [&](std::uint32_t n, Instant start, std::int64_t seconds) {
        SessionRecord session;
        session.id = testing::numberedUUID(0xE0, n);
        session.timerId = testing::numberedUUID(0xE1, n);
        session.phase = TimerPhase::focus;
        session.startedAt = start;
        session.endedAt = start + static_cast<double>(seconds);
        session.plannedDurationSeconds = seconds;
        session.actualDurationSeconds = seconds;
        session.status = SessionStatus::completed;
        session.createdAt = session.endedAt;
        testing::insertSessionRecord(*env.openStore(), session);
    };
    store(1, env.time.now() - 7200, 5400);
    store(2, env.time.now() - 40 * 86400.0, 3600);
    model = &env.makeModel();
    auto view = page();
    ASSERT_EQ(reads.size(), 1u);
    view->setRange(ReportRange::all);
    QApplication::processEvents();
    // Only this week is in: no sum of it passes for all time's, nor its activity for the year's.
    EXPECT_FALSE(view->charts()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->activityCard()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->footer()->isVisibleTo(view.get()));

    if (HistoryHandOver handOver = reads.front()())
        handOver();
    QApplication::processEvents();
    EXPECT_TRUE(view->charts()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->activityCard()->isVisibleTo(view.get()));
    EXPECT_EQ(tileTexts(*view), QStringList({"2h 30m", "2", "2"}));
}

// The page scrolls exactly as far as its last line and the page's 28 of padding, whether the two chart cards
// sit side by side or stack, and shows its bar only then.
TEST_F(InsightsViewTest, ThePageScrollsNoFurtherThanItsLastLine) {
    for (const QSize size : {QSize(820, 1000), QSize(820, 600), QSize(480, 1400), QSize(480, 700)}) {
        auto view = page();
        view->resize(size);
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        QScrollArea* area = view->scrollArea();
        int bottom = 0;
        for (QWidget* item : area->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (item->isVisible())
                bottom = std::max(bottom, item->geometry().bottom() + 1);
        const int overflow = std::max(0, bottom + 28 - area->viewport()->height());
        EXPECT_EQ(area->verticalScrollBar()->maximum(), overflow) << size.width() << "x" << size.height();
        EXPECT_EQ(area->verticalScrollBar()->isVisibleTo(view.get()), overflow > 0)
            << size.width() << "x" << size.height();
    }
}

TEST_F(InsightsViewTest, APastDayOpensItsSessionsAFutureDayDoesNothing) {
    auto view = page();
    ActivityGrid* grid = view->activityCard()->grid();
    const int september1 = 243;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->paintedItemRect(september1).center());
    EXPECT_EQ(model->destination(), MainDestination::sessions);
    ASSERT_TRUE(model->contributionDay());
    EXPECT_EQ(*model->contributionDay(), 1788220800.0); // 2026-09-01T00:00:00Z
    EXPECT_FALSE(model->contributionProjectID());

    model->setDestination(MainDestination::insights);
    model->setContributionDay(std::nullopt);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->paintedItemRect(september1 + 2).center());
    EXPECT_EQ(model->destination(), MainDestination::insights);
    EXPECT_FALSE(model->contributionDay());
}

TEST_F(InsightsViewTest, DailyGoalRequestShowsOverviewWithTheActivityCardAtTheTop) {
    model->setInsightsTab(QStringLiteral("Achievements"));
    auto view = page();
    EXPECT_EQ(view->shownTab(), 1);
    view->resize(820, 400);
    model->openDailyGoalInsights();
    QApplication::processEvents();
    EXPECT_EQ(view->shownTab(), 0);
    const int top = view->activityCard()->mapTo(view->scrollArea()->widget(), QPoint(0, 0)).y();
    EXPECT_GT(top, 0);
    const QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), std::min(top, bar->maximum()));
    EXPECT_GT(bar->value(), 0);

    // a later page opens scrolled there again
    auto again = page();
    const QScrollBar* againBar = again->scrollArea()->verticalScrollBar();
    EXPECT_EQ(againBar->value(),
              std::min(again->activityCard()->mapTo(again->scrollArea()->widget(), QPoint(0, 0)).y(),
                       againBar->maximum()));
    EXPECT_GT(againBar->value(), 0);
}

// Opened from the daily goal while the whole history is still read, the page lands on the activity once its
// figures come with the history, as it does with the history in.
TEST_F(InsightsViewTest, OpenedFromTheDailyGoalWhileTheHistoryIsReadItLandsOnTheActivityWhenItComes) {
    std::vector<HistoryRead> reads;
    env.historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    model = &env.makeModel();
    auto view = page();
    view->resize(820, 400);
    ASSERT_EQ(reads.size(), 1u);
    model->openDailyGoalInsights();
    QApplication::processEvents();
    const QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    EXPECT_FALSE(view->activityCard()->isVisibleTo(view.get()));

    if (HistoryHandOver handOver = reads.front()())
        handOver();
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    ASSERT_TRUE(view->activityCard()->isVisibleTo(view.get()));
    const int top = view->activityCard()->mapTo(view->scrollArea()->widget(), QPoint(0, 0)).y();
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(bar->value(), std::min(top, bar->maximum()));
}

// The control a screen reader finds under `name`.
template <class W> W* named(QWidget* root, const char* name) {
    for (W* widget : root->findChildren<W*>())
        if (QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) == QString::fromUtf8(name))
            return widget;
    return nullptr;
}

// The Date and Project filters look as the Sessions page's filter menus do: a filter menu of their size
// showing their choice draws the very same pixels, in both schemes.
TEST_F(InsightsViewTest, TheFiltersLookAsTheSessionsFiltersDo) {
    model->createProject(QStringLiteral("Writing"), ProjectColor::mint);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        auto view = std::make_unique<InsightsView>(*model, QLocale(QLocale::English, QLocale::UnitedStates));
        view->setPalette(Theme::palette(scheme));
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(820, 720);
        view->show();
        QApplication::processEvents();
        for (const char* name : {"Date", "Project"}) {
            HistoryFilter* picker = nullptr;
            for (auto* candidate : view->findChildren<HistoryFilter*>())
                if (candidate->accessibleName() == QString::fromLatin1(name))
                    picker = candidate;
            ASSERT_TRUE(picker) << name;
            HistoryFilter menu(HistoryFilterMenu{
                QString::fromLatin1(name), picker->width(), {{QStringLiteral("shown"), picker->label()}}});
            menu.setPalette(Theme::palette(scheme));
            menu.setSelection(QStringLiteral("shown"));
            menu.resize(picker->size());
            EXPECT_EQ(testing::differingPixels(picker->grab().toImage(), menu.grab().toImage()), 0)
                << name << ", " << picker->width() << " by " << picker->height();
        }
    }
}

// The control named `name` under `root`'s element (a label of that text left out), first in reading order,
// or null.
QAccessibleInterface* controlNamed(QAccessibleInterface* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->text(QAccessible::Name) == name && root->role() != QAccessible::StaticText)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = controlNamed(root->child(i), name))
            return found;
    return nullptr;
}

// The date filter is one kind of control on the Sessions and Insights pages, to screen readers as to the eye:
// a button that opens a menu, named "Date" and described by the range it shows, whose menu checks that range
// and no other, after a range is chosen as before. On Insights it was a combo box whose list marked no range
// as the chosen one.
TEST_F(InsightsViewTest, TheDateFilterIsTheSessionsPagesControlItsMenuCheckingTheRangeShown) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    SessionsView sessions(*model, env.time, english);
    InsightsView insights(*model, english);
    struct Page {
        const char* name;
        QWidget* view;
    };
    for (const Page page : {Page{"Sessions", &sessions}, Page{"Insights", &insights}}) {
        SCOPED_TRACE(page.name);
        page.view->setAttribute(Qt::WA_DontShowOnScreen);
        page.view->resize(1040, 720);
        page.view->show();
        QApplication::processEvents();
        QAccessibleInterface* date =
            controlNamed(QAccessible::queryAccessibleInterface(page.view), QStringLiteral("Date"));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->role(), QAccessible::ButtonMenu);
        EXPECT_EQ(date->text(QAccessible::Description), QStringLiteral("This week"));
        auto* button = qobject_cast<QToolButton*>(date->object());
        ASSERT_TRUE(button && button->menu());
        const auto checked = [&] {
            QStringList names;
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(button->menu());
            for (int i = 0; menu && i < menu->childCount(); ++i)
                if (menu->child(i)->state().checked)
                    names << menu->child(i)->text(QAccessible::Name);
            return names;
        };
        EXPECT_EQ(checked(), QStringList{QStringLiteral("This week")});
        // "All time", chosen from the menu as a click on it does.
        const QList<QAction*> items = button->menu()->actions();
        ASSERT_EQ(items.size(), 5);
        items[3]->trigger();
        QApplication::processEvents();
        EXPECT_EQ(checked(), QStringList{QStringLiteral("All time")});
        EXPECT_EQ(date->text(QAccessible::Description), QStringLiteral("All time"));
    }
    EXPECT_EQ(insights.filter().range, ReportRange::all);
}

// The tabs act on a screen reader's Press and the collection filter on its Toggle, and both on Space, as on a
// click: the page follows, exactly one tab and one half of the filter are on, and the chosen one cannot be
// turned off.
TEST_F(InsightsViewTest, TabsAndTheFilterFollowTheScreenReadersActionAndSpace) {
    completeFocus(25); // earns the first achievement
    auto view = page(true);
    auto* overview = named<QAbstractButton>(view.get(), "Overview");
    auto* achievements = named<QAbstractButton>(view.get(), "Achievements");
    ASSERT_TRUE(overview && achievements);
    ASSERT_TRUE(testing::accessibleAction(achievements, QStringLiteral("Press")));
    EXPECT_EQ(model->insightsTab(), QStringLiteral("Achievements"));
    EXPECT_TRUE(view->achievements()->isVisibleTo(view.get()));
    EXPECT_TRUE(achievements->isChecked());
    EXPECT_FALSE(overview->isChecked());
    ASSERT_TRUE(testing::accessibleAction(achievements, QStringLiteral("Press")));
    EXPECT_TRUE(achievements->isChecked());
    EXPECT_EQ(model->insightsTab(), QStringLiteral("Achievements"));

    auto* all = named<QAbstractButton>(view.get(), "All");
    auto* discovered = named<QAbstractButton>(view.get(), "Discovered");
    ASSERT_TRUE(all && discovered);
    ASSERT_TRUE(testing::accessibleAction(discovered, QStringLiteral("Toggle")));
    EXPECT_TRUE(view->achievements()->discoveredOnly());
    EXPECT_LT(view->achievements()->cards().size(), 30u);
    EXPECT_FALSE(all->isChecked());
    ASSERT_TRUE(testing::accessibleAction(discovered, QStringLiteral("Toggle")));
    EXPECT_TRUE(discovered->isChecked());
    EXPECT_TRUE(view->achievements()->discoveredOnly());
    // Left, as between any radio buttons, goes back to All.
    discovered->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->windowHandle(), Qt::Key_Left);
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(discovered->isChecked());
    EXPECT_FALSE(view->achievements()->discoveredOnly());

    overview->setFocus(Qt::TabFocusReason);
    QTest::keyClick(overview, Qt::Key_Space);
    EXPECT_EQ(model->insightsTab(), QStringLiteral("Overview"));
    EXPECT_FALSE(view->achievements()->isVisibleTo(view.get()));
    EXPECT_FALSE(achievements->isChecked());
}

// Nothing earned and "Discovered" chosen: the page draws the count, the filter, the empty state and "Open
// Focus" between the tabs and the footer, and the filter leads back to "All".
TEST_F(InsightsViewTest, DiscoveredWithNothingEarnedShowsTheEmptyStateAboveTheFooter) {
    model->setInsightsTab(QStringLiteral("Achievements"));
    auto view = page();
    QWidget* viewport = view->scrollArea()->viewport();
    // The shown label or button whose text starts with `text`, drawn with some size inside the viewport.
    const auto shown = [&](const QString& text) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(w);
            const auto* button = qobject_cast<QAbstractButton*>(w);
            if (!(label && label->text().startsWith(text)) && !(button && button->text() == text))
                continue;
            const QRect drawn(w->mapTo(viewport, QPoint(0, 0)), w->size());
            if (w->isVisibleTo(view.get()) && !drawn.isEmpty() && viewport->rect().contains(drawn))
                return w;
        }
        return nullptr;
    };
    view->achievements()->setDiscoveredOnly(true);
    // The scroll area settles the content's new height over a few layout passes.
    const QString footerStart = QStringLiteral("UTC \u00b7 ");
    const QString openFocusText = QStringLiteral("Open Focus");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(footerStart) && shown(openFocusText); }, 2000));
    for (const char* text :
         {"0 of 30 discovered", "All", "Discovered", "Your collection starts with a session.", "Open Focus"})
        EXPECT_NE(shown(QString::fromUtf8(text)), nullptr) << text;
    QWidget* openFocus = shown(openFocusText);
    QWidget* footer = shown(footerStart);
    ASSERT_TRUE(openFocus && footer);
    EXPECT_GT(footer->mapTo(viewport, QPoint(0, 0)).y(),
              openFocus->mapTo(viewport, QPoint(0, openFocus->height())).y());

    auto* all = named<QAbstractButton>(view.get(), "All");
    ASSERT_TRUE(testing::accessibleAction(all, QStringLiteral("Toggle")));
    EXPECT_FALSE(view->achievements()->discoveredOnly());
    EXPECT_EQ(view->achievements()->cards().size(), 30u);
}

// Screen readers hear the tabs as the page tabs of a tab list, the chosen one selected, and the halves of the
// filter as radio buttons, the chosen one checked; the names stay the controls' titles.
TEST_F(InsightsViewTest, TabsArePageTabsAndTheFilterHalvesRadioButtons) {
    model->setInsightsTab(QStringLiteral("Achievements"));
    auto view = page();
    struct Case {
        const char* name;
        QAccessible::Role role;
        QAccessible::Role parentRole; // NoRole: not checked
        bool on;
    };
    const Case cases[] = {
        {"Overview", QAccessible::PageTab, QAccessible::PageTabList, false},
        {"Achievements", QAccessible::PageTab, QAccessible::PageTabList, true},
        {"All", QAccessible::RadioButton, QAccessible::NoRole, true},
        {"Discovered", QAccessible::RadioButton, QAccessible::NoRole, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = named<QAbstractButton>(view.get(), c.name);
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), c.role);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.name));
        if (c.parentRole != QAccessible::NoRole) {
            ASSERT_NE(element->parent(), nullptr);
            EXPECT_EQ(element->parent()->role(), c.parentRole);
        }
        const QAccessible::State state = element->state();
        if (c.role == QAccessible::PageTab) {
            EXPECT_TRUE(state.selectable);
            EXPECT_EQ(bool(state.selected), c.on);
            EXPECT_FALSE(state.checkable);
        } else {
            EXPECT_TRUE(state.checkable);
            EXPECT_EQ(bool(state.checked), c.on);
        }
    }
}

// Tab reaches the heatmap on today; the arrow keys move the ringed day as they point (a day up and down, a
// week sideways) and stop at the year's ends; Space opens the day's sessions, as a click does, and nothing on
// a day still to come.
TEST_F(InsightsViewTest, TabReachesTheHeatmapWhoseArrowKeysMoveTheDay) {
    auto view = page(true);
    FocusActivityCard* card = view->activityCard();
    ActivityGrid* grid = card->grid();
    const int september2 = 244; // today
    EXPECT_FALSE(card->nextYearButton()->isEnabled());
    card->previousYearButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->focusedDay(), september2);
    struct Step {
        Qt::Key key;
        int day;
    };
    const Step steps[] = {
        {Qt::Key_Up, september2 - 1}, {Qt::Key_Left, september2 - 8}, {Qt::Key_Right, september2 - 1},
        {Qt::Key_Down, september2},   {Qt::Key_Down, september2 + 1}, {Qt::Key_Right, september2 + 8},
    };
    for (const Step& step : steps) {
        QTest::keyClick(view->windowHandle(), step.key);
        EXPECT_EQ(grid->focusedDay(), step.day) << QTest::toString(step.key);
    }
    const MainDestination before = model->destination();
    QTest::keyClick(view->windowHandle(), Qt::Key_Space); // a future day
    EXPECT_EQ(model->destination(), before);

    // Sep 10 is a Thursday, as is Dec 31, the year's last day; Jan 1 is one too.
    for (int n = 0; n < 60; ++n)
        QTest::keyClick(view->windowHandle(), Qt::Key_Right);
    EXPECT_EQ(grid->focusedDay(), 364);
    for (int n = 0; n < 60; ++n)
        QTest::keyClick(view->windowHandle(), Qt::Key_Left);
    EXPECT_EQ(grid->focusedDay(), 0);
    QTest::keyClick(view->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(grid->focusedDay(), 0);

    for (int n = 0; n < september2 - 1; ++n)
        QTest::keyClick(view->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(grid->focusedDay(), september2 - 1);
    QTest::keyClick(view->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(model->destination(), MainDestination::sessions);
}

// Tab goes on from the heatmap to "Focus over time", on its bar, read with its project, day and value; it
// went back to the sidebar, past the chart.
TEST_F(InsightsViewTest, TabGoesOnFromTheHeatmapToTheChartsBar) {
    completeFocus(25);
    auto view = page(true);
    ActivityGrid* grid = view->activityCard()->grid();
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->windowHandle(), Qt::Key_Tab);
    auto* chart = view->findChild<FocusTimeChart*>();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), chart);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(element->focusChild(), nullptr);
    EXPECT_EQ(element->focusChild()->text(QAccessible::Name), "No project, Sep 2, 2026");
    EXPECT_EQ(element->focusChild()->text(QAccessible::Description), "25m");
}

TEST_F(InsightsViewTest, EarnedCardsOpenTheSheetEscapeClosesItUnearnedCardsIgnoreClicks) {
    completeFocus(25); // earns the first achievement
    model->setInsightsTab(QStringLiteral("Achievements"));
    auto view = page();
    const auto& cards = view->achievements()->cards();
    ASSERT_EQ(cards.size(), 30u);
    QWidget* earned = nullptr;
    QWidget* unearned = nullptr;
    for (QWidget* card : cards) {
        if (card->accessibleName().endsWith(", discovered. Open achievement details"))
            earned = earned ? earned : card;
        else if (card->accessibleName() == "Unknown achievement")
            unearned = unearned ? unearned : card;
    }
    ASSERT_NE(earned, nullptr);
    ASSERT_NE(unearned, nullptr);

    QTest::mouseClick(unearned, Qt::LeftButton);
    EXPECT_EQ(view->achievementSheet(), nullptr);
    QTest::mouseClick(earned, Qt::LeftButton);
    QDialog* sheet = view->achievementSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(view->selectedAchievement());
    EXPECT_EQ(sheet->size(), QSize(430, 420));
    QTest::keyClick(sheet, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(view->achievementSheet(), nullptr);
    EXPECT_FALSE(view->selectedAchievement());
}

// Shown again, the page starts afresh as a page made for the visit: this week, every project, the custom
// dates at now, this year's heatmap, every achievement, scrolled to the top; the tab, the model's, stays.
// Shown again as it was, it derives nothing.
TEST_F(InsightsViewTest, ShownAgainTheFiltersStartAfreshAndTheTabStays) {
    completeFocus(25);
    auto view = page();
    const int derived = view->recomputations();
    view->startAfresh();
    QApplication::processEvents();
    EXPECT_EQ(view->recomputations(), derived) << "an unchanged page derived its values again";

    view->setRange(ReportRange::custom);
    view->setCustomDates(model->now() - 40 * 86400.0, model->now() - 30 * 86400.0);
    view->setProjectID(model->projects().empty() ? std::nullopt
                                                 : std::optional(model->projects().front().id));
    view->activityCard()->setYear(2024);
    view->achievements()->setDiscoveredOnly(true);
    view->scrollArea()->verticalScrollBar()->setValue(view->scrollArea()->verticalScrollBar()->maximum());
    model->setInsightsTab(QStringLiteral("Achievements"));
    view->startAfresh();
    QApplication::processEvents();
    EXPECT_EQ(view->filter().range, ReportRange::week);
    EXPECT_EQ(view->filter().from, model->now());
    EXPECT_EQ(view->filter().to, model->now());
    EXPECT_FALSE(view->filter().projectID.has_value());
    EXPECT_EQ(view->year(), 2026);
    EXPECT_FALSE(view->discoveredOnly());
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->shownTab(), 1) << "the Achievements tab chosen stays chosen";
}

// Hidden on 31 December and shown again on New Year's Day, whether the clock passed midnight or the zone
// moved past it, the page opens on the new year laid out in the zone of now, its first day today's.
TEST_F(InsightsViewTest, ShownAgainOnNewYearsDayItsHeatmapIsTheNewYearInTodaysZone) {
    struct NewYear {
        const char* name;
        std::function<void()> arrive;
    };
    const NewYear ways[] = {
        {"the clock passes midnight", [&] { env.advance(2 * 3600.0); }},
        {"the zone moves east past midnight",
         [&] { env.time.zone = *TimeZone::named("Pacific/Kiritimati"); }},
    };
    for (const NewYear& way : ways) {
        SCOPED_TRACE(way.name);
        env.time.current = 1798758000.0; // 2026-12-31T23:00:00Z
        env.time.zone = TimeZone::utc();
        model = &env.makeModel();
        auto view = page();
        ASSERT_EQ(view->year(), 2026);
        view->hide();
        QApplication::processEvents();
        way.arrive();
        env.tick();
        QApplication::processEvents();
        view->startAfresh();
        view->show();
        QApplication::processEvents();
        EXPECT_EQ(view->year(), 2027);
        ActivityGrid* grid = view->activityCard()->grid();
        EXPECT_TRUE(grid->isDayEnabled(0)) << "1 January is not yet today: " << grid->detail(0).toStdString();
        EXPECT_TRUE(grid->detail(0).contains("2027")) << grid->detail(0).toStdString();
    }
}

// Chooses the option labelled `label` from a filter's menu, as a click on it does, and lets the page settle.
void choose(HistoryFilter* filter, const char* label) {
    ASSERT_TRUE(filter && filter->menu());
    QAction* option = nullptr;
    for (QAction* action : filter->menu()->actions())
        if (action->text() == QString::fromUtf8(label))
            option = action;
    ASSERT_TRUE(option) << label;
    option->trigger();
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

// Shown again, the page shows what a page made now shows in every field and menu a user sees: the Date and
// Project menus, and the custom From and To fields, hidden, at today as a new page's are; chosen again,
// "Custom" shows today in both fields, and the figures are today's, as the fields say.
TEST_F(InsightsViewTest, ShownAgainItsMenusAndDateFieldsShowWhatANewPageShows) {
    completeFocus(25);
    model->createProject(QStringLiteral("Writing"), ProjectColor::mint);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto view = page(true);
    auto* date = named<HistoryFilter>(view.get(), "Date");
    auto* project = named<HistoryFilter>(view.get(), "Project");
    auto* from = named<QDateEdit>(view.get(), "From");
    auto* to = named<QDateEdit>(view.get(), "To");
    ASSERT_TRUE(date && project && from && to);
    choose(date, "Custom");
    choose(project, "Writing");
    // The From field's month a month back by key, the To field's date set as its calendar sets it.
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key_Down);
    to->setDate(QDate(2026, 8, 20));
    QApplication::processEvents();
    ASSERT_EQ(from->date(), QDate(2026, 8, 2));
    ASSERT_EQ(view->filter().range, ReportRange::custom);

    view->startAfresh();
    QApplication::processEvents();
    InsightsView fresh(*model, english);
    fresh.setAttribute(Qt::WA_DontShowOnScreen);
    fresh.show();
    QApplication::processEvents();
    EXPECT_EQ(date->label(), named<HistoryFilter>(&fresh, "Date")->label());
    EXPECT_EQ(project->label(), named<HistoryFilter>(&fresh, "Project")->label());
    EXPECT_EQ(project->label(), QStringLiteral("All projects"));
    for (const char* name : {"From", "To"}) {
        SCOPED_TRACE(name);
        auto* field = named<QDateEdit>(view.get(), name);
        auto* freshField = named<QDateEdit>(&fresh, name);
        EXPECT_EQ(field->date(), QDate(2026, 9, 2));
        EXPECT_EQ(field->text(), freshField->text());
        EXPECT_EQ(field->isVisibleTo(view.get()), freshField->isVisibleTo(&fresh));
    }

    choose(date, "Custom");
    EXPECT_EQ(from->date(), QDate(2026, 9, 2));
    EXPECT_EQ(to->date(), QDate(2026, 9, 2));
    EXPECT_EQ(tileTexts(*view), QStringList({"25m", "1", "1"}));
}

// A choice on the filter row is told once, as one line of the figures it gave, as the tiles now read them,
// while the keyboard stays on the menu button or date field it was made on. A choice that changes nothing,
// a session finishing and the page shown again tell nothing.
TEST_F(InsightsViewTest, AChoiceOnTheFilterRowIsToldOnceAsItsFigures) {
    completeFocus(25);
    model->createProject(QStringLiteral("Writing"), ProjectColor::mint);
    auto view = page(true);
    QStringList told;
    for (SpokenNotice* notice : view->findChildren<SpokenNotice*>())
        QObject::connect(notice, &SpokenNotice::told, view.get(),
                         [&told](const QString& message) { told << message; });
    auto* date = named<HistoryFilter>(view.get(), "Date");
    auto* project = named<HistoryFilter>(view.get(), "Project");
    auto* from = named<QDateEdit>(view.get(), "From");
    ASSERT_TRUE(date && project && from);
    const struct Step {
        const char* name;
        std::function<void()> act;
        QWidget* keyboard; // where the keyboard is, and stays
        QStringList said;
    } steps[] = {
        {"Date, Today",
         [&] { choose(date, "Today"); },
         date,
         {"Today. 25m focus time, 1 session, 1 active day."}},
        {"Date, Today again", [&] { choose(date, "Today"); }, date, {}},
        {"a session finishing",
         [&] {
             model->stop(); // the break the first session began
             completeFocus(25);
         },
         date,
         {}},
        {"Project, Writing",
         [&] { choose(project, "Writing"); },
         project,
         {"Today, Writing. 0m focus time, 0 sessions, 0 active days."}},
        {"Project, All projects",
         [&] { choose(project, "All projects"); },
         project,
         {"Today. 50m focus time, 2 sessions, 1 active day."}},
        {"Date, Custom",
         [&] { choose(date, "Custom"); },
         date,
         {"Custom. 50m focus time, 2 sessions, 1 active day."}},
        {"From, a month back",
         [&] {
             QTest::keyClick(from, Qt::Key_Down);
             QApplication::processEvents();
         },
         from,
         {"Custom. 50m focus time, 2 sessions, 1 active day."}},
        {"shown again",
         [&] {
             view->startAfresh();
             QApplication::processEvents();
         },
         date,
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.keyboard->setFocus(Qt::TabFocusReason);
        told.clear();
        step.act();
        EXPECT_EQ(told, step.said);
        EXPECT_EQ(QApplication::focusWidget(), step.keyboard);
    }
}

// While the figures wait for the whole history, a choice tells no figures: the tiles show none, and those of
// the sessions read so far would pass for the whole range's.
TEST_F(InsightsViewTest, AChoiceWhileTheHistoryIsReadTellsNoFigures) {
    std::vector<HistoryRead> reads;
    env.historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    model = &env.makeModel();
    auto view = page(true);
    ASSERT_EQ(reads.size(), 1u);
    QStringList told;
    for (SpokenNotice* notice : view->findChildren<SpokenNotice*>())
        QObject::connect(notice, &SpokenNotice::told, view.get(),
                         [&told](const QString& message) { told << message; });
    choose(named<HistoryFilter>(view.get(), "Date"), "All time");
    for (const QString& message : told)
        EXPECT_FALSE(message.contains(QStringLiteral("focus time"))) << message.toStdString();
}

TEST_F(InsightsViewTest, TicksDuringARunRecomputeNothingAFinishedSessionOnce) {
    auto view = page();
    model->setFocusMinutes(25);
    model->startFocus();
    QApplication::processEvents();
    const int before = view->recomputations();
    for (int i = 0; i < 10; ++i) {
        env.tick();
        QApplication::processEvents();
    }
    EXPECT_EQ(view->recomputations(), before);
    env.advance(25 * 60.0);
    env.tick();
    QApplication::processEvents();
    EXPECT_EQ(view->recomputations(), before + 1);
    EXPECT_EQ(view->report().completedSessions, 1);
}

// Hidden behind the Achievements tab, or hidden itself, the page derives nothing as sessions finish;
// shown again, it derives once, before it is drawn, what changed meanwhile.
TEST_F(InsightsViewTest, WhileTheOverviewIsHiddenNothingIsDerivedAndItCatchesUpOnceShown) {
    auto view = page();
    const int shown = view->recomputations();
    struct Hiding {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Hiding hidings[] = {
        {"the Achievements tab", [&] { model->setInsightsTab(QStringLiteral("Achievements")); },
         [&] { model->setInsightsTab(QStringLiteral("Overview")); }},
        {"the page hidden", [&] { view->hide(); }, [&] { view->show(); }},
    };
    int sessions = 0;
    int derived = shown;
    for (const Hiding& hiding : hidings) {
        SCOPED_TRACE(hiding.name);
        hiding.hide();
        QApplication::processEvents();
        // The history, the progress and the daily goal change together; the break after it is stopped.
        completeFocus(25);
        model->stop();
        QApplication::processEvents();
        sessions += 1;
        EXPECT_EQ(view->recomputations(), derived) << "derived while hidden";
        hiding.show();
        EXPECT_EQ(view->recomputations(), derived + 1) << "not derived as it shows";
        derived = view->recomputations();
        EXPECT_EQ(tileTexts(*view)[1], QString::number(sessions));
        QApplication::processEvents();
        EXPECT_EQ(view->recomputations(), derived) << "derived again after showing";
    }
}

// Behind the Achievements tab, a read of the history that ends derives nothing, yet what the page says of
// it is current: the footer shows once the history is in, and back on the Overview the figures come (or,
// the read failed, "Couldn’t load your data." with "Try again") as the Overview shows.
TEST_F(InsightsViewTest, AHistoryReadEndingBehindTheAchievementsTabShowsOnTheOverview) {
    std::vector<HistoryRead> reads;
    env.historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    SessionRecord session;
    session.id = testing::numberedUUID(0xE0, 1);
    session.timerId = testing::numberedUUID(0xE1, 1);
    session.phase = TimerPhase::focus;
    session.startedAt = env.time.now() - 40 * 86400.0;
    session.endedAt = session.startedAt + 3600.0;
    session.plannedDurationSeconds = 3600;
    session.actualDurationSeconds = 3600;
    session.status = SessionStatus::completed;
    session.createdAt = session.endedAt;
    testing::insertSessionRecord(*env.openStore(), session);

    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the read failed" : "the history read");
        reads.clear();
        model = &env.makeModel();
        model->setInsightsTab(QStringLiteral("Overview"));
        auto view = page();
        ASSERT_EQ(reads.size(), 1u);
        ASSERT_FALSE(view->footer()->isVisibleTo(view.get()));
        model->setInsightsTab(QStringLiteral("Achievements"));
        QApplication::processEvents();
        const int derived = view->recomputations();

        const std::filesystem::path file = env.databasePath();
        if (fails)
            std::filesystem::rename(file, file.string() + ".away");
        HistoryHandOver handOver = reads.front()();
        if (fails)
            std::filesystem::rename(file.string() + ".away", file);
        ASSERT_TRUE(handOver);
        handOver();
        QApplication::processEvents();
        EXPECT_EQ(view->recomputations(), derived) << "derived behind the Achievements tab";
        EXPECT_EQ(view->footer()->isVisibleTo(view.get()), !fails);

        model->setInsightsTab(QStringLiteral("Overview"));
        auto* retry = named<QAbstractButton>(view.get(), "Try again");
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->isVisibleTo(view.get()), fails);
        EXPECT_EQ(view->activityCard()->isVisibleTo(view.get()), !fails);
    }
}

// Choosing another period keeps the year's heatmap as it was derived; a session finished afterwards still
// reaches it.
TEST_F(InsightsViewTest, AfterAPeriodChangeAFinishedSessionStillReachesTheHeatmap) {
    auto view = page();
    ActivityGrid* grid = view->activityCard()->grid();
    const int september2 = 244;
    view->setRange(ReportRange::all);
    QApplication::processEvents();
    EXPECT_TRUE(grid->detail(september2).contains(", 0m of completed focus"))
        << grid->detail(september2).toStdString();
    completeFocus(30);
    EXPECT_TRUE(grid->detail(september2).contains(", 30m of completed focus"))
        << grid->detail(september2).toStdString();
    view->setRange(ReportRange::week);
    QApplication::processEvents();
    EXPECT_TRUE(grid->detail(september2).contains(", 30m of completed focus"));
    EXPECT_EQ(view->report().completedSessions, 1);
}

TEST_F(InsightsViewTest, MidnightEnablesTheNewDaysCell) {
    auto view = page();
    ActivityGrid* grid = view->activityCard()->grid();
    const int september3 = 245;
    EXPECT_FALSE(grid->isDayEnabled(september3));
    env.advance(14 * 3600.0 + 1); // 2026-09-03T00:00:01Z
    env.tick();
    QApplication::processEvents();
    EXPECT_TRUE(grid->isDayEnabled(september3));
}

// A zone changed while the app runs moves the days of the chart and the heatmap with the tiles and the
// footer: a session of 10:00 UTC on 2 September is on 3 September fourteen hours east.
TEST_F(InsightsViewTest, TheChartAndTheHeatmapCountDaysInTheZoneOfNow) {
    completeFocus(30);
    model->stop();
    auto view = page();
    const FocusTimeChart* chart = view->charts()->timeChart();
    ActivityGrid* grid = view->activityCard()->grid();
    const int september2 = 244;
    const int september3 = 245;
    ASSERT_EQ(chart->paintedItemCount(), 1);
    ASSERT_TRUE(chart->paintedItemName(0).contains("Sep 2")) << chart->paintedItemName(0).toStdString();
    ASSERT_TRUE(grid->detail(september2).contains(", 30m of completed focus"));

    env.time.zone = *TimeZone::named("Pacific/Kiritimati");
    env.tick();
    QApplication::processEvents();
    ASSERT_EQ(chart->paintedItemCount(), 1);
    EXPECT_TRUE(chart->paintedItemName(0).contains("Sep 3")) << chart->paintedItemName(0).toStdString();
    EXPECT_TRUE(grid->detail(september3).contains(", 30m of completed focus"))
        << grid->detail(september3).toStdString();
    EXPECT_TRUE(grid->detail(september2).contains(", 0m of completed focus"))
        << grid->detail(september2).toStdString();
}

TEST_F(InsightsViewTest, RankButtonNamesTheRankAndOpensTheRankSheet) {
    completeFocus(25);
    auto view = page();
    QAbstractButton* rank = nullptr;
    for (auto* button : view->findChildren<QAbstractButton*>())
        if (button->accessibleName().startsWith("Open rank details, "))
            rank = button;
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->accessibleName(),
              "Open rank details, " +
                  QString::fromStdString(model->focusProgress()->rankProgress.currentRank.name));
    QTest::mouseClick(rank, Qt::LeftButton);
    auto sheets = view->findChildren<RankDetailSheet*>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets[0]->isVisible());
    EXPECT_EQ(sheets[0]->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(view->ranksSheet());
    sheets[0]->reject();
    EXPECT_FALSE(view->ranksSheet());
}

} // namespace
} // namespace drevan
