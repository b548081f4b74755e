// What a run's start tells screen readers of the Focus page's goals: the change of each goal title's enabled
// state goes out for the rows on screen only, so that forty goals tell no more than twenty, and the rows
// scrolled into view afterwards, or on a page shown afterwards, tell theirs then. Offscreen, each widget's
// change handed to the app's announcements as Qt hands it, onto what they hand on.

#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanApp/Theme/AccessibleEnabledInView.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SentAccessibleEvents.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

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

    void plan(int goals) {
        const auto store = openStore();
        Instant at = time.current - 1000;
        for (int n = 1; n <= goals; ++n)
            store->createGoal("Goal " + std::to_string(n), 1, std::nullopt, at += 1, false);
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
    int titlesOnScreen() const {
        int shown = 0;
        for (GoalRow* row : view->findChildren<GoalRow*>())
            shown += AccessibleEnabledInView::onScreen(*row->titleButton()) ? 1 : 0;
        return shown;
    }

    EnabledChangesTold enabledChanges;
    std::unique_ptr<FocusView> view;
};

// The titles a run's start disables: those on screen tell it, and only they, whether the day holds twenty
// goals or forty; each tells it once, its labels never.
TEST_F(RunStartToldTest, TheTitlesOnScreenTellTheirChangeWhateverTheNumberOfGoals) {
    std::size_t toldWithTwenty = 0;
    for (const int goals : {20, 40}) {
        SCOPED_TRACE(std::to_string(goals) + " goals");
        plan(goals - int(model->goals().size()));
        show();
        ASSERT_LT(titlesOnScreen(), goals) << "every row fits: the test shows nothing";
        sentAccessibleEvents().clear();
        model->startFocus();
        ASSERT_TRUE(model->timerStatus().isRunning());
        settle();
        const std::set<const QObject*> told = rowWidgetsTold();
        for (const QObject* object : told) {
            const auto* widget = qobject_cast<const QWidget*>(object);
            ASSERT_TRUE(widget);
            EXPECT_TRUE(AccessibleEnabledInView::onScreen(*widget)) << "a row off screen told its change";
            EXPECT_NE(widget->focusPolicy(), Qt::NoFocus) << "a label inside a title told its change";
        }
        EXPECT_EQ(int(told.size()), titlesOnScreen());
        EXPECT_GT(told.size(), 0u);
        if (goals == 20)
            toldWithTwenty = told.size();
        else
            EXPECT_EQ(told.size(), toldWithTwenty);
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
    const std::set<const QObject*> atStart = rowWidgetsTold();

    sentAccessibleEvents().clear();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    const std::set<const QObject*> scrolled = rowWidgetsTold();
    EXPECT_GT(scrolled.size(), 0u) << "no row that came into view told its change";
    for (const QObject* object : scrolled) {
        EXPECT_FALSE(atStart.count(object)) << "a row told its change twice";
        EXPECT_TRUE(AccessibleEnabledInView::onScreen(*qobject_cast<const QWidget*>(object)));
    }

    view->hide();
    sentAccessibleEvents().clear();
    model->stop();
    settle();
    EXPECT_TRUE(rowWidgetsTold().empty()) << "the rows of a page not shown told their change";
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    settle();
    EXPECT_EQ(int(rowWidgetsTold().size()), titlesOnScreen());
    for (GoalRow* row : view->findChildren<GoalRow*>())
        EXPECT_TRUE(row->titleButton()->isEnabled());
}

} // namespace
} // namespace drevan::testing
