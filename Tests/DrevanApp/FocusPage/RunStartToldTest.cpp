// What a run's start tells screen readers of the Focus page's goals: the change of each goal title's enabled
// state goes out for the rows on screen only, so that forty goals tell no more than twenty, and the rows
// scrolled into view afterwards, or on a page shown afterwards, tell theirs then. Offscreen, each widget's
// change handed to the app's announcements as Qt hands it, onto what they hand on. What each step must tell
// is written out below: the titles the page shows at 1000 × 700, as its picture shows them.

#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/FocusPage/GoalGroup.h"
#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SentAccessibleEvents.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace drevan::testing {
namespace {

// Hands each widget's change of enabled state to the app's announcements as Qt tells it where screen
// readers listen (offscreen none do): after the changes of the widgets inside it.
class EnabledChangesTold final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && watched->isWidgetType()) {
            QAccessible::State enabled;
            enabled.disabled = true;
            QAccessibleStateChangeEvent change(watched, enabled);
            tellThroughTheApp(change);
        }
        return false;
    }
};

bool inARow(const QObject* object) {
    for (const QWidget* w = qobject_cast<const QWidget*>(object); w; w = w->parentWidget())
        if (qobject_cast<const GoalRow*>(w))
            return true;
    return false;
}

// The widgets of the goal rows under a view that showed or hid, and the rows that were laid out again (each a
// layout request the row took, after which its list and the page ask every row its height again).
class RowChangesSeen final : public QObject {
public:
    explicit RowChangesSeen(const QWidget& view) : view_(view) { qApp->installEventFilter(this); }
    ~RowChangesSeen() override { qApp->removeEventFilter(this); }

    std::set<const QObject*> shownOrHidden;
    std::set<const QObject*> rowsLaidOut;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !view_.isAncestorOf(widget))
            return false;
        if (inARow(widget) && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            shownOrHidden.insert(watched);
        if (event->type() == QEvent::LayoutRequest && qobject_cast<GoalRow*>(watched))
            rowsLaidOut.insert(watched);
        return false;
    }

private:
    const QWidget& view_;
};

// The titles on screen at the top of the list: the sixth row shows only its upper part, its title with it.
const std::vector<std::string> kFirstSix{"Goal 1", "Goal 2", "Goal 3", "Goal 4", "Goal 5", "Goal 6"};
// The titles on screen with forty goals scrolled to the end; the row above them shows only its lower edge.
const std::vector<std::string> kLastEight{"Goal 33", "Goal 34", "Goal 35", "Goal 36",
                                          "Goal 37", "Goal 38", "Goal 39", "Goal 40"};

class RunStartToldTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override {
        makeModel();
        qApp->installEventFilter(&enabledChanges);
    }
    void TearDown() override {
        view.reset();
        qApp->removeEventFilter(&enabledChanges);
    }

    // Adds goals after those planned already, numbered on from them, in the order the list shows them.
    void plan(int goals) {
        const auto store = openStore();
        const int planned = int(model->goals().size());
        Instant at = time.current - 1000 + planned;
        for (int n = planned + 1; n <= planned + goals; ++n)
            store->createGoal("Goal " + std::to_string(n), 1, std::nullopt, at += 1, false);
        model->refreshDomain(false, false);
    }
    // Adds open goals planned three days ago, numbered on from those planned already, every other one in the
    // project "Writing".
    void planEarlier(int goals) {
        const auto store = openStore();
        const int planned = int(model->goals().size());
        Instant at = time.current - 3 * 86400.0;
        const std::vector<FocusProject> projects = store->projects(true);
        const UUID writing = projects.empty() ? store->createProject("Writing", ProjectColor::blue, at).id
                                              : projects.front().id;
        for (int n = planned + 1; n <= planned + goals; ++n)
            store->createGoal("Goal " + std::to_string(n), 1, n % 2 ? std::optional(writing) : std::nullopt,
                              at += 1, false);
        model->refreshDomain(false, false);
    }
    void show() {
        view = std::make_unique<FocusView>(*model, QLocale(QLocale::English, QLocale::UnitedStates));
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // Lets the changes kept for what came into view go out.
    static void settle() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    // The widgets of the goal rows whose state changes went out since the last clear.
    std::set<const QObject*> rowWidgetsTold() const {
        std::set<const QObject*> told;
        for (const SentAccessibleEvent& event : sentAccessibleEvents())
            for (GoalRow* row : view->findChildren<GoalRow*>())
                if (event.type == QAccessible::StateChanged && event.object &&
                    (event.object == row || row->isAncestorOf(qobject_cast<const QWidget*>(event.object))))
                    told.insert(event.object);
        return told;
    }
    // The titles of the goals whose title buttons are among `told`, sorted; a widget of a row other than
    // its title button (a label inside it, the row itself) is named by what it is.
    std::vector<std::string> titles(const std::set<const QObject*>& told) const {
        std::vector<std::string> named;
        for (GoalRow* row : view->findChildren<GoalRow*>())
            for (const QObject* object : told)
                if (object == row->titleButton())
                    named.push_back(row->goal().title);
                else if (object == row || row->isAncestorOf(qobject_cast<const QWidget*>(object)))
                    named.push_back(row->goal().title + " (" + object->metaObject()->className() + ")");
        std::sort(named.begin(), named.end());
        return named;
    }
    static std::vector<std::string> sorted(std::vector<std::string> titles) {
        std::sort(titles.begin(), titles.end());
        return titles;
    }
    // Whether the list is taller than the page, so that some rows are off screen.
    bool scrolls() const { return view->scrollArea()->verticalScrollBar()->maximum() > 0; }

    EnabledChangesTold enabledChanges;
    std::unique_ptr<FocusView> view;
};

// The titles a run's start disables: those on screen tell it, and only they, whether the day holds twenty
// goals or forty; each tells it once, its labels never.
TEST_F(RunStartToldTest, TheTitlesOnScreenTellTheirChangeWhateverTheNumberOfGoals) {
    struct Case {
        int goals;
        std::vector<std::string> told;
    };
    for (const Case& c : {Case{20, kFirstSix}, Case{40, kFirstSix}}) {
        SCOPED_TRACE(std::to_string(c.goals) + " goals");
        plan(c.goals - int(model->goals().size()));
        show();
        ASSERT_TRUE(scrolls()) << "every row fits: the test shows nothing";
        sentAccessibleEvents().clear();
        model->startFocus();
        ASSERT_TRUE(model->timerStatus().isRunning());
        settle();
        EXPECT_EQ(titles(rowWidgetsTold()), sorted(c.told));
        model->stop();
        view.reset();
    }
}

// Scrolled to the end of the list, the rows that came into view tell the change they kept; so do the rows
// of a page shown only after the run started, and the stop tells each title's return the same way.
TEST_F(RunStartToldTest, RowsTellTheChangeTheyKeptAsTheyComeIntoView) {
    plan(40);
    show();
    sentAccessibleEvents().clear();
    model->startFocus();
    settle();
    EXPECT_EQ(titles(rowWidgetsTold()), sorted(kFirstSix));

    sentAccessibleEvents().clear();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(titles(rowWidgetsTold()), sorted(kLastEight)) << "the rows that came into view, once each";

    view->hide();
    sentAccessibleEvents().clear();
    model->stop();
    settle();
    EXPECT_EQ(titles(rowWidgetsTold()), std::vector<std::string>{}) << "the rows of a page not shown";
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    settle();
    EXPECT_EQ(titles(rowWidgetsTold()), sorted(kLastEight)) << "the page shown again, still at its end";
    for (GoalRow* row : view->findChildren<GoalRow*>())
        EXPECT_TRUE(row->titleButton()->isEnabled());
}

// A run's start and its stop change in each goal row only what the row shows of the run: its "Start" goes or
// comes back, and the run's own row shows or hides its state; no row is laid out again, but for the run's own
// one, which makes room for its state. What screen readers are told of the rows' widgets showing or hiding is
// bound by the rows on screen: the same whether ten goals from earlier days are listed or sixty. Before,
// every row swapped a page of its own for another and was laid out again, and each told the pages and the
// "Start" inside.
TEST_F(RunStartToldTest, AStartOrStopShowsOrHidesOnlyTheRowsStatusesAndLaysNoOtherRowOutAgain) {
    std::vector<std::vector<std::string>> toldFor[2];
    int index = 0;
    plan(1);
    for (const int goals : {10, 60}) {
        SCOPED_TRACE(std::to_string(goals) + " goals");
        planEarlier(goals + 1 - int(model->goals().size()));
        show();
        ASSERT_TRUE(scrolls()) << "every row fits: the test shows nothing";
        const std::vector<GoalRow*>& rows = view->goalsColumn()->earlierGroup()->rows()->rows();
        ASSERT_EQ(rows.size(), std::size_t(goals));
        ASSERT_EQ(view->goalsColumn()->currentRows().size(), 1U);
        GoalRow* const running = view->goalsColumn()->currentRows().front();
        std::set<const QObject*> statuses{running->startButton(), running->statusLabel()};
        for (GoalRow* row : rows)
            statuses.insert(row->startButton());
        for (const bool start : {true, false}) {
            SCOPED_TRACE(start ? "start" : "stop");
            ShowsTold told(view.get());
            RowChangesSeen seen(*view);
            if (start)
                model->startGoal(running->goal());
            else
                model->stop();
            settle();
            ASSERT_EQ(model->timerStatus().isRunning(), start);
            EXPECT_EQ(running->startButton()->isVisible(), !start);
            EXPECT_EQ(running->statusLabel()->isVisible(), start);
            for (const QObject* widget : seen.shownOrHidden)
                EXPECT_TRUE(statuses.count(widget)) << widget->metaObject()->className() << " showed or hid";
            for (const QObject* row : seen.rowsLaidOut)
                EXPECT_EQ(row, running) << static_cast<const GoalRow*>(row)->goal().title << " was laid out";
            std::vector<std::string> showing;
            for (const SentAccessibleEvent& event : sentAccessibleEvents())
                if ((event.type == QAccessible::ObjectShow || event.type == QAccessible::ObjectHide) &&
                    inARow(event.object))
                    showing.push_back(std::string(event.type == QAccessible::ObjectShow ? "show " : "hide ") +
                                      event.object->metaObject()->className());
            toldFor[index].push_back(showing);
        }
        view.reset();
        ++index;
    }
    EXPECT_EQ(toldFor[0], toldFor[1]) << "what the start and stop told depends on the number of goals";
    ASSERT_EQ(toldFor[0].size(), 2U);
    EXPECT_FALSE(toldFor[0][0].empty()) << "the rows on screen told nothing of their \"Start\" going";
}

} // namespace
} // namespace drevan::testing
