#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/SessionGoalMenu.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include "History/HistoryTestSupport.h"
#include "Sessions/SessionsTestSupport.h"
#include "Support/AppTestEnvironment.h"
#include "Support/LocalInstant.h"
#include "Support/Pixels.h"
#include "Support/SessionRecordRow.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

namespace drevan {
namespace {

using testing::localInstant;
using testing::makeSession;

// The index of the goal menu's item with that text; -1 when it has none.
// The windows of a kind the user sees now (a goal menu, an alert).
template <class T> int windowsShown() {
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += qobject_cast<T*>(window) && window->isVisible() ? 1 : 0;
    return shown;
}

// Chooses the option of a filter menu that reads `label`, as a click on it does.
void choose(HistoryFilter* filter, const char* label) {
    ASSERT_TRUE(filter && filter->menu());
    QAction* option = nullptr;
    for (QAction* action : filter->menu()->actions())
        if (action->text() == QString::fromUtf8(label))
            option = action;
    ASSERT_TRUE(option) << label;
    option->trigger();
    QCoreApplication::processEvents();
}

int itemNamed(const SessionGoalMenu& menu, const QString& text) {
    for (int i = 0; i < menu.choices().size(); ++i)
        if (menu.choices()[i].text == text)
            return i;
    return -1;
}

// The page over a real store in a temporary HOME, the clock at Wednesday 2026-09-02 10:00 UTC.
class SessionsViewTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    const TimeZone utc = TimeZone::utc();
    AppModel* model = nullptr;
    std::unique_ptr<SessionsView> view;

    Instant at(unsigned month, unsigned day, int hour, int minute = 0) const {
        return localInstant(utc, 2026, month, day, hour, minute);
    }

    // Runs the timer through the core over a second connection, with its own clock.
    void completeFocus(Instant start, std::optional<UUID> goal = std::nullopt) {
        auto store = openStore();
        Instant clock = start;
        TimerService timer(*store, [&clock] { return clock; });
        timer.startFocus(std::nullopt, std::nullopt, goal);
        clock = start + 1500;
        timer.reconcile(); // completes the focus run and starts its break
        timer.stop();      // the break, stopped at once
    }
    void stoppedFocus(Instant start, double ran) {
        auto store = openStore();
        Instant clock = start;
        TimerService timer(*store, [&clock] { return clock; });
        timer.startFocus();
        clock = start + ran;
        timer.stop();
    }
    void insertFocusSessions(int count, Instant from) {
        auto store = openStore();
        store->writeTransaction([&] {
            for (int n = 0; n < count; ++n)
                testing::insertSessionRecord(*store, makeSession({.n = static_cast<std::uint32_t>(n),
                                                                  .start = from + n * 600.0,
                                                                  .planned = 600}));
        });
    }

    SessionsView& show(int width = 1040, int height = 720) {
        if (!model)
            model = &makeModel();
        view = std::make_unique<SessionsView>(*model, time, QLocale(QLocale::English, QLocale::UnitedStates));
        view->resize(width, height);
        for (SpokenNotice* notice : view->findChildren<SpokenNotice*>())
            QObject::connect(notice, &SpokenNotice::told, view.get(),
                             [this](const QString& message) { told << message; });
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }

    std::vector<Instant> listedStarts() {
        std::vector<Instant> starts;
        auto* table = view->table()->tableModel();
        for (int row = 0; row < table->listedRows(); ++row)
            starts.push_back(table->session(row)->startedAt);
        return starts;
    }

    template <class T> T* named(const QString& name) {
        for (auto* widget : view->findChildren<T*>())
            if (widget->accessibleName() == name || widget->property("text").toString() == name)
                return widget;
        return nullptr;
    }

    // What screen readers are told by the page's notices from now on.
    QStringList& toldFromNow() {
        told.clear();
        return told;
    }
    QStringList told;

    QString footerText() {
        QStringList lines;
        for (auto* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get()) && label->text().contains(QStringLiteral("record")))
                lines << label->text();
        return lines.join('\n');
    }
};

TEST_F(SessionsViewTest, ANewPageListsThisWeeksFocusSessionsNewestFirst) {
    completeFocus(at(8, 30, 20)); // last week
    completeFocus(at(8, 31, 9));
    stoppedFocus(at(9, 1, 11), 600);
    completeFocus(at(9, 2, 8));
    show();
    EXPECT_EQ(listedStarts(), (std::vector<Instant>{at(9, 2, 8), at(9, 1, 11), at(8, 31, 9)}));
    EXPECT_EQ(view->page().state().range, ReportRange::week);
    EXPECT_EQ(named<HistoryFilter>("Date")->text(), "This week");
    EXPECT_EQ(named<HistoryFilter>("Phase")->text(), "Focus");
}

TEST_F(SessionsViewTest, ADrillDownDayListsItsContributionsAndClearDayFilterKeepsTheOtherFilters) {
    completeFocus(at(8, 31, 23, 40)); // credits 20 minutes to 1 September
    stoppedFocus(at(9, 1, 9), 900);
    completeFocus(at(9, 1, 14));
    model = &makeModel();
    model->openContributingSessions(at(9, 1, 12), std::nullopt);
    show();
    EXPECT_EQ(listedStarts(), (std::vector<Instant>{at(9, 1, 14), at(8, 31, 23, 40)}));
    EXPECT_FALSE(named<HistoryFilter>("Date")->isEnabled());
    EXPECT_TRUE(named<QLabel>("Contributing to Sep 1, 2026"));

    view->page().setStatus("completed");
    view->page().setSearch("x");
    auto* clear = named<QPushButton>("Clear day filter");
    ASSERT_TRUE(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(model->contributionDay());
    EXPECT_EQ(view->page().state().status, "completed");
    EXPECT_EQ(view->page().state().search, "x");
    EXPECT_TRUE(named<HistoryFilter>("Date")->isEnabled());
}

// "Clear day filter" takes its banner away with it, and the focus it had: the whole list it leaves is told,
// as a change on the filter row is, where nothing was heard of it.
TEST_F(SessionsViewTest, ClearDayFilterIsToldAsTheListItLeaves) {
    completeFocus(at(8, 31, 23, 40)); // credits 20 minutes to 1 September
    completeFocus(at(9, 1, 14));
    completeFocus(at(9, 2, 8));
    model = &makeModel();
    model->openContributingSessions(at(9, 2, 12), std::nullopt);
    show();
    ASSERT_EQ(listedStarts().size(), 1u);
    auto* clear = named<QPushButton>("Clear day filter");
    ASSERT_TRUE(clear);
    told.clear();
    QTest::mouseClick(clear, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(listedStarts().size(), 3u);
    EXPECT_EQ(told, QStringList({"3 records"}));
}

// The page shown again starts afresh, as a page made for the visit would: this week's focus sessions, no
// search, the first hundred rows, the list and the page scrolled to the top, the goal menu and the alert of a
// refused change gone, over the day the model opened it on. Shown again as it was, it derives nothing and
// tells nothing.
TEST_F(SessionsViewTest, ShownAgainThePageStartsAfreshAndDerivesOnlyWhatChanged) {
    insertFocusSessions(250, at(8, 31, 0));
    show(1040, 420);
    SessionsPageModel& page = view->page();
    const SessionsPageState fresh = page.state();
    QSignalSpy filters(&page, &SessionsPageModel::filtersChanged);
    // What a user left open: the alert of a refused goal change.
    ASSERT_TRUE(model->createGoal("Outline", std::nullopt, std::nullopt, false));
    const FocusGoal outline = model->goals().front();
    model->archiveGoal(outline);
    view->assignGoal(outline.id, *view->table()->tableModel()->session(0));
    QCoreApplication::processEvents();
    ASSERT_EQ(windowsShown<QMessageBox>(), 1);
    std::int64_t derived = page.derivationCount();
    view->startAfresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.derivationCount(), derived) << "an unchanged page derived its list again";
    EXPECT_EQ(windowsShown<QMessageBox>(), 0) << "the alert stayed open";
    EXPECT_FALSE(view->assignmentError());

    // And a session's goal menu.
    ASSERT_TRUE(view->openGoalMenu(1, QRect(100, 100, 10, 10)));
    QCoreApplication::processEvents();
    ASSERT_EQ(windowsShown<SessionGoalMenu>(), 1);
    page.setRange(ReportRange::all);
    page.setPhase("all");
    named<QLineEdit>("Search goals or projects")->setText(QStringLiteral("x"));
    page.loadMore();
    view->pageScroller()->verticalScrollBar()->setValue(view->pageScroller()->verticalScrollBar()->maximum());
    derived = page.derivationCount();
    view->startAfresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsShown<SessionGoalMenu>(), 0) << "the goal menu stayed open";
    EXPECT_TRUE(page.state().listsAsIn(fresh));
    EXPECT_EQ(page.state().range, ReportRange::week);
    EXPECT_EQ(page.state().visibleCount, SessionsPageState::kPageSize);
    EXPECT_EQ(named<HistoryFilter>("Date")->text(), "This week");
    EXPECT_EQ(page.state().search, QString());
    EXPECT_EQ(named<QLineEdit>("Search goals or projects")->text(), QString());
    EXPECT_EQ(page.derivationCount(), derived + 1);
    EXPECT_EQ(view->pageScroller()->verticalScrollBar()->value(), 0);

    // Opened on a day, it starts with the initial filters over that day.
    model->openContributingSessions(at(9, 1, 12), std::nullopt);
    page.setStatus("completed");
    view->startAfresh();
    EXPECT_EQ(page.state().status, "all");
    EXPECT_TRUE(page.drillDown().day.has_value());
    EXPECT_EQ(view->arrivalFocus(), named<QPushButton>("Clear day filter"));
}

// The list's place, shown again, is where a first visit puts it, with the clock standing still between the
// visits (nothing else changes the page's filters): no current row and none selected, at the top; Tab into it
// lands on the first row and Down goes to the second, as on a page made for the visit. It was left on the
// twelfth row, where Down read the thirteenth.
TEST_F(SessionsViewTest, ShownAgainTheListsPlaceIsWhereAFirstVisitPutsIt) {
    insertFocusSessions(250, at(8, 31, 0));
    show();
    const auto place = [](SessionsView& page) {
        SessionListView* list = page.table();
        return std::tuple(list->currentIndex().row(), list->selectionModel()->selectedIndexes().size(),
                          list->verticalScrollBar()->value(),
                          page.pageScroller()->verticalScrollBar()->value());
    };
    const auto tabIn = [](SessionsView& page) {
        QApplication::setActiveWindow(&page);
        page.table()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        return page.table()->currentIndex().row();
    };
    ASSERT_EQ(tabIn(*view), 0);
    for (int press = 0; press < 11; ++press)
        QTest::keyClick(view->table(), Qt::Key_Down);
    view->table()->verticalScrollBar()->setValue(view->table()->verticalScrollBar()->maximum());
    ASSERT_EQ(view->table()->currentIndex().row(), 11);

    // Another page, then Sessions again.
    view->hide();
    view->startAfresh();
    view->show();
    QCoreApplication::processEvents();
    SessionsView made(*model, time, QLocale(QLocale::English, QLocale::UnitedStates));
    made.resize(view->size());
    made.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(place(*view), place(made));
    EXPECT_EQ(place(*view), std::tuple(-1, qsizetype(0), 0, 0));
    EXPECT_EQ(tabIn(*view), tabIn(made));
    QTest::keyClick(view->table(), Qt::Key_Down);
    QTest::keyClick(made.table(), Qt::Key_Down);
    EXPECT_EQ(view->table()->currentIndex().row(), 1);
    EXPECT_EQ(place(*view), place(made));
}

// "Load more", however it is pressed, keeps the keyboard in the list on the first row it added, and is told
// once as the rows it added, after that row: "100 more sessions", then "50 more sessions" for the last ones.
// Pressed on its button, the keyboard stayed on the button as it went down the list, and nothing was told.
TEST_F(SessionsViewTest, LoadMoreKeepsTheKeyboardOnTheFirstNewRowAndIsToldAsTheRowsItAdded) {
    insertFocusSessions(250, at(8, 31, 0));
    const struct Way {
        const char* name;
        std::function<void(SessionListView*)> press;
    } ways[] = {
        {"Return on its row",
         [](SessionListView* list) {
             list->setFocus(Qt::TabFocusReason);
             QTest::keyClick(list, Qt::Key_End);
             QTest::keyClick(list, Qt::Key_Return);
         }},
        {"Space on its button",
         [](SessionListView* list) {
             list->loadMoreButton()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(list->loadMoreButton(), Qt::Key_Space);
         }},
        {"Return on its button",
         [](SessionListView* list) {
             list->loadMoreButton()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(list->loadMoreButton(), Qt::Key_Return);
         }},
        {"a click", [](SessionListView* list) { QTest::mouseClick(list->loadMoreButton(), Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        show();
        QApplication::setActiveWindow(view.get());
        SessionListView* list = view->table();
        for (const auto& [listed, said] :
             {std::pair(200, "100 more sessions"), std::pair(250, "50 more sessions")}) {
            list->scrollToBottom();
            QCoreApplication::processEvents();
            ASSERT_TRUE(list->loadMoreButton());
            const int first = list->tableModel()->listedRows();
            QStringList& heard = toldFromNow();
            way.press(list);
            QCoreApplication::processEvents();
            EXPECT_EQ(list->tableModel()->listedRows(), listed);
            EXPECT_EQ(QApplication::focusWidget(), list);
            EXPECT_EQ(list->currentIndex().row(), first);
            EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())))
                << "the row is out of sight";
            EXPECT_EQ(heard, QStringList{QString::fromUtf8(said)});
        }
    }
}

// A change on the filter row is told once, as the list it gives, after the control the keyboard stays on:
// "No sessions match these filters." or how many sessions it lists. Typing on, a key that leaves the result
// as it was tells nothing more, and keys taken in one turn are told as the last one's result; a choice that
// changes nothing, a session finishing and the page shown again tell nothing.
TEST_F(SessionsViewTest, AChangeOfFiltersIsToldOnceAsTheListItGives) {
    completeFocus(at(9, 1, 9));
    stoppedFocus(at(9, 1, 11), 600);
    completeFocus(at(9, 2, 8));
    show();
    QApplication::setActiveWindow(view.get());
    auto* search = named<QLineEdit>("Search goals or projects");
    auto* phase = named<HistoryFilter>("Phase");
    ASSERT_TRUE(search && phase);
    const auto type = [&](const char* keys) {
        return [=] {
            for (const char* key = keys; *key; ++key) {
                if (*key == '\b')
                    QTest::keyClick(search, Qt::Key_Backspace);
                else
                    QTest::keyClick(search, *key);
                QCoreApplication::processEvents();
            }
        };
    };
    const struct Step {
        const char* name;
        std::function<void()> act;
        QWidget* keyboard;
        QStringList said;
    } steps[] = {
        {"zzz typed key by key", type("zzz"), search, {"No sessions match these filters."}},
        {"back to nothing typed", type("\b\b\b"), search, {"3 records"}},
        {"z and Backspace in one turn",
         [&] {
             QTest::keyClick(search, 'z');
             QTest::keyClick(search, Qt::Key_Backspace);
             QCoreApplication::processEvents();
         },
         search,
         {}},
        {"zz in one turn",
         [&] {
             QTest::keyClicks(search, "zz");
             QCoreApplication::processEvents();
         },
         search,
         {"No sessions match these filters."}},
        // The page shown again starts its telling afresh too: the same result typed again is news.
        {"shown again after zz",
         [&] {
             view->startAfresh();
             QCoreApplication::processEvents();
         },
         search,
         {}},
        {"zz typed again", type("zz"), search, {"No sessions match these filters."}},
        {"search cleared",
         [&] {
             search->clear();
             QCoreApplication::processEvents();
         },
         search,
         {"3 records"}},
        {"Phase, Long break",
         [&] {
             choose(phase, "Long break");
             QCoreApplication::processEvents();
         },
         phase,
         {"No sessions match these filters."}},
        {"Phase, Long break again",
         [&] {
             choose(phase, "Long break");
             QCoreApplication::processEvents();
         },
         phase,
         {}},
        {"Phase, Short break",
         [&] {
             choose(phase, "Short break");
             QCoreApplication::processEvents();
         },
         phase,
         {"2 records"}},
        {"a session finishing",
         [&] {
             model->startFocus();
             advance(60);
             model->stop();
             QCoreApplication::processEvents();
         },
         phase,
         {}},
        {"shown again",
         [&] {
             view->startAfresh();
             QCoreApplication::processEvents();
         },
         phase,
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.keyboard->setFocus(Qt::TabFocusReason);
        QStringList& heard = toldFromNow();
        step.act();
        EXPECT_EQ(heard, step.said);
        EXPECT_EQ(QApplication::focusWidget(), step.keyboard);
    }
}

TEST_F(SessionsViewTest, TwoHundredFiftySessionsListAPageAtATimeAndCountAllOfThem) {
    insertFocusSessions(250, at(8, 31, 0));
    show();
    auto* table = view->table()->tableModel();
    const auto exportHeader = [&] { return view->exportMenu()->actions().front()->text(); };
    EXPECT_EQ(table->listedRows(), 100);
    EXPECT_EQ(exportHeader(), "Filtered sessions (250)");
    EXPECT_TRUE(footerText().startsWith("250 records · UTC."));
    for (int press = 0; press < 2; ++press) {
        view->table()->scrollToBottom();
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->table()->loadMoreButton());
        QTest::mouseClick(view->table()->loadMoreButton(), Qt::LeftButton);
        EXPECT_EQ(exportHeader(), "Filtered sessions (250)");
    }
    EXPECT_EQ(table->listedRows(), 250);
    EXPECT_FALSE(view->table()->loadMoreButton());
    EXPECT_TRUE(footerText().startsWith("250 records"));
}

TEST_F(SessionsViewTest, BelowEightHundredWideTheProjectColumnGoesAtOnce) {
    insertFocusSessions(3, at(9, 1, 8));
    show(799);
    EXPECT_TRUE(view->isCompact());
    EXPECT_FALSE(view->findChild<SessionTableHeader*>()->titles().contains("Project"));
    view->resize(800, 720);
    EXPECT_FALSE(view->isCompact());
    EXPECT_TRUE(view->findChild<SessionTableHeader*>()->titles().contains("Project"));
}

// How many rows of the table show whole: inside the list's own view and inside the page's.
int wholeRowsInSight(SessionsView& view) {
    SessionListView* list = view.table();
    QWidget* page = view.pageScroller()->viewport();
    int rows = 0;
    for (int row = 0; row < list->tableModel()->listedRows(); ++row) {
        const QRect rect = list->visualRect(list->tableModel()->index(row));
        const QRect onPage(list->viewport()->mapTo(page, rect.topLeft()), rect.size());
        if (list->viewport()->rect().contains(rect) && page->rect().contains(onPage))
            ++rows;
    }
    return rows;
}

// The page in the room the main window gives it: where that holds five rows between its heading, filters and
// footer, only the table scrolls; where it does not (at 200 % on a 1920x1080 screen, at 150 % on 1280x800),
// the page scrolls as a whole under its one bar, the table as tall as its rows, and five rows and more show
// once it is scrolled to them. Resized taller, the table scrolls by itself again.
TEST_F(SessionsViewTest, APageTooLowForFiveRowsScrollsAsAWholeUnderOneBar) {
    insertFocusSessions(30, at(9, 1, 8));
    struct Case {
        const char* name;
        QSize size;
        bool whole;
    };
    for (const Case& c :
         {Case{"1040x720", {1040, 720}, false}, Case{"1920x1080 at 200 %", {771, 500}, true},
          Case{"1280x800 at 150 %", {664, 498}, true}, Case{"compact and tall", {780, 1000}, false}}) {
        SCOPED_TRACE(c.name);
        show(c.size.width(), c.size.height());
        SessionListView* list = view->table();
        QScrollBar* pageBar = view->pageScroller()->verticalScrollBar();
        EXPECT_EQ(list->showsAllRows(), c.whole);
        EXPECT_EQ(pageBar->isVisible(), c.whole) << "the page's bar";
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), !c.whole) << "the table's bar";
        if (c.whole) {
            EXPECT_EQ(list->height(), list->tableModel()->rowCount() * list->rowDelegate()->rowHeight());
            // Once the page has shown its first control, which has the focus.
            QCoreApplication::processEvents();
            pageBar->setValue(list->mapTo(view->pageScroller()->widget(), QPoint(0, 0)).y());
            QCoreApplication::processEvents();
        }
        EXPECT_GE(wholeRowsInSight(*view), 5) << "the page scrolled to " << pageBar->value();
    }
    view->resize(1040, 720);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->table()->showsAllRows());
    EXPECT_FALSE(view->pageScroller()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(view->table()->verticalScrollBar()->isVisible());
}

// On a page that scrolls as a whole, the keyboard's row is brought into sight as it moves, down to "Load
// more", which lists the next rows in the same tall table.
TEST_F(SessionsViewTest, OnAPageThatScrollsAsAWholeTheKeyboardsRowStaysInSight) {
    insertFocusSessions(120, at(8, 31, 0));
    show(771, 500);
    SessionListView* list = view->table();
    ASSERT_TRUE(list->showsAllRows());
    QWidget* page = view->pageScroller()->viewport();
    list->setFocus(Qt::TabFocusReason);
    const auto currentInSight = [&] {
        const QRect rect = list->visualRect(list->currentIndex());
        return page->rect().contains(QRect(list->viewport()->mapTo(page, rect.topLeft()), rect.size()));
    };
    for (int press = 0; press < 8; ++press) {
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(currentInSight()) << "row " << list->currentIndex().row();
    }
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), 100) << "not on \"Load more\"";
    EXPECT_TRUE(currentInSight());
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->tableModel()->listedRows(), 120);
    EXPECT_EQ(list->height(), 120 * list->rowDelegate()->rowHeight());
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

// On a page that scrolls as a whole the list is as tall as its rows: a screen reader is told as off screen
// the rows the page has scrolled out of sight, as they are left unpainted, not every row of the tall list.
TEST_F(SessionsViewTest, OnAPageThatScrollsAsAWholeRowsOutOfSightAreOffScreenToAScreenReader) {
    insertFocusSessions(30, at(9, 1, 8));
    show(771, 500);
    SessionListView* list = view->table();
    ASSERT_TRUE(list->showsAllRows());
    QCoreApplication::processEvents();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(list);
    ASSERT_EQ(element->childCount(), 30);
    const auto offScreen = [&](int row) { return element->child(row)->state().offscreen; };
    EXPECT_FALSE(offScreen(0));
    EXPECT_TRUE(offScreen(29));
    QScrollBar* pageBar = view->pageScroller()->verticalScrollBar();
    pageBar->setValue(pageBar->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(offScreen(0));
    EXPECT_FALSE(offScreen(29));
}

TEST_F(SessionsViewTest, AGoalArchivedMeanwhileIsRefusedInTheAlert) {
    completeFocus(at(9, 1, 9));
    model = &makeModel();
    ASSERT_TRUE(model->createGoal("Outline", std::nullopt, std::nullopt, false));
    show();
    const FocusGoal goal = model->goals().front();
    SessionGoalMenu* menu = view->openGoalMenu(0, QRect(100, 100, 10, 10));
    ASSERT_TRUE(menu);
    const int item = itemNamed(*menu, "Outline");
    ASSERT_GE(item, 0);
    model->archiveGoal(goal); // archived while the menu was open
    menu->choose(item);
    ASSERT_TRUE(view->assignmentAlert());
    EXPECT_EQ(view->assignmentAlert()->text(), "Couldn\u2019t update session");
    // Its window says what it is and whose; screen readers read it by its title alone.
    EXPECT_EQ(view->assignmentAlert()->windowTitle(), "Couldn\u2019t update session \u2014 tarnwick");
    EXPECT_EQ(view->assignmentAlert()->accessibleName(), "Couldn\u2019t update session");
    EXPECT_EQ(view->assignmentAlert()->informativeText(), "Choose an available goal.");
    EXPECT_EQ(view->assignmentError(), "Choose an available goal.");
    view->assignmentAlert()->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(view->assignmentError());
}

TEST_F(SessionsViewTest, AnAssignedGoalIsStoredWithItsProject) {
    completeFocus(at(9, 1, 9));
    model = &makeModel();
    const auto writing = model->createProject("Writing", ProjectColor::mint);
    ASSERT_TRUE(writing);
    ASSERT_TRUE(model->createGoal("Draft chapter", std::nullopt, writing, false));
    show();
    const UUID goalID = model->goals().front().id;
    const SessionRecord before = *view->table()->tableModel()->session(0);
    view->assignGoal(goalID, before);
    EXPECT_FALSE(view->assignmentError());

    auto store = openStore();
    const auto stored = store->session(before.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->goalID, goalID);
    EXPECT_EQ(stored->goalTitle, "Draft chapter");
    EXPECT_EQ(stored->projectID, writing);
    EXPECT_EQ(stored->projectLabel, "Writing");
    EXPECT_EQ(view->table()->tableModel()->data(view->table()->tableModel()->index(0),
                                                SessionTableModel::GoalTextRole),
              "Draft chapter");
}

// What a screen reader reads each time the list takes the keyboard: the element of the row it is on, by name.
class RowsReadAsTheFocus final : public QObject {
public:
    explicit RowsReadAsTheFocus(SessionListView* list) : list_(list) { list->installEventFilter(this); }
    QStringList read;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::FocusIn) {
            QAccessibleInterface* row = QAccessible::queryAccessibleInterface(list_)->focusChild();
            read << (row ? row->text(QAccessible::Name) : QStringLiteral("(no row)"));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    SessionListView* list_;
};

// A goal chosen from a row's menu by the keyboard: the row the keyboard goes back to is read once, with its
// new goal, and only that row of the loaded ones changes; it was read with the goal it had, and every loaded
// row was changed.
TEST_F(SessionsViewTest, AGoalChosenFromTheMenuIsReadOnceWithTheRowAndChangesThatRowAlone) {
    insertFocusSessions(40, at(9, 1, 6));
    model = &makeModel();
    ASSERT_TRUE(model->createGoal("Read paper", std::nullopt, std::nullopt, false));
    show();
    SessionListView* list = view->table();
    const SessionTableModel* rows = list->tableModel();
    ASSERT_GT(rows->listedRows(), 5);
    constexpr int row = 3;
    list->focusRow(row);
    ASSERT_TRUE(list->hasFocus());
    SessionGoalMenu* menu = view->openGoalMenu(row, QRect(100, 100, 10, 10));
    ASSERT_TRUE(menu);
    QCoreApplication::processEvents();
    ASSERT_FALSE(list->hasFocus());
    menu->setCurrent(itemNamed(*menu, "Read paper"));
    RowsReadAsTheFocus focus(list);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();

    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(rows->data(rows->index(row), SessionTableModel::GoalTextRole), "Read paper");
    const QString rowName = rows->data(rows->index(row), SessionTableModel::RowAccessibleRole).toString();
    EXPECT_TRUE(rowName.contains("Read paper")) << rowName.toStdString();
    EXPECT_EQ(focus.read.join(" | ").toStdString(), rowName.toStdString());
    ASSERT_GE(changed.count(), 1);
    for (const QList<QVariant>& change : changed) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), row);
        EXPECT_EQ(change.at(1).toModelIndex().row(), row);
    }
}

TEST_F(SessionsViewTest, ExportWritesTheFilteredSessionsNewestFirstAndACancelledDialogNothing) {
    completeFocus(at(9, 1, 9));
    stoppedFocus(at(9, 1, 11), 300);
    completeFocus(at(9, 2, 8));
    show();
    view->page().setStatus("completed");
    const std::string path = (home.path() / "export.json").string();
    desktop.saveAnswer = QString::fromStdString(path);
    view->exportMenu()->actions().at(1)->trigger(); // "Export JSON"
    EXPECT_EQ(desktop.proposedNames, QStringList({"tarnwick-sessions.json"}));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray sessions = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(sessions.size(), 2);
    const auto shown = view->page().shown().records();
    EXPECT_EQ(sessions[0].toObject()["id"].toString().toStdString(), shown[0].id.uppercased());
    EXPECT_EQ(sessions[1].toObject()["id"].toString().toStdString(), shown[1].id.uppercased());
    EXPECT_GT(shown[0].startedAt, shown[1].startedAt);

    std::filesystem::remove(path);
    desktop.saveAnswer.reset();
    view->exportMenu()->actions().at(2)->trigger(); // "Export CSV", cancelled
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(desktop.proposedNames.size(), 2);
    EXPECT_FALSE(model->lastError());
}

// The custom range's From and To are drawn like the page's menus, in both schemes: as tall, the same rounded
// outline and fill at the same places, the date at the menus' text inset; the chevron opens the calendar.
TEST_F(SessionsViewTest, CustomDatesLookLikeTheMenusAndTheirChevronOpensTheCalendar) {
    insertFocusSessions(3, at(9, 1, 8)); // the filters show once there is a history
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        show();
        view->setPalette(Theme::palette(scheme));
        view->page().setRange(ReportRange::custom);
        QCoreApplication::processEvents();
        HistoryFilter* menu = named<HistoryFilter>(QStringLiteral("Date"));
        ASSERT_NE(menu, nullptr);
        // First in the view's tab order, the menu takes the focus as the view opens as a window of its own:
        // its look is taken without the focus ring, as the fields' is.
        menu->clearFocus();
        const QImage menuLook = menu->grab().toImage();
        for (const QString& name : {QStringLiteral("From"), QStringLiteral("To")}) {
            SCOPED_TRACE(name.toStdString());
            QDateEdit* field = named<QDateEdit>(name);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isVisibleTo(view.get()));
            EXPECT_EQ(field->height(), menu->height());
            const QImage look = field->grab().toImage();
            // The corner outside the rounding, the outline at the top and left, the fill inside.
            for (const QPoint at : {QPoint(0, 0), QPoint(field->width() / 2, 0),
                                    QPoint(0, field->height() / 2), QPoint(4, field->height() - 3)}) {
                const QPoint same(at.x() == field->width() / 2 ? menu->width() / 2 : at.x(), at.y());
                EXPECT_EQ(look.pixelColor(at).name().toStdString(),
                          menuLook.pixelColor(same).name().toStdString())
                    << at.x() << "," << at.y();
            }
            const QLineEdit* editor = field->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            const int textStart = editor->mapTo(field, editor->contentsRect().topLeft()).x() + 2;
            EXPECT_EQ(textStart, kHistoryFieldInset);
        }
    }
    QDateEdit* from = named<QDateEdit>(QStringLiteral("From"));
    QTest::mouseClick(from, Qt::LeftButton, {},
                      QPoint(from->width() - kHistoryFieldInset - 4, from->height() / 2));
    ASSERT_NE(from->calendarWidget(), nullptr);
    EXPECT_TRUE(from->calendarWidget()->window()->isVisible());
    from->calendarWidget()->window()->hide();
}

TEST_F(SessionsViewTest, TicksDuringARunDeriveNothing) {
    completeFocus(at(9, 1, 9));
    show();
    model->startFocus();
    const auto derived = view->page().derivationCount();
    for (int second = 0; second < 30; ++second)
        tick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->timerStatus().isRunning());
    EXPECT_EQ(view->page().derivationCount(), derived);
}

// A zone changed while the app runs moves the week, the dates and the footer with it, on the tick that the
// Focus page follows it on, whether the page is shown or waits hidden to be shown again.
TEST_F(SessionsViewTest, TheListFollowsAZoneChangedWhileTheAppRunsShownOrHidden) {
    completeFocus(at(8, 31, 2)); // Monday in UTC, the Sunday before in New York: last week there
    completeFocus(at(9, 1, 12));
    show();
    ASSERT_EQ(listedStarts(), (std::vector<Instant>{at(9, 1, 12), at(8, 31, 2)}));
    ASSERT_TRUE(footerText().startsWith("2 records · UTC.")) << footerText().toStdString();

    time.zone = *TimeZone::named("America/New_York");
    tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(listedStarts(), (std::vector<Instant>{at(9, 1, 12)}));
    EXPECT_TRUE(footerText().contains(" · America/New_York.")) << footerText().toStdString();

    view->hide();
    time.zone = utc;
    tick();
    QCoreApplication::processEvents();
    view->startAfresh();
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(listedStarts(), (std::vector<Instant>{at(9, 1, 12), at(8, 31, 2)}));
    EXPECT_TRUE(footerText().startsWith("2 records · UTC.")) << footerText().toStdString();
}

TEST_F(SessionsViewTest, EmptyHistoryOffersStartFocusWhichOnlyShowsTheFocusPage) {
    show();
    model->setDestination(MainDestination::sessions);
    auto* start = named<QAbstractButton>("Start focus");
    ASSERT_TRUE(start);
    EXPECT_FALSE(named<HistoryFilter>("Date")->isVisibleTo(view.get()));
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(model->destination(), MainDestination::focus);
    EXPECT_FALSE(model->timerStatus().isRunning());
}

// Opened while the rest of the history is still read: this week lists at once with its footer; another
// range waits with a blank body (no table, no empty state, no footer, nothing to export) until the history
// is in.
TEST_F(SessionsViewTest, WhileTheHistoryIsReadTheWeekListsAndAnotherRangeWaitsForIt) {
    std::vector<HistoryRead> reads;
    historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    insertFocusSessions(3, at(7, 1, 9));
    completeFocus(at(9, 1, 9));
    show();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(listedStarts(), (std::vector<Instant>{at(9, 1, 9)}));
    EXPECT_TRUE(footerText().startsWith("1 records"));

    view->page().setRange(ReportRange::all);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listedStarts().empty());
    EXPECT_FALSE(view->table()->isVisibleTo(view.get()));
    for (auto* label : view->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->isVisibleTo(view.get()) && label->text() == "No sessions match these filters.");
        EXPECT_FALSE(label->isVisibleTo(view.get()) && label->text() == "Your first session starts here.");
    }
    EXPECT_TRUE(footerText().isEmpty());
    EXPECT_FALSE(named<QToolButton>("Export")->isEnabled());

    if (HistoryHandOver handOver = reads.front()())
        handOver();
    QCoreApplication::processEvents();
    EXPECT_EQ(listedStarts(), (std::vector<Instant>{at(9, 1, 9), at(7, 1, 9) + 1200, at(7, 1, 9) + 600,
                                                    at(7, 1, 9)}));
    EXPECT_TRUE(footerText().startsWith("4 records"));
    EXPECT_TRUE(named<QToolButton>("Export")->isEnabled());
}

// What the page's notice tells screen readers, in order.
class NoticeLog final : public QObject {
public:
    explicit NoticeLog(SpokenNotice* notice) {
        QObject::connect(notice, &SpokenNotice::told, this,
                         [this](const QString& message) { told << message; });
    }
    QStringList told;
};

// A range that waits for the rest of the history says so to screen readers, and again when it is in. A read
// that fails shows "Couldn’t load your data." in place of the list, with "Try again", which reads it again;
// the rest of the app is untouched.
TEST_F(SessionsViewTest, WaitingForTheHistoryIsSpokenAndAFailedReadOffersToTryAgain) {
    std::vector<HistoryRead> reads;
    historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    insertFocusSessions(3, at(7, 1, 9));
    completeFocus(at(9, 1, 9));
    show();
    NoticeLog log(view->findChild<SpokenNotice*>(QString(), Qt::FindDirectChildrenOnly));
    view->page().setRange(ReportRange::all);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.told, QStringList({"Reading history"}));

    // The file is gone while the read opens its connection.
    const std::filesystem::path file = databasePath();
    std::filesystem::rename(file, file.string() + ".away");
    HistoryHandOver failed = reads.back()();
    std::filesystem::rename(file.string() + ".away", file);
    ASSERT_TRUE(failed);
    failed();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.told, QStringList({"Reading history", "Couldn’t load your data."}));
    bool title = false;
    for (auto* label : view->findChildren<QLabel*>())
        title = title || (label->isVisibleTo(view.get()) && label->text() == "Couldn’t load your data.");
    EXPECT_TRUE(title);
    EXPECT_FALSE(model->storageError());
    auto* retry = named<QAbstractButton>("Try again");
    ASSERT_TRUE(retry && retry->isVisibleTo(view.get()));

    QTest::mouseClick(retry, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(retry->isVisibleTo(view.get()));
    EXPECT_EQ(log.told.back(), "Reading history");
    ASSERT_EQ(reads.size(), 2u);
    if (HistoryHandOver handOver = reads.back()())
        handOver();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.told.back(), "History read");
    EXPECT_EQ(listedStarts().size(), 4u);
}

// Nothing this week, but older sessions: the week's empty list is "no match", never the first-run state.
TEST_F(SessionsViewTest, AnEmptyWeekOfALongHistoryIsNoMatchWhileTheRestIsRead) {
    std::vector<HistoryRead> reads;
    historyReader = [&reads](HistoryRead read) { reads.push_back(std::move(read)); };
    insertFocusSessions(3, at(7, 1, 9));
    show();
    EXPECT_TRUE(named<HistoryFilter>("Date")->isVisibleTo(view.get()));
    EXPECT_TRUE(named<QAbstractButton>("Clear filters"));
    EXPECT_FALSE(named<QAbstractButton>("Start focus") &&
                 named<QAbstractButton>("Start focus")->isVisibleTo(view.get()));
}

TEST_F(SessionsViewTest, RankSheetOfANewcomerAndEscapeClosesIt) {
    model = &makeModel();
    ASSERT_TRUE(model->focusProgress());
    RankDetailSheet sheet(model->focusProgress()->rankProgress,
                          QLocale(QLocale::English, QLocale::UnitedStates));
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.size(), QSize(570, 530));
    QStringList labels;
    for (auto* label : sheet.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("1 of 18 discovered"));
    EXPECT_EQ(labels.count("Unknown rank"), 17 + 17); // the cards and, collapsed, the requirement list
    int unknownCards = 0;
    for (auto* widget : sheet.findChildren<QWidget*>())
        unknownCards += widget->accessibleName() == "Unknown rank" ? 1 : 0;
    EXPECT_EQ(unknownCards, 17);
    EXPECT_FALSE(sheet.showsRules());
    QSignalSpy rejected(&sheet, &QDialog::rejected);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(sheet.isVisible());
}

// A session's goal menu opens on the session's goal, checked, so Return at once keeps it; it opened on "No
// goal", and Return at once removed the goal.
TEST_F(SessionsViewTest, TheGoalMenuOpensOnTheSessionsGoalAndReturnKeepsIt) {
    UUID read;
    {
        auto store = openStore();
        store->createGoal("Outline", std::nullopt, std::nullopt, at(9, 1, 7), false);
        read = store->createGoal("Read paper", std::nullopt, std::nullopt, at(9, 1, 7), false).id;
    }
    completeFocus(at(9, 1, 9), read);
    show();
    SessionGoalMenu* menu = view->openGoalMenu(0, QRect(100, 100, 10, 10));
    ASSERT_TRUE(menu);
    ASSERT_GE(menu->current(), 0);
    EXPECT_EQ(menu->choices()[menu->current()].text, "Read paper");
    EXPECT_TRUE(menu->choices()[menu->current()].checked);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(view->assignmentError());
    const auto stored = openStore()->session(view->table()->tableModel()->session(0)->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->goalID, read);
}

// Every menu marks its choice with the same plain checkmark: a session's goal menu as the project picker.
TEST_F(SessionsViewTest, TheGoalMenuMarksItsChoiceAsTheProjectPickerDoes) {
    completeFocus(at(9, 1, 9));
    model = &makeModel();
    const auto writing = model->createProject("Writing", ProjectColor::mint);
    ASSERT_TRUE(writing);
    show();
    SessionGoalMenu* goals = view->openGoalMenu(0, QRect(100, 100, 10, 10)); // "No goal" is the choice
    ASSERT_TRUE(goals);
    ProjectPickerControl picker(*model, QStringLiteral("Project"));
    picker.setSelection(*writing);
    QMenu* projects = picker.projectMenu();
    projects->popup(QPoint(300, 100));
    QCoreApplication::processEvents();

    // The mark: what is drawn in the item before its label, cut out of the item's fill.
    const auto mark = [](QWidget* menu, const QRect& item) {
        if (item.isEmpty()) {
            ADD_FAILURE() << "no such item";
            return QImage();
        }
        const QImage image = menu->grab().toImage();
        const QRect before(item.left() + 2, item.top() + 2, 24, item.height() - 4);
        return testing::inkCrop(image, before, testing::dominantColor(image, item));
    };
    const auto projectItem = [&] {
        for (QAction* action : projects->actions())
            if (action->text() == QStringLiteral("Writing"))
                return projects->actionGeometry(action);
        return QRect();
    };
    const QImage goalMark = mark(goals, goals->itemRect(itemNamed(*goals, "No goal")));
    const QImage projectMark = mark(projects, projectItem());
    ASSERT_FALSE(goalMark.isNull());
    ASSERT_FALSE(projectMark.isNull());
    EXPECT_EQ(testing::differingPixels(goalMark, projectMark), 0)
        << goalMark.width() << "x" << goalMark.height() << " against " << projectMark.width() << "x"
        << projectMark.height();
    projects->close();
}

} // namespace
} // namespace drevan
