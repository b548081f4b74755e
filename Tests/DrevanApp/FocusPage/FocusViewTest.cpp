// The Focus page offscreen over a real store in a temporary HOME with the fake clock (UTC, 2026-09-02 10:00):
// adding goals, the rows and their groups, dragging into a new order, the earlier and archived sheets, and
// the one timer pane across the wide and narrow arrangements.
#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/GoalEstimateStepper.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/GoalGroup.h"
#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/FocusPage/SecondaryGoalsSheet.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/TimerPanel/FocusPageTimer.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/PanelPresentation.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"
#include "DrevanApp/Updates/ScriptedUpdateEngine.h"
#include "DrevanApp/Updates/UpdateService.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/AppTestEnvironment.h"
#include "Support/ErrorLines.h"
#include "Support/NoticeWords.h"
#include "Support/Pixels.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace drevan::testing {
namespace {

constexpr double kDay = 86400;

class FocusViewTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override { makeModel(); }

    FocusView& show(QSize size = QSize(1000, 700)) {
        view = std::make_unique<FocusView>(*model, QLocale(QLocale::English, QLocale::UnitedStates));
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    GoalsColumn& column() const { return *view->goalsColumn(); }

    // Creates goals planned for the day `dayOffset` days from now, in this order, as another process would;
    // the model then reloads.
    void plan(std::initializer_list<const char*> titles, int dayOffset = 0,
              std::optional<std::int64_t> estimate = 1) {
        const auto store = openStore();
        Instant at = time.current + dayOffset * kDay - 100; // made before anything the test adds now
        for (const char* title : titles)
            store->createGoal(title, estimate, std::nullopt, at += 1, false);
        model->refreshDomain(false, false);
    }
    FocusGoal goal(const char* title) const {
        for (const FocusGoal& g : model->goals())
            if (g.title == title)
                return g;
        ADD_FAILURE() << "no goal " << title;
        return {};
    }
    static std::vector<std::string> titles(const std::vector<GoalRow*>& rows) {
        std::vector<std::string> out;
        for (GoalRow* row : rows)
            out.push_back(row->goal().title);
        return out;
    }
    // Today's open goals in the stored order, read over a connection of its own.
    std::vector<std::string> storedOrder() const {
        std::vector<std::string> out;
        for (const FocusGoal& g : openStore()->goals(false))
            if (!g.isDone())
                out.push_back(g.title);
        return out;
    }
    GoalRow* row(const char* title) const {
        for (GoalRow* r : view->findChildren<GoalRow*>())
            if (r->goal().title == title && r->isVisibleTo(view.get()))
                return r;
        return nullptr;
    }
    // The shown buttons whose text is `text`.
    int shownButtons(const QString& text) const {
        int shown = 0;
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>())
            shown += button->text() == text && button->isVisibleTo(view.get()) ? 1 : 0;
        return shown;
    }

    // Sends what Qt delivers to the handle during a drag: the press, the moves (the handle keeps the pointer
    // while the button is held) and, when `release` is set, the release; points in `target`'s coordinates.
    static void press(QWidget* handle, QPoint at) {
        send(handle, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
    static void moveTo(QWidget* handle, QWidget* target, QPoint at) {
        send(handle, QEvent::MouseMove, handle->mapFromGlobal(target->mapToGlobal(at)), Qt::LeftButton);
    }
    static void releaseAt(QWidget* handle, QWidget* target, QPoint at) {
        send(handle, QEvent::MouseButtonRelease, handle->mapFromGlobal(target->mapToGlobal(at)),
             Qt::NoButton);
    }
    static void send(QWidget* handle, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(handle->mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    }
    static QPoint middle(QWidget* w) { return w->rect().center(); }

    std::unique_ptr<FocusView> view;
};

// Shown again, the page starts afresh as a page made for the visit: an empty title, the estimate "1", no
// project, no estimate error, Done collapsed and From earlier open, scrolled to the top; the goals stay.
TEST_F(FocusViewTest, ShownAgainTheAddRowAndTheGroupsStartAfresh) {
    plan({"Outline chapter", "Read paper"});
    plan({"Old errand"}, -1);
    model->setGoalDone(goal("Read paper"), true);
    show(QSize(1000, 400));
    GoalsColumn& goals = column();
    goals.titleField()->setText(QStringLiteral("Half typed"));
    goals.estimateField()->setText(QStringLiteral("0"));
    goals.addGoal(); // refused: the estimate's error shows
    ASSERT_TRUE(goals.inputErrorLabel()->isVisibleTo(view.get()));
    goals.doneGroup()->setExpanded(true);
    goals.earlierGroup()->setExpanded(false);
    view->scrollArea()->verticalScrollBar()->setValue(view->scrollArea()->verticalScrollBar()->maximum());

    view->startAfresh();
    EXPECT_EQ(goals.titleField()->text(), QString());
    EXPECT_EQ(goals.estimateField()->text(), QStringLiteral("1"));
    EXPECT_FALSE(goals.projectPicker()->selection().has_value());
    EXPECT_FALSE(goals.inputErrorLabel()->isVisibleTo(view.get()));
    EXPECT_FALSE(goals.doneGroup()->isExpanded());
    EXPECT_TRUE(goals.earlierGroup()->isExpanded());
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(titles(goals.currentRows()), (std::vector<std::string>{"Outline chapter"}));
}

TEST_F(FocusViewTest, ReturnAddsTheGoalLastForTodayAndKeepsTheEstimate) {
    plan({"Write tests"});
    const UUID project = model->createProject(QStringLiteral("Work"), ProjectColor::mint).value_or(UUID{});
    show();
    column().projectPicker()->setSelection(project);
    column().titleField()->setText(QStringLiteral("Plan sprint"));
    // Up and Down step the estimate while its field is edited.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    column().estimateField()->setFocus();
    QTest::keyClick(view->windowHandle(), Qt::Key_Up);
    QTest::keyClick(view->windowHandle(), Qt::Key_Up);
    QTest::keyClick(view->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(column().estimateField()->text(), QStringLiteral("2"));
    QTest::keyClick(view->windowHandle(), Qt::Key_Down);
    QTest::keyClick(column().titleField(), Qt::Key_Return);

    ASSERT_EQ(titles(column().currentRows()), (std::vector<std::string>{"Write tests", "Plan sprint"}));
    const FocusGoal added = goal("Plan sprint");
    EXPECT_EQ(added.plannedLocalDate, "2026-09-02");
    EXPECT_EQ(added.estimatedSessions, std::optional<std::int64_t>(1));
    EXPECT_EQ(added.projectID, std::optional<UUID>(project));
    EXPECT_FALSE(model->selectedGoal().has_value());
    EXPECT_TRUE(column().titleField()->text().isEmpty());
    EXPECT_EQ(column().estimateField()->text(), QStringLiteral("1"));
    EXPECT_EQ(column().projectPicker()->selection(), std::optional<UUID>(project));
    EXPECT_FALSE(column().addButton()->isEnabled()); // blank title
}

// Tab follows the rows as they read, also rows added, moved or reopened while the page shows: each comes
// right after the row above it, before the timer pane beside the list.
TEST_F(FocusViewTest, RowsMadeWhileShownTakeTheirPlaceInTheTabOrder) {
    plan({"Write tests"});
    show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // The checkboxes Down visits from the first row's, in order, and from the last of them Tab on through its
    // title and "Start" into the timer, as from a row made with the page.
    const auto visited = [&] {
        std::vector<std::string> goals;
        QWidget* first = column().currentRows().front()->findChild<QCheckBox*>();
        first->setFocus(Qt::TabFocusReason);
        for (int presses = 0; presses < 10; ++presses) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Down);
            if (QApplication::focusWidget() == from)
                break;
            for (GoalRow* row : column().currentRows())
                if (row->checkbox() == QApplication::focusWidget())
                    goals.push_back(row->goal().title);
        }
        for (int tabs = 0; tabs < 3; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(view->timerPane()->isAncestorOf(QApplication::focusWidget()))
            << "Tab from the last row went elsewhere than to the timer";
        return goals;
    };
    const auto add = [&](const char* title) {
        column().titleField()->setText(QString::fromUtf8(title));
        QTest::keyClick(column().titleField(), Qt::Key_Return);
    };

    // The rows after the first, as shown.
    const auto belowFirst = [&] {
        std::vector<std::string> shown = titles(column().currentRows());
        shown.erase(shown.begin());
        return shown;
    };

    add("Plan sprint");
    add("Review notes");
    ASSERT_EQ(column().currentRows().size(), 3u);
    EXPECT_EQ(visited(), belowFirst());
    // Moved to the top, the last row is visited in its new place: the others follow it.
    const std::string last = column().currentRows().back()->goal().title;
    model->moveGoal(goal(last.c_str()).id, column().currentRows().front()->goal().id, false);
    ASSERT_EQ(titles(column().currentRows()).front(), last);
    EXPECT_EQ(visited(), belowFirst());
}

// With 23 goals for today the list is one stop on the way to the timer: Tab from before the page goes through
// the add row, the first row's checkbox, title and "Start", and on into the timer, where each row's three
// stops came before. Down and Up go from row to row onto the control that does there what the one left did
// here, ringed and scrolled into sight, and stay at either end; Tab then goes through the row reached and on
// into the timer, and Shift+Tab back into that row and on to the add row. A page shown again has Tab reach
// its first row again.
TEST_F(FocusViewTest, TheGoalsAreOneTabStopWithTheArrowsInside) {
    {
        const auto store = openStore();
        Instant at = time.current - 100;
        for (int n = 1; n <= 23; ++n)
            store->createGoal("Goal " + std::to_string(n), 1, std::nullopt, at += 1, false);
    }
    model->refreshDomain(false, false);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    auto* page = new FocusView(*model, QLocale(QLocale::English, QLocale::UnitedStates));
    layout->addWidget(page, 1);
    window.resize(1000, 760);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(page->layoutInUse().wide);
    setKeyboardInUse(true);
    const auto name = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->accessibleName().toStdString() : std::string("nothing");
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return name();
    };
    // The rows' stops Tab goes through from `from` until it is in the timer.
    const auto rowStops = [&](QWidget* from) {
        std::vector<std::string> stops;
        from->setFocus(Qt::TabFocusReason);
        for (int tabs = 0; tabs < 40 && !page->timerPane()->isAncestorOf(QApplication::focusWidget()); ++tabs)
            if (press(Qt::Key_Tab).find("Goal") != std::string::npos)
                stops.push_back(name());
        EXPECT_TRUE(page->timerPane()->isAncestorOf(QApplication::focusWidget()))
            << "Tab never reached the timer";
        return stops;
    };
    const std::vector<std::string> firstRow{"Mark Goal 1 done", "Select Goal 1", "Start focus on Goal 1"};
    EXPECT_EQ(rowStops(before), firstRow);

    page->goalsColumn()->currentRows().front()->checkbox()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(Qt::Key_Up), "Mark Goal 1 done") << "Up left the list at its top";
    EXPECT_EQ(press(Qt::Key_Down), "Mark Goal 2 done");
    EXPECT_EQ(press(Qt::Key_Tab), "Select Goal 2");
    EXPECT_EQ(press(Qt::Key_Down), "Select Goal 3");
    EXPECT_TRUE(showsFocusRing(QApplication::focusWidget()));
    EXPECT_EQ(press(Qt::Key_Tab), "Start focus on Goal 3");
    EXPECT_EQ(press(Qt::Key_Up), "Start focus on Goal 2");
    EXPECT_EQ(press(Qt::Key_Down), "Start focus on Goal 3");
    press(Qt::Key_Tab);
    EXPECT_TRUE(page->timerPane()->isAncestorOf(QApplication::focusWidget()))
        << "Tab from the row reached went to " << name();
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), "Start focus on Goal 3");
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), "Select Goal 3");
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), "Mark Goal 3 done");
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), "Estimated sessions, optional");

    page->goalsColumn()->currentRows()[2]->checkbox()->setFocus(Qt::TabFocusReason);
    for (int downs = 0; downs < 30; ++downs)
        press(Qt::Key_Down);
    EXPECT_EQ(name(), "Mark Goal 23 done") << "Down left the list at its end";
    GoalRow* last = page->goalsColumn()->currentRows().back();
    const QRect shown = page->scrollArea()->viewport()->rect();
    const QRect lastRow(last->mapTo(page->scrollArea()->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(shown.contains(lastRow)) << "the row Down reached is out of sight";
    EXPECT_EQ(rowStops(before),
              (std::vector<std::string>{"Mark Goal 23 done", "Select Goal 23", "Start focus on Goal 23"}));

    page->startAfresh();
    EXPECT_EQ(rowStops(before), firstRow);
}

// Tab reads the card as it is drawn: from a control before the page, into the goals where they come first
// (side by side with the timer), into the timer where it stands above them; also after the page changed
// arrangement.
TEST_F(FocusViewTest, TabEntersTheCardWhereItReads) {
    plan({"Write tests"});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    auto* page = new FocusView(*model, QLocale(QLocale::English, QLocale::UnitedStates));
    layout->addWidget(page, 1);
    struct Case {
        int width;
        bool timerFirst;
    };
    for (const Case c : {Case{1000, false}, Case{600, true}, Case{1000, false}}) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 900);
        if (!window.isVisible()) {
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        ASSERT_EQ(page->layoutInUse().wide, !c.timerFirst);
        before->setFocus(Qt::TabFocusReason);
        // The first stop in the card, past any of the page's own (its scroll area).
        QWidget* first = before;
        for (int presses = 0; presses < 4 && first &&
                              (first == before || !page->isAncestorOf(first) || first == page->scrollArea());
             ++presses) {
            QTest::keyClick(first, Qt::Key_Tab);
            first = QApplication::focusWidget();
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(page->timerPane()->isAncestorOf(first), c.timerFirst) << first->metaObject()->className();
        EXPECT_EQ(page->goalsColumn()->isAncestorOf(first), !c.timerFirst)
            << first->metaObject()->className();
    }
}

TEST_F(FocusViewTest, RefusedEstimatesShowTheMessageAndKeepTheTitle) {
    show();
    for (const char* estimate : {"0", "100", "1.5", "abc"}) {
        column().titleField()->setText(QStringLiteral("Plan sprint"));
        column().estimateField()->setText(QString::fromLatin1(estimate));
        QTest::keyClick(column().estimateField(), Qt::Key_Return);
        EXPECT_TRUE(column().inputErrorLabel()->isVisibleTo(view.get())) << estimate;
        EXPECT_EQ(column().inputErrorLabel()->text(),
                  QStringLiteral("Enter 1–99 sessions, or leave it empty."));
        EXPECT_EQ(column().titleField()->text(), QStringLiteral("Plan sprint")) << estimate;
        EXPECT_TRUE(model->goals().empty()) << estimate;
    }
    // An empty estimate is no estimate; the success clears the message.
    column().estimateField()->clear();
    QTest::keyClick(column().titleField(), Qt::Key_Return);
    EXPECT_EQ(goal("Plan sprint").estimatedSessions, std::nullopt);
    EXPECT_FALSE(column().inputErrorLabel()->isVisibleTo(view.get()));
}

// The page's refusals look alike: the add row's estimate and the timer pane's minutes, each in the one error
// look (caption-size text in the error red), where the timer pane's showed in the page's ink.
TEST_F(FocusViewTest, ItsErrorLinesLookAlike) {
    show();
    column().titleField()->setText(QStringLiteral("Plan sprint"));
    column().estimateField()->setText(QStringLiteral("abc"));
    QTest::keyClick(column().estimateField(), Qt::Key_Return);
    PopoverComposer& composer = view->timerPane()->composer();
    composer.begin(ComposerEditor::duration);
    composer.setMinutes(QStringLiteral("0"));
    composer.saveDuration();
    QApplication::processEvents();
    const std::vector<ShownErrorLine> lines = shownErrorLines(view.get());
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(otherLooks(lines), "");
}

TEST_F(FocusViewTest, ReturnWithABlankTitleShowsTheStoresMessage) {
    show();
    column().titleField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(column().addButton()->isEnabled());
    QTest::keyClick(column().titleField(), Qt::Key_Return);
    EXPECT_TRUE(model->goals().empty());
    EXPECT_TRUE(column().planningErrorLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(column().planningErrorLabel()->text(),
              QStringLiteral("Enter 1–200 characters without control characters."));
}

TEST_F(FocusViewTest, ListsGoIntoTheirGroupsWithTheirOwnExpansion) {
    show();
    EXPECT_TRUE(column().emptyState()->isVisibleTo(view.get()));
    EXPECT_FALSE(column().headings()->isVisibleTo(view.get()));
    EXPECT_FALSE(column().progressLabel()->isVisibleTo(view.get()));

    plan({"Yesterday's goal"}, -1);
    plan({"Tomorrow's goal"}, +1);
    EXPECT_TRUE(column().emptyState()->isVisibleTo(view.get())); // neither is today's
    GoalGroup* earlier = column().earlierGroup();
    GoalGroup* other = column().otherGroup();
    ASSERT_TRUE(earlier->isVisibleTo(view.get()));
    EXPECT_TRUE(earlier->isExpanded());
    ASSERT_EQ(titles(earlier->rows()->rows()), std::vector<std::string>{"Yesterday's goal"});
    EXPECT_EQ(earlier->rows()->rows()[0]->presentation().plannedDay, QStringLiteral("2026-09-01"));
    ASSERT_TRUE(other->isVisibleTo(view.get()));
    EXPECT_FALSE(other->isExpanded());
    EXPECT_TRUE(other->rows()->rows().empty()); // a collapsed group makes no rows

    QTest::mouseClick(other->header(), Qt::LeftButton);
    ASSERT_EQ(titles(other->rows()->rows()), std::vector<std::string>{"Tomorrow's goal"});
    EXPECT_EQ(other->rows()->rows()[0]->handle(), nullptr);

    // Other days forgets that it was open once its list is empty; Done keeps its state.
    model->bringGoalToToday(goal("Tomorrow's goal"));
    EXPECT_FALSE(other->isVisibleTo(view.get()));
    plan({"Next week"}, +7);
    EXPECT_TRUE(other->isVisibleTo(view.get()));
    EXPECT_FALSE(other->isExpanded());
    EXPECT_EQ(other->header()->text(), QStringLiteral("Other days · 1"));
}

TEST_F(FocusViewTest, TheCheckboxMovesAGoalToDoneAndUpdatesTheHeader) {
    plan({"Alpha", "Beta", "Gamma"});
    show();
    EXPECT_EQ(column().progressLabel()->text(), QStringLiteral("0 of 3 done"));
    QCheckBox* box = row("Beta")->checkbox();
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Mark Beta done"));
    QTest::mouseClick(box, Qt::LeftButton);

    EXPECT_EQ(titles(column().currentRows()), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(column().progressLabel()->text(), QStringLiteral("1 of 3 done"));
    GoalGroup* done = column().doneGroup();
    ASSERT_TRUE(done->isVisibleTo(view.get()));
    EXPECT_EQ(done->header()->text(), QStringLiteral("Done · 1"));
    EXPECT_FALSE(done->isExpanded());
    done->setExpanded(true);
    ASSERT_EQ(done->rows()->rows().size(), 1U);
    GoalRow* doneRow = done->rows()->rows()[0];
    EXPECT_TRUE(doneRow->checkbox()->isChecked());
    EXPECT_FALSE(doneRow->titleButton()->isEnabled());
    QStringList entries;
    const std::unique_ptr<QMenu> menu = doneRow->makeContextMenu();
    for (QAction* action : menu->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"Edit goal", "Reopen", "Archive goal"}));
}

// What a screen reader is told as the column's notice speaks, and where the keyboard focus was then.
class NoticeLog final : public QObject {
public:
    explicit NoticeLog(SpokenNotice* notice) {
        QObject::connect(notice, &SpokenNotice::told, this, [this](const QString& message) {
            told.push_back({message, QApplication::focusWidget()});
        });
    }
    struct Told final {
        QString message;
        QWidget* focus;
    };
    std::vector<Told> told;
};

// A row that leaves its list hands the keyboard focus on to the next row, else the previous one, else the
// list's header, else the add field; never to the timer pane beside the list, where Qt put it. Marking a goal
// done by the keyboard says so while the focus is still on its checkbox.
TEST_F(FocusViewTest, TheFocusOfARowLeavingItsListGoesToTheNextPreviousHeaderOrAddField) {
    struct Case {
        const char* name;
        std::vector<const char*> today;
        // Marked done by another process before the page shows.
        const char* doneBefore;
        bool running;
        // The row whose checkbox has the focus: Space on it leaves its list, unless `elsewhere` is set.
        const char* focused;
        // Instead of Space: another process reopens the focused done goal and marks this one done.
        const char* elsewhere;
        std::function<QWidget*()> expected;
        const char* heard;
    };
    const auto checkboxOf = [this](const char* title) {
        return [this, title]() -> QWidget* { return row(title) ? row(title)->checkbox() : nullptr; };
    };
    const Case cases[] = {
        {"next row", {"Alpha", "Beta", "Gamma"}, nullptr, false, "Beta", nullptr, checkboxOf("Gamma"),
         "Beta done"},
        {"previous row", {"Ant", "Bee", "Gnat"}, nullptr, false, "Gnat", nullptr, checkboxOf("Bee"),
         "Gnat done"},
        {"list header", {"Ash", "Birch"}, "Ash", false, "Ash", "Birch",
         [this]() -> QWidget* { return column().doneGroup()->header(); }, nullptr},
        {"add field with a run going", {"Apex"}, nullptr, true, "Apex", nullptr,
         [this]() -> QWidget* { return column().titleField(); }, "Apex done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        {
            // Each case has the day to itself.
            const auto store = openStore();
            for (const FocusGoal& g : store->goals(false))
                store->archiveGoal(g.id, time.current);
        }
        makeModel();
        {
            const auto store = openStore();
            Instant at = time.current - 100;
            for (const char* title : c.today)
                store->createGoal(title, 1, std::nullopt, at += 1, false);
        }
        model->refreshDomain(false, false);
        if (c.doneBefore) {
            openStore()->setGoalDone(goal(c.doneBefore).id, true, time.current);
            model->refreshDomain(false, false);
        }
        if (c.running)
            model->startFocus();
        show();
        if (c.doneBefore)
            column().doneGroup()->setExpanded(true);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        GoalRow* leaving = row(c.focused);
        ASSERT_NE(leaving, nullptr);
        leaving->checkbox()->setFocus(Qt::TabFocusReason);
        NoticeLog log(column().findChild<SpokenNotice*>(QString(), Qt::FindDirectChildrenOnly));
        if (c.elsewhere) {
            const auto store = openStore();
            store->setGoalDone(goal(c.focused).id, false, time.current);
            store->setGoalDone(goal(c.elsewhere).id, true, time.current);
            model->refreshDomain(false, false);
        } else {
            QTest::keyClick(leaving->checkbox(), Qt::Key_Space);
        }
        QWidget* expected = c.expected();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << "the focus is on " << (QApplication::focusWidget()
                                          ? QApplication::focusWidget()->accessibleName().toStdString()
                                          : std::string("nothing"));
        if (c.heard) {
            ASSERT_EQ(log.told.size(), 1U);
            EXPECT_EQ(log.told[0].message, QString::fromUtf8(c.heard));
            EXPECT_EQ(log.told[0].focus, leaving->checkbox()) << "told after the focus had moved on";
        } else {
            EXPECT_TRUE(log.told.empty());
        }
    }
}

// A goal added with Return is told by name; the title field keeps the focus for the next one.
TEST_F(FocusViewTest, AGoalAddedIsToldByName) {
    show();
    NoticeLog log(column().findChild<SpokenNotice*>(QString(), Qt::FindDirectChildrenOnly));
    column().titleField()->setText(QStringLiteral("  Plan sprint"));
    QTest::keyClick(column().titleField(), Qt::Key_Return);
    ASSERT_EQ(log.told.size(), 1U);
    EXPECT_EQ(log.told[0].message, QStringLiteral("Plan sprint added"));
    // A refused add says nothing of a goal.
    column().titleField()->setText(QStringLiteral("Review"));
    column().estimateField()->setText(QStringLiteral("0"));
    QTest::keyClick(column().titleField(), Qt::Key_Return);
    EXPECT_EQ(log.told.size(), 1U);
}

// Marking done, by its checkbox or its menu, a goal that another process removed tells the error the page
// shows, not the goal done; the row stays, its checkbox open, with the focus on it. "Alpha done" was told
// before the change was written, and also when it failed.
TEST_F(FocusViewTest, MarkingDoneAGoalRemovedElsewhereTellsTheError) {
    const std::function<void(GoalRow&)> ways[] = {
        [](GoalRow& row) { QTest::keyClick(row.checkbox(), Qt::Key_Space); },
        [](GoalRow& row) {
            const std::unique_ptr<QMenu> menu = row.makeContextMenu();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Mark done"))
                    action->trigger();
        },
    };
    for (const auto& markDone : ways) {
        view.reset();
        makeModel();
        plan({"Alpha", "Beta"});
        show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        GoalRow* alpha = row("Alpha");
        ASSERT_NE(alpha, nullptr);
        alpha->checkbox()->setFocus(Qt::TabFocusReason);
        NoticeLog log(column().findChild<SpokenNotice*>(QString(), Qt::FindDirectChildrenOnly));
        openStore()->execute("DELETE FROM goals WHERE title='Alpha'");
        markDone(*alpha);
        ASSERT_EQ(log.told.size(), 1U);
        EXPECT_EQ(log.told[0].message.toStdString(), "Goal not found.");
        EXPECT_EQ(column().planningErrorLabel()->text().toStdString(), "Goal not found.");
        ASSERT_EQ(row("Alpha"), alpha);
        EXPECT_FALSE(alpha->checkbox()->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), alpha->checkbox());
    }
}

TEST_F(FocusViewTest, AMiddleRowsMenuMovesItUp) {
    plan({"Alpha", "Beta", "Gamma"});
    show();
    GoalRow* beta = row("Beta");
    const std::unique_ptr<QMenu> menu = beta->makeContextMenu();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    ASSERT_EQ(entries,
              (QStringList{"Start", "Edit goal", "Move up", "Move down", "Mark done", "Archive goal"}));
    EXPECT_EQ(beta->toolTip(),
              QStringLiteral("Drag the handle to reorder. Right-click for Move up or Move down."));
    menu->actions()[2]->trigger();
    EXPECT_EQ(storedOrder(), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(titles(column().currentRows()), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
}

// Move up and Move down from a row's menu are told with the goal's new place among today's goals, once,
// while the focus stays on the row, which moved with its goal; a move the store refuses is told nothing of
// (the error line under the add row tells it). Nothing was told: a screen reader heard only the row again.
TEST_F(FocusViewTest, AMoveFromTheMenuIsToldWithTheNewPlace) {
    struct Case final {
        const char* name;
        const char* entry;
        // Archived by another program before the move, which the store then refuses.
        const char* archivedElsewhere;
        std::vector<std::string> order;
        const char* told;
    };
    const Case cases[] = {
        {"up", "Move up", nullptr, {"Beta", "Alpha", "Gamma"}, "Beta moved up, 1 of 3"},
        {"down", "Move down", nullptr, {"Alpha", "Gamma", "Beta"}, "Beta moved down, 3 of 3"},
        {"refused", "Move up", "Alpha", {"Alpha", "Beta", "Gamma"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        {
            // Each case has the day to itself.
            const auto store = openStore();
            for (const FocusGoal& g : store->goals(false))
                store->archiveGoal(g.id, time.current);
        }
        makeModel();
        plan({"Alpha", "Beta", "Gamma"});
        show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        GoalRow* beta = row("Beta");
        ASSERT_NE(beta, nullptr);
        beta->checkbox()->setFocus(Qt::TabFocusReason);
        if (c.archivedElsewhere)
            openStore()->archiveGoal(row(c.archivedElsewhere)->goal().id, time.current);
        NoticeLog log(column().findChild<SpokenNotice*>(QString(), Qt::FindDirectChildrenOnly));
        const std::unique_ptr<QMenu> menu = beta->makeContextMenu();
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8(c.entry))
                action->trigger();

        if (c.told) {
            ASSERT_EQ(log.told.size(), 1U);
            EXPECT_EQ(log.told[0].message.toStdString(), c.told);
            EXPECT_EQ(log.told[0].focus, beta->checkbox());
            EXPECT_EQ(storedOrder(), c.order);
        } else {
            EXPECT_TRUE(log.told.empty()) << "told " << log.told[0].message.toStdString();
            EXPECT_EQ(model->planningError(),
                      QStringLiteral("Choose unfinished, available goals to reorder."));
        }
        EXPECT_EQ(titles(column().currentRows()), c.order);
        EXPECT_EQ(QApplication::focusWidget(), beta->checkbox());
    }
}

// Shift+F10 opens the focused row's menu, as the Menu key does (which the X11 platform itself turns into a
// context menu; the desktop test presses both), on its first entry as any menu opened from the keyboard, and
// its entries work from the keyboard.
TEST_F(FocusViewTest, ShiftF10OpensTheFocusedRowsMenu) {
    plan({"Alpha", "Beta", "Gamma"});
    show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    GoalRow* beta = row("Beta");
    ASSERT_NE(beta, nullptr);
    beta->titleButton()->setFocus();
    ASSERT_TRUE(beta->titleButton()->hasFocus());
    // The menu runs its own loop: once it shows, read it, then choose Move up from the keyboard.
    QStringList entries;
    QString activeAtOpening;
    int turns = 0;
    std::function<void()> useMenu = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++turns < 1000)
                QTimer::singleShot(0, view.get(), useMenu);
            return;
        }
        for (QAction* action : menu->actions())
            entries << action->text();
        if (menu->activeAction())
            activeAtOpening = menu->activeAction()->text();
        for (int n = 0; n < 2; ++n)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    };
    QTimer::singleShot(0, view.get(), useMenu);
    QTest::keyClick(view->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(entries,
              (QStringList{"Start", "Edit goal", "Move up", "Move down", "Mark done", "Archive goal"}));
    EXPECT_EQ(activeAtOpening, QStringLiteral("Start"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(storedOrder(), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
}

TEST_F(FocusViewTest, AShortDragDoesNothing) {
    plan({"A", "B", "C"});
    show();
    QSignalSpy reloads(model.get(), &AppModel::goalsChanged);
    DragHandle* handle = row("A")->handle();
    press(handle, middle(handle));
    moveTo(handle, handle, middle(handle) + QPoint(0, 2));
    releaseAt(handle, handle, middle(handle) + QPoint(0, 2));
    EXPECT_FALSE(column().draggedGoal().has_value());
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(storedOrder(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(FocusViewTest, DroppingAOnCsMiddleMovesItAfterCOnce) {
    plan({"A", "B", "C"});
    show();
    GoalRow* a = row("A");
    GoalRow* c = row("C");
    const QRect framesBefore = c->geometry();
    DragHandle* handle = a->handle();
    press(handle, middle(handle));
    moveTo(handle, handle, middle(handle) + QPoint(0, 3)); // the drag starts at 3 px
    EXPECT_EQ(column().draggedGoal(), a->goal().id);
    EXPECT_FALSE(a->isDropTarget()); // over its own row: never outlined

    moveTo(handle, c, middle(c));
    EXPECT_EQ(column().dropTarget(), c->goal().id);
    EXPECT_TRUE(c->isDropTarget());
    EXPECT_FALSE(a->isDropTarget());
    EXPECT_EQ(c->geometry(), framesBefore); // rows stay put while dragging

    QSignalSpy reloads(model.get(), &AppModel::goalsChanged);
    releaseAt(handle, c, middle(c));
    EXPECT_EQ(reloads.count(), 1); // one move, one reload
    EXPECT_EQ(storedOrder(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(titles(column().currentRows()), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_FALSE(column().draggedGoal().has_value());
    for (GoalRow* r : column().currentRows())
        EXPECT_FALSE(r->isDropTarget());
}

TEST_F(FocusViewTest, ADropOntoAGoalArchivedElsewhereShowsTheRefusalAndNoOutline) {
    plan({"A", "B", "C"});
    show();
    GoalRow* a = row("A");
    GoalRow* c = row("C");
    openStore()->archiveGoal(c->goal().id, time.current); // another process; the model has not reloaded
    DragHandle* handle = a->handle();
    press(handle, middle(handle));
    moveTo(handle, c, middle(c));
    EXPECT_TRUE(c->isDropTarget());
    releaseAt(handle, c, middle(c));

    EXPECT_EQ(model->planningError(), QStringLiteral("Choose unfinished, available goals to reorder."));
    EXPECT_TRUE(column().planningErrorLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(column().planningErrorLabel()->text(),
              QStringLiteral("Choose unfinished, available goals to reorder."));
    EXPECT_EQ(storedOrder(), (std::vector<std::string>{"A", "B"}));
    for (GoalRow* r : view->findChildren<GoalRow*>())
        EXPECT_FALSE(r->isDropTarget());
}

TEST_F(FocusViewTest, ARunShowsItsGoalAndTicksLeaveTheRowsAlone) {
    plan({"Carried over"}, -1);
    plan({"Alpha", "Beta"});
    show();
    model->startGoal(goal("Carried over"));
    ASSERT_TRUE(model->timerStatus().isRunning());

    // Yesterday's goal is a current row while it runs.
    EXPECT_EQ(titles(column().currentRows()), (std::vector<std::string>{"Carried over", "Alpha", "Beta"}));
    EXPECT_FALSE(column().earlierGroup()->isVisibleTo(view.get()));
    GoalRow* running = row("Carried over");
    EXPECT_TRUE(running->presentation().selected);
    EXPECT_TRUE(running->statusLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(running->statusLabel()->text(), QStringLiteral("Focusing"));
    EXPECT_EQ(shownButtons(QStringLiteral("Start")), 0);
    for (GoalRow* r : column().currentRows()) {
        EXPECT_FALSE(r->titleButton()->isEnabled());
        const std::unique_ptr<QMenu> menu = r->makeContextMenu();
        for (QAction* action : menu->actions())
            EXPECT_NE(action->text(), QStringLiteral("Start"));
    }

    const QList<GoalRow*> before = view->findChildren<GoalRow*>();
    const QList<QLabel*> labelsBefore = view->findChildren<QLabel*>();
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(view->findChildren<GoalRow*>(), before);
    EXPECT_EQ(view->findChildren<QLabel*>(), labelsBefore);

    // The break goes on with the same goal.
    advance(double(model->settings().focusDurationSeconds));
    tick();
    ASSERT_TRUE(model->timerStatus().isRunning());
    EXPECT_EQ(row("Carried over")->statusLabel()->text(), QStringLiteral("On a break"));
    EXPECT_EQ(row("Carried over")->checkbox(), running->checkbox()); // the same row, updated in place
}

TEST_F(FocusViewTest, AHundredKilobyteTitleShowsItsStartOnTwoLines) {
    // Another version or program stored a title far past the title rule.
    plan({"Long"});
    std::string title = "Chapter one: the tides";
    while (title.size() < 100'000)
        title += " and the storage of their energy";
    using V = SQLiteStore::DatabaseValue;
    openStore()->runSQL("UPDATE goals SET title = ? WHERE id = ?",
                        {V::text(title), V::uuid(goal("Long").id)});
    model->refreshDomain(false, false);
    show();

    GoalRow* long_ = row(title.c_str());
    ASSERT_NE(long_, nullptr);
    EXPECT_EQ(long_->goal().title, title); // the row keeps the stored title; only what is laid out is cut
    const QList<TwoLineText*> texts = long_->findChildren<TwoLineText*>();
    ASSERT_FALSE(texts.isEmpty());
    TwoLineText* shown = texts.front();
    EXPECT_TRUE(shown->text().startsWith(QStringLiteral("Chapter one: the tides and the storage")));
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
    EXPECT_LE(shown->text().size(), 1000);
    EXPECT_EQ(shown->heightForWidth(shown->width()), 2 * shown->fontMetrics().lineSpacing());
    EXPECT_FALSE(long_->grab().isNull());
}

TEST_F(FocusViewTest, TheEarlierSheetReopensArchivesAndRestores) {
    plan({"Done today", "Done before"}, 0);
    show();
    model->setGoalDone(goal("Done today"), true);
    time.advance(-kDay);
    model->setGoalDone(goal("Done before"), true);
    time.advance(kDay);

    column().moreMenu()->actions()[0]->trigger(); // "Show earlier goals"
    SecondaryGoalsSheet* sheet = view->secondarySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), SecondaryGoalsSheet::kWidth);
    ASSERT_EQ(sheet->rows().size(), 2U);
    EXPECT_EQ(sheet->rows()[0]->goal().title, "Done today");
    EXPECT_FALSE(sheet->emptyNote()->isVisible());

    // Reopen: back among today's goals.
    QTest::mouseClick(sheet->rows()[1]->actionButton(), Qt::LeftButton);
    EXPECT_EQ(titles(column().currentRows()), std::vector<std::string>{"Done before"});
    ASSERT_EQ(sheet->rows().size(), 1U);

    // Edit goal opens the editor over the sheet.
    QMenu* menu = sheet->rows()[0]->menuButton()->menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Edit goal"));
    menu->actions()[0]->trigger();
    ASSERT_NE(sheet->editor(), nullptr);
    EXPECT_EQ(sheet->editor()->parentWidget(), sheet);
    EXPECT_TRUE(sheet->editor()->isVisible());
    sheet->editor()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->editor(), nullptr);
    EXPECT_TRUE(sheet->isVisible());

    // Archive goal: it leaves this list for the archived one.
    menu->actions()[1]->trigger();
    EXPECT_TRUE(sheet->rows().empty());
    EXPECT_TRUE(sheet->emptyNote()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->emptyNote()->text(), QStringLiteral("No goals here."));

    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->secondarySheet(), nullptr);

    column().moreMenu()->actions()[1]->trigger(); // "Archived goals"
    SecondaryGoalsSheet* archived = view->secondarySheet();
    ASSERT_NE(archived, nullptr);
    ASSERT_EQ(archived->rows().size(), 1U);
    EXPECT_EQ(archived->rows()[0]->actionButton()->text(), QStringLiteral("Restore"));
    EXPECT_EQ(archived->rows()[0]->menuButton(), nullptr);
    QTest::mouseClick(archived->rows()[0]->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(archived->rows().empty());
    EXPECT_FALSE(goal("Done today").isArchived());
    EXPECT_TRUE(column().doneGroup()->isVisibleTo(view.get())); // done today, so back in Done
}

TEST_F(FocusViewTest, TheSheetMakesItsRowsAsItScrolls) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("Goal " + std::to_string(i));
    {
        const auto store = openStore();
        Instant at = time.current - 1000;
        for (const std::string& name : names)
            store->setGoalDone(store->createGoal(name, std::nullopt, std::nullopt, at += 1, false).id, true,
                               time.current - 50);
    }
    model->refreshDomain(false, false);
    show();
    view->showSecondaryList(SecondaryGoalList::earlier);
    SecondaryGoalsSheet* sheet = view->secondarySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->goals().size(), 100U);
    ASSERT_EQ(sheet->rows().size(), std::size_t(SecondaryGoalsSheet::kBatch));
    EXPECT_EQ(sheet->list()->height(), SecondaryGoalsSheet::kListMaxHeight);

    QScrollBar* bar = sheet->list()->verticalScrollBar();
    QApplication::processEvents(); // the list lays its first rows out
    EXPECT_TRUE(bar->isVisible());
    for (int page = 0; page < 10 && sheet->rows().size() < 100U; ++page) {
        bar->setValue(bar->maximum());
        QApplication::processEvents(); // the list lays the new rows out
    }
    ASSERT_EQ(sheet->rows().size(), 100U);
    EXPECT_EQ(sheet->rows().back()->goal().title, "Goal 99");
}

// "Done" only closes a list that was looked at: it is no default button, so Return where no button has the
// focus leaves both sheets open; Escape closes them, and so does Return on "Done" itself, as on any button.
TEST_F(FocusViewTest, TheSheetsDoneAnswersEscapeAndItsOwnReturnButNotTheSheets) {
    plan({"Draft the outline"}, 0);
    show();
    model->setGoalDone(goal("Draft the outline"), true);
    for (const SecondaryGoalList list : {SecondaryGoalList::earlier, SecondaryGoalList::archived}) {
        SCOPED_TRACE(list == SecondaryGoalList::earlier ? "earlier" : "archived");
        view->showSecondaryList(list);
        SecondaryGoalsSheet* sheet = view->secondarySheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        auto* done = qobject_cast<QPushButton*>(sheet->doneButton());
        ASSERT_NE(done, nullptr);
        EXPECT_FALSE(done->isDefault());
        for (QPushButton* button : sheet->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(view->secondarySheet(), sheet);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view->secondarySheet(), nullptr);

        view->showSecondaryList(list);
        sheet = view->secondarySheet();
        ASSERT_NE(sheet, nullptr);
        done = qobject_cast<QPushButton*>(sheet->doneButton());
        ASSERT_NE(done, nullptr);
        done->setFocus();
        QTest::keyClick(done, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view->secondarySheet(), nullptr);
    }
}

// A short list has nothing to scroll, so it shows no scroll bar.
TEST_F(FocusViewTest, TheSheetShowsNoScrollBarWhenItsRowsFit) {
    plan({"Draft the outline"}, 0);
    show();
    model->setGoalDone(goal("Draft the outline"), true);
    view->showSecondaryList(SecondaryGoalList::earlier);
    SecondaryGoalsSheet* sheet = view->secondarySheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 1U);
    QApplication::processEvents();
    EXPECT_FALSE(sheet->list()->verticalScrollBar()->isVisible());
}

// A screen reader reads a sheet row as the goal it shows: the row is named by the title, its first element is
// the title as text, and its buttons say whose they are.
TEST_F(FocusViewTest, EachSheetRowReadsAsItsGoal) {
    plan({"Draft the outline"}, 0);
    show();
    model->setGoalDone(goal("Draft the outline"), true);
    view->showSecondaryList(SecondaryGoalList::earlier);
    SecondaryGoalsSheet* sheet = view->secondarySheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 1U);
    SecondaryGoalRow* row = sheet->rows()[0];
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Draft the outline");
    QStringList read;
    for (int i = 0; i < element->childCount(); ++i)
        read << element->child(i)->text(QAccessible::Name);
    EXPECT_EQ(read, QStringList({"Draft the outline", "0 / 1 sessions", "Reopen", "More options"}));
    EXPECT_EQ(element->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(row->actionButton()->accessibleDescription(), "Draft the outline, 0 / 1 sessions");
    EXPECT_EQ(row->menuButton()->accessibleDescription(), "Draft the outline");
}

// The sheet opens on its first goal's action, itself described to a screen reader by how many goals it holds,
// none of its rows' session counts a lone label a screen reader would read in its place; a goal that leaves
// it by a row's action is told once, where it went, and one that stays is not told.
TEST_F(FocusViewTest, TheSheetOpensOnItsFirstGoalAndTellsAGoalLeavingIt) {
    plan({"Done today", "Done before", "Still open"}, 0);
    show();
    model->setGoalDone(goal("Done today"), true);
    model->setGoalDone(goal("Done before"), true);

    view->showSecondaryList(SecondaryGoalList::earlier);
    SecondaryGoalsSheet* sheet = view->secondarySheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 2U);
    EXPECT_EQ(sheet->accessibleDescription(), QStringLiteral("2 goals"));
    EXPECT_EQ(sheet->focusWidget(), sheet->rows()[0]->actionButton());
    for (SecondaryGoalRow* row : sheet->rows())
        for (QLabel* label : row->findChildren<QLabel*>()) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(element, nullptr);
            EXPECT_FALSE(element->relations(QAccessible::Label).isEmpty()) << label->text().toStdString();
        }
    auto* notice = sheet->findChild<SpokenNotice*>();
    ASSERT_NE(notice, nullptr);
    testing::NoticeWords told(notice);

    QTest::mouseClick(sheet->rows()[1]->actionButton(), Qt::LeftButton); // Reopen
    EXPECT_EQ(told.take(), QStringList{QStringLiteral("Done before moved to today.")});
    EXPECT_EQ(sheet->accessibleDescription(), QStringLiteral("1 goal"));
    // A goal the store no longer has is not reopened, and stays listed: nothing is told.
    FocusGoal gone = sheet->rows()[0]->goal();
    gone.id = UUID{};
    sheet->rows()[0]->reopenRequested(gone);
    EXPECT_EQ(told.take(), QStringList{});

    sheet->rows()[0]->menuButton()->menu()->actions()[1]->trigger(); // Archive goal
    EXPECT_EQ(told.take(), QStringList{QStringLiteral("Done today archived.")});
    EXPECT_EQ(sheet->accessibleDescription(), QStringLiteral("No goals here."));
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    view->showSecondaryList(SecondaryGoalList::archived);
    SecondaryGoalsSheet* archived = view->secondarySheet();
    ASSERT_NE(archived, nullptr);
    ASSERT_EQ(archived->rows().size(), 1U);
    auto* archivedNotice = archived->findChild<SpokenNotice*>();
    ASSERT_NE(archivedNotice, nullptr);
    QSignalSpy restored(archivedNotice, &SpokenNotice::told);
    QTest::mouseClick(archived->rows()[0]->actionButton(), Qt::LeftButton); // Restore
    QApplication::processEvents();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored.front().front().toString(), QStringLiteral("Done today restored."));
    // With nothing listed, the sheet opens on "Done".
    QTest::keyClick(archived, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view->showSecondaryList(SecondaryGoalList::archived);
    ASSERT_NE(view->secondarySheet(), nullptr);
    EXPECT_EQ(view->secondarySheet()->focusWidget(), view->secondarySheet()->doneButton());
}

// The column headings end where the counts under them end, and a row's title block (a title alone, or a title
// over its project) sits on the row's centre line, in the wide and the narrow arrangement.
TEST_F(FocusViewTest, HeadingsLineUpWithTheCountsAndTitlesSitOnTheRowsCentre) {
    const UUID project = model->createProject(QStringLiteral("Work"), ProjectColor::mint).value_or(UUID{});
    ASSERT_TRUE(model->createGoal(QStringLiteral("With a project"), 2, project, false));
    ASSERT_TRUE(model->createGoal(QStringLiteral("Alone"), 1, std::nullopt, false));
    ASSERT_TRUE(model->createGoal(QStringLiteral("Open ended"), std::nullopt, std::nullopt, false));
    for (const QSize size : {QSize(1000, 700), QSize(700, 1100)}) {
        SCOPED_TRACE(size.width());
        show(size);
        QApplication::processEvents();
        const auto rightEdge = [this](const QWidget* w) {
            return w->mapTo(&column(), w->contentsRect().topRight()).x();
        };
        std::vector<QLabel*> headings;
        for (QLabel* label : column().findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Sessions") ||
                label->text() == QStringLiteral("Completed / estimated"))
                headings.push_back(label);
        ASSERT_EQ(headings.size(), 2U);
        ASSERT_EQ(column().currentRows().size(), 3U);
        for (GoalRow* r : column().currentRows()) {
            SCOPED_TRACE(r->goal().title);
            for (QLabel* heading : headings)
                EXPECT_EQ(rightEdge(heading), rightEdge(r->countLabel())) << heading->text().toStdString();
            // What is drawn: the title's lines from its top, then the project and planned day as laid out.
            QRect shown;
            for (QWidget* part : r->titleButton()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!part->isVisibleTo(r))
                    continue;
                QSize drawn = part->size();
                if (auto* text = qobject_cast<TwoLineText*>(part))
                    drawn.setHeight(text->heightForWidth(text->width()));
                shown |= QRect(part->mapTo(r, QPoint(0, 0)), drawn);
            }
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_NEAR(shown.center().y(), r->rect().center().y(), 1);
            EXPECT_NEAR(shown.center().y(),
                        QRect(r->checkbox()->mapTo(r, QPoint(0, 0)), r->checkbox()->size()).center().y(), 1);
        }
    }
}

// A row's title block, reached with Tab, shows a ring that stands out from the row in both schemes: what
// focus adds to the picture reaches 3:1 against the row's fill, and leaves the title's letters alone.
TEST_F(FocusViewTest, TheFocusedTitleBlockShowsARing) {
    plan({"Alpha", "Beta"});
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        QApplication::setPalette(Theme::palette(scheme));
        show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        GoalRow* beta = row("Beta");
        QWidget* block = beta->titleButton();
        // The block and the spacing around it, where its ring may go.
        const QRect box = QRect(block->mapTo(beta, QPoint(0, 0)), block->size()).adjusted(-8, -6, 8, 6);
        // The keyboard is in use, as Tab leaves it.
        QTest::keyClick(view.get(), Qt::Key_F13);
        block->clearFocus();
        // The row as its window shows it, the ring drawn over the window's content.
        const auto picture = [beta] {
            QWidget* window = beta->window();
            return window->grab(QRect(beta->mapTo(window, QPoint(0, 0)), beta->size())).toImage();
        };
        const QImage unfocused = picture();
        block->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(block->hasFocus());
        const QImage focused = picture();
        const QColor fill = dominantColor(unfocused, box);
        double ring = 0;
        int lettersChanged = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                    if (unfocused.pixelColor(x, y) != fill)
                        ++lettersChanged;
                    else
                        ring = std::max(ring, contrastRatio(focused.pixelColor(x, y), fill));
                }
        EXPECT_GE(ring, 3);
        EXPECT_EQ(lettersChanged, 0);
    }
}

TEST_F(FocusViewTest, EditGoalFromARowOpensTheEditor) {
    plan({"Alpha"});
    show();
    const std::unique_ptr<QMenu> menu = row("Alpha")->makeContextMenu();
    menu->actions()[1]->trigger(); // Edit goal
    ASSERT_NE(view->goalEditor(), nullptr);
    EXPECT_TRUE(view->goalEditor()->isVisible());
    EXPECT_EQ(view->goalEditor()->titleField()->text(), QStringLiteral("Alpha"));
}

TEST_F(FocusViewTest, AResizeAcrossTheSwitchKeepsTheTimerPaneAndItsOpenChooser) {
    plan({"Alpha"});
    show(QSize(1000, 700));
    EXPECT_TRUE(view->layoutInUse().wide);
    EXPECT_EQ(view->layoutInUse().cardMinHeight, 510);
    FocusPageTimer* pane = view->timerPane();
    EXPECT_EQ(pane->parentWidget()->width(), 340);
    pane->composer().begin(ComposerEditor::goal);
    pane->composer().setQuery(QStringLiteral("Half-typed goal"));

    view->resize(700, 700);
    QApplication::processEvents();
    EXPECT_FALSE(view->layoutInUse().wide);
    EXPECT_EQ(view->timerPane(), pane);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->composer().editor(), ComposerEditor::goal);
    EXPECT_EQ(pane->composer().query(), QStringLiteral("Half-typed goal"));
    EXPECT_EQ(pane->parentWidget()->width(), 340);
    const int cardLeft = pane->parentWidget()->mapTo(view.get(), QPoint(0, 0)).x();
    EXPECT_NEAR(cardLeft, view->scrollArea()->viewport()->width() - cardLeft - 340, 1);

    view->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_TRUE(view->layoutInUse().wide);
    EXPECT_EQ(pane->composer().query(), QStringLiteral("Half-typed goal"));
    EXPECT_EQ(pane->parentWidget()->width(), 340);

    // Wider than the column's 1120 plus padding: the column keeps its width, centred in what the area shows.
    view->resize(1600, 700);
    QApplication::processEvents();
    QWidget* card = pane->parentWidget()->parentWidget();
    const int left = card->mapTo(view.get(), QPoint(0, 0)).x();
    const int shown = view->scrollArea()->viewport()->width();
    EXPECT_EQ(card->width(), 1120);
    EXPECT_NEAR(left, shown - left - card->width(), 1);
    EXPECT_EQ(pane->composer().query(), QStringLiteral("Half-typed goal"));

    // Leaving the page is what closes the draft.
    view->hide();
    EXPECT_FALSE(pane->composer().editor().has_value());
}

// The page as the main window opens maximized where the screen is low for it (in units): the timer's ring
// gives way as in the tray panel, down to its least, so that "Start focus" shows whole before any scrolling;
// where the page has room, the ring keeps its 180. A run's buttons show whole the same way.
TEST_F(FocusViewTest, OnALowPageTheRingGivesWaySoThatStartFocusShowsWhole) {
    plan({"Alpha", "Beta", "Gamma", "Delta"});
    struct Case {
        const char* name;
        QSize page;
        bool smaller; // the ring below its full size
    };
    for (const Case& c :
         {Case{"1280x800 at 150 %, maximized", QSize(664, 496), true},
          Case{"1920x1080 at 200 %, maximized", QSize(771, 512), true},
          Case{"wide but low", QSize(900, 480), true}, Case{"room to spare", QSize(1000, 700), false},
          Case{"narrow with room", QSize(700, 720), false}}) {
        SCOPED_TRACE(c.name);
        show(c.page);
        // The layouts settle over a few turns of the event loop, a level a turn.
        for (int turn = 0; turn < 12; ++turn)
            QApplication::processEvents();
        FocusTimerControls* controls = view->timerPane()->controls();
        QWidget* start = controls->readyView()->startButton();
        QWidget* viewport = view->scrollArea()->viewport();
        const QRect shown(start->mapTo(viewport, QPoint(0, 0)), start->size());
        EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(viewport->rect().contains(shown)) << "\"Start focus\" runs to " << shown.bottom();
        if (c.smaller) {
            EXPECT_LT(controls->ringSize(), kFullRingSize);
            EXPECT_GE(controls->ringSize(), kLeastRingSize);
        } else {
            EXPECT_EQ(controls->ringSize(), kFullRingSize);
        }
    }
}

TEST_F(FocusViewTest, TheDateAndTheListsMoveOnAtMidnight) {
    plan({"Alpha"});
    show();
    EXPECT_EQ(view->dateLabel()->text(), QStringLiteral("Wednesday, September 2"));
    advance(14 * 3600 - 2); // the tick brings 23:59:59
    tick();
    EXPECT_EQ(titles(column().currentRows()), std::vector<std::string>{"Alpha"});
    tick();
    EXPECT_EQ(view->dateLabel()->text(), QStringLiteral("Thursday, September 3"));
    EXPECT_TRUE(column().currentRows().empty());
    EXPECT_TRUE(column().emptyState()->isVisibleTo(view.get()));
    ASSERT_EQ(titles(column().earlierGroup()->rows()->rows()), std::vector<std::string>{"Alpha"});
}

TEST_F(FocusViewTest, ATitleSelectsItsGoalAndStartStartsIt) {
    plan({"Alpha", "Beta"});
    show();
    GoalRow* beta = row("Beta");
    EXPECT_EQ(beta->titleButton()->accessibleName(), QStringLiteral("Select Beta"));
    QTest::mouseClick(beta->titleButton(), Qt::LeftButton);
    ASSERT_TRUE(model->selectedGoal().has_value());
    EXPECT_EQ(model->selectedGoal()->title, "Beta");
    EXPECT_TRUE(beta->presentation().selected);
    EXPECT_FALSE(row("Alpha")->presentation().selected);

    GoalRow* alpha = row("Alpha");
    EXPECT_EQ(alpha->startButton()->accessibleName(), QStringLiteral("Start focus on Alpha"));
    QTest::mouseClick(alpha->startButton(), Qt::LeftButton);
    ASSERT_TRUE(model->timerStatus().isRunning());
    EXPECT_EQ(model->activeGoal()->title, "Alpha");
    EXPECT_TRUE(alpha->presentation().selected);
    EXPECT_FALSE(beta->presentation().selected);
}

// A row's "Start" pressed from the keyboard, or "Start" from its menu with the focus on its title, hands the
// focus to the timer pane's "Stop", where Space stops what Space started, and never to a text on the way; Tab
// and Shift+Tab go on from there as the page reads: back to "Mark done", the running ring and, beside the
// timer, the goals; on out of the pane past the page, or into the goals where the timer stands above them.
// The focus was left on the row's "Focusing", from which Tab skipped the timer's buttons.
TEST_F(FocusViewTest, ARowsStartPutsTheFocusOnStopFromWhichTabReadsOn) {
    struct Case final {
        const char* name;
        int width;
        const char* goal;
        bool fromMenu; // else Space on the row's "Start"
    };
    const Case cases[] = {
        {"Start, wide", 1000, "Beta", false},
        {"menu Start from the title, wide", 1000, "Beta", true},
        {"Start of an earlier goal, wide", 1000, "Yesterday's goal", false},
        {"Start, narrow", 600, "Beta", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (model->timerStatus().isRunning())
            model->stop();
        {
            const auto store = openStore();
            for (const FocusGoal& g : store->goals(false))
                store->archiveGoal(g.id, time.current);
        }
        makeModel();
        plan({"Yesterday's goal"}, -1);
        plan({"Alpha", "Beta"});
        // A control before the page and one after it, as the window's sidebar and others are.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* previous = new QPushButton(QStringLiteral("Before"));
        layout->addWidget(previous);
        view = std::make_unique<FocusView>(*model, QLocale(QLocale::English, QLocale::UnitedStates));
        layout->addWidget(view.get(), 1);
        auto* next = new QPushButton(QStringLiteral("After"));
        layout->addWidget(next);
        // The window deletes the page.
        const auto owned = qScopeGuard([this] { static_cast<void>(view.release()); });
        window.resize(c.width, 900);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(view->layoutInUse().wide, c.width >= 780);
        GoalRow* started = row(c.goal);
        ASSERT_NE(started, nullptr);
        QWidget* from = c.fromMenu ? started->titleButton() : started->startButton();
        from->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), from);

        std::vector<QWidget*> focused;
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                            [&focused](QWidget*, QWidget* now) { focused.push_back(now); });
        if (c.fromMenu) {
            const std::unique_ptr<QMenu> menu = started->makeContextMenu();
            menu->actions().front()->trigger();
        } else {
            QTest::keyClick(from, Qt::Key_Space);
        }
        QApplication::processEvents();
        QObject::disconnect(watch);
        ASSERT_TRUE(model->timerStatus().isRunning());
        ASSERT_EQ(model->activeGoal()->title, c.goal);

        QWidget* timer = view->timerPane();
        const auto name = [](QWidget* w) {
            return w ? w->accessibleName().toStdString() : std::string("nothing");
        };
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_TRUE(timer->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(name(QApplication::focusWidget()), "Stop");
        for (QWidget* w : focused)
            EXPECT_FALSE(qobject_cast<QLabel*>(w)) << "the text " << name(w) << " took the focus";
        QWidget* stop = QApplication::focusWidget();

        QTest::keyClick(stop, Qt::Key_Backtab);
        EXPECT_EQ(name(QApplication::focusWidget()), "Mark done");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(name(QApplication::focusWidget()), "Focus time remaining");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget* before = QApplication::focusWidget();
        if (view->layoutInUse().wide)
            EXPECT_TRUE(before && column().isAncestorOf(before)) << name(before);
        else
            EXPECT_EQ(before, previous) << name(before);

        stop->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stop, Qt::Key_Tab);
        QWidget* after = QApplication::focusWidget();
        if (view->layoutInUse().wide)
            EXPECT_EQ(after, next) << name(after);
        else
            EXPECT_TRUE(after && column().isAncestorOf(after)) << name(after);
    }
}

// With the keyboard in another window of the app (the tray's panel, a popup over the main window, which stays
// Qt's active window), a run started there leaves the keyboard where it is: the page's focus on a row's
// "Start" is let go, not moved where a screen reader would hear it. The empty place of the row's "Start"
// took the keyboard from the panel.
TEST_F(FocusViewTest, ARunStartedWhileAnotherWindowHoldsTheKeyboardLeavesItThere) {
    plan({"Alpha"});
    show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    row("Alpha")->startButton()->setFocus(Qt::TabFocusReason);
    QWidget panel(nullptr, Qt::Popup);
    auto* button = new QPushButton(QStringLiteral("Start focus"), &panel);
    panel.show();
    button->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button);

    model->startFocus();
    QApplication::processEvents();
    ASSERT_TRUE(model->timerStatus().isRunning());
    EXPECT_EQ(QApplication::focusWidget(), button) << "the page took the keyboard's focus";
    EXPECT_TRUE(!view->focusWidget() || view->focusWidget()->isVisible())
        << "the page's focus stays on a control gone";
    panel.close();
}

// While an update is being installed only the title blocks refuse: Start stays, and the lock refuses the run.
TEST_F(FocusViewTest, AnUpdateInstallDisablesOnlyTheTitles) {
    const auto script = std::make_shared<ScriptedUpdateEngine::Script>();
    bundle.feedAddress = QStringLiteral("https://updates.tarnwick.dev/feed.xml");
    bundle.publicKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
    AppServices appServices = services();
    appServices.updates = std::make_unique<UpdateService>(bundle, ScriptedUpdateEngine::factory(script),
                                                          [this] { return time.now(); });
    model.reset();
    model = std::make_unique<AppModel>(std::move(appServices));
    plan({"Alpha"});
    show();
    GoalRow* alpha = row("Alpha");
    ASSERT_TRUE(alpha->titleButton()->isEnabled());

    model->updates().install();
    ASSERT_TRUE(model->updates().holdsGate());
    EXPECT_FALSE(alpha->titleButton()->isEnabled());
    EXPECT_TRUE(alpha->checkbox()->isEnabled());
    EXPECT_TRUE(alpha->startButton()->isVisibleTo(view.get()));
    EXPECT_TRUE(alpha->startButton()->isEnabled());

    script->delegate->didFinishUpdateCycle(UpdateError{UpdateError::failed, QStringLiteral("offline")});
    EXPECT_FALSE(model->updates().holdsGate());
    EXPECT_TRUE(alpha->titleButton()->isEnabled());
}

// A refused estimate stays readable: letters typed into the narrow field show whole, not scrolled past the
// first one.
TEST_F(FocusViewTest, TypedLettersShowWholeInTheEstimateField) {
    show();
    QLineEdit* estimate = column().estimateField();
    estimate->clear();
    QTest::keyClicks(estimate, QStringLiteral("abc"));
    column().titleField()->setFocus();
    // The row lays itself out again around a field that changed its width.
    QWidget* box = estimate->parentWidget();
    auto* stepper = box->findChild<GoalEstimateStepper*>();
    ASSERT_TRUE(stepper);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stepper->geometry().intersects(estimate->geometry()); }, 1000));

    const QImage image = box->grab().toImage();
    const QRect field(estimate->pos(), estimate->size());
    const auto [first, last] = inkColumns(image, field, Theme::color(IceSilver::surface, box));
    EXPECT_GT(first, field.left()) << "the first letter reaches the field's edge";
    EXPECT_LT(last, field.right());
    EXPECT_GE(last - first + 1, estimate->fontMetrics().horizontalAdvance(QStringLiteral("abc")) - 2);
}

} // namespace
} // namespace drevan::testing
