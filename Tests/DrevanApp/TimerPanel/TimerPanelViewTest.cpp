#include "DrevanApp/Editors/GoalEstimateStepper.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/TimerPanel/FocusPageTimer.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/MinutesField.h"
#include "DrevanApp/TimerPanel/OptionChooser.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Support/AccessibleAction.h"
#include "Support/AppTestEnvironment.h"
#include "Support/Pixels.h"
#include "Support/SentAccessibleEvents.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace drevan;
using Editor = ComposerEditor;

namespace {

// The panel as a window of its own over a real store in a temporary HOME, with the planning fixture: goals
// "Read paper", "Refactor parser", "Review PR", "Write report", "Plan week"; projects "Research" (mint) and
// "Book". Keys and clicks go to the window, as the window system delivers them, so the panel's monitors see
// them first.
class TimerPanelViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = &env.makeModel();
        const auto research = model->createProject(QStringLiteral("Research"), ProjectColor::mint);
        model->createProject(QStringLiteral("Book"), ProjectColor::blue);
        for (const char* title :
             {"Read paper", "Refactor parser", "Review PR", "Write report", "Plan week"}) {
            model->createGoal(QString::fromLatin1(title), std::nullopt,
                              std::string(title) == "Read paper" ? research : std::nullopt, false);
            env.time.advance(1); // goals list in the order they were made
        }
        panel = std::make_unique<TimerPopoverView>(*model, env.windows);
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        QApplication::processEvents();
    }

    void TearDown() override { panel.reset(); }

    PopoverComposer& composer() const { return panel->composer(); }
    PopoverReadyView* ready() const { return panel->controls()->readyView(); }
    QWindow* window() const { return panel->windowHandle(); }

    // The timer a case drives, the tray panel's or, `onPage`, the Focus page's `page`: the widget that holds
    // it, its ready view, its drafts and the window keys go to.
    struct Pane final {
        QWidget* widget;
        PopoverReadyView* view;
        PopoverComposer& drafts;
        QWindow* window;
    };
    Pane paneOf(FocusPageTimer& page, bool onPage) const {
        QWidget* const widget = onPage ? static_cast<QWidget*>(&page) : panel.get();
        return {widget, onPage ? page.controls()->readyView() : ready(),
                onPage ? page.composer() : composer(), widget->windowHandle()};
    }

    template <class W = QWidget> W* named(const QString& name) const {
        for (W* widget : panel->findChildren<W*>()) {
            if (widget->accessibleName() == name && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window(), Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    void type(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    void click(QWidget* target, QPoint at = {-1, -1}) {
        ASSERT_TRUE(target);
        const QPoint local = at.x() < 0 ? target->rect().center() : at;
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, target->mapTo(panel.get(), local));
        QApplication::processEvents();
    }
    void clickAt(QPoint inPanel) {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inPanel);
        QApplication::processEvents();
    }
    // Runs the deferred focus and measurement steps.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }

    std::optional<FocusGoal> goal(const char* title) const {
        for (const auto& g : model->goals()) {
            if (g.title == title) {
                return g;
            }
        }
        return std::nullopt;
    }

    drevan::testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    std::unique_ptr<TimerPopoverView> panel;
};

} // namespace

TEST_F(TimerPanelViewTest, RingOpensTheMinutesFieldAndReturnSavesOnce) {
    auto* ring = named<QAbstractButton>(QStringLiteral("Edit focus duration, 25:00"));
    click(ring);
    settle();
    auto* field = ready()->minutesField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("25"));
    QSignalSpy saved(model, &AppModel::settingsChanged);
    type(QStringLiteral("45"));
    key(Qt::Key_Return);
    EXPECT_EQ(model->settings().focusDurationSeconds, 2700);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(composer().editor());
    settle();
    EXPECT_TRUE(named(QStringLiteral("Edit focus duration, 45:00")));
}

TEST_F(TimerPanelViewTest, OutOfRangeMinutesKeepTheFieldAndEscapeSavesNothing) {
    click(ready()->ringButton());
    settle();
    type(QStringLiteral("1441"));
    key(Qt::Key_Return);
    EXPECT_EQ(composer().editor(), Editor::duration);
    EXPECT_TRUE(ready()->minutesField()->hasFocus());
    EXPECT_TRUE(named(QStringLiteral("Error: Enter 1–1,440 minutes.")));
    EXPECT_FALSE(ready()->startButton()->isEnabled());
    key(Qt::Key_Escape);
    EXPECT_FALSE(composer().editor());
    EXPECT_EQ(model->settings().focusDurationSeconds, 1500);
    EXPECT_TRUE(panel->isVisible());
}

// Each editor, opened by a screen reader's Press and closed by Escape, a pick or Return, gives the keyboard
// focus back to the control that opened it, in the tray panel and on the Focus page: the user goes on from
// where they were, and keys reach what is on screen, never a hidden field.
TEST_F(TimerPanelViewTest, AClosedEditorGivesTheFocusBackToItsOpener) {
    FocusPageTimer page(*model);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // How the editor is left once open: typed text, then keys; `tabIntoChooser` first highlights the
    // drop-down's last row, which creates the goal typed, and Tabs into its estimate field; `clickChoice`
    // clicks that row of the drop-down instead of the keys.
    struct Case {
        const char* name;
        bool onPage;
        std::function<QWidget*(PopoverReadyView*)> opener;
        const char* typed;
        std::vector<Qt::Key> keys;
        int clickChoice = -1;
        bool tabIntoChooser = false;
        bool goalSelected = false;
    };
    const auto ring = [](PopoverReadyView* view) -> QWidget* { return view->ringButton(); };
    const auto goalValue = [](PopoverReadyView* view) -> QWidget* { return view->goalRow()->valueButton(); };
    const auto projectValue = [](PopoverReadyView* view) -> QWidget* {
        return view->projectRow()->valueButton();
    };
    const auto goalPencil = [](PopoverReadyView* view) -> QWidget* {
        return view->goalRow()->pencilButton();
    };
    const auto projectPencil = [](PopoverReadyView* view) -> QWidget* {
        return view->projectRow()->pencilButton();
    };
    const std::vector<Case> cases{
        {"panel, refused minutes, Escape", false, ring, "1441", {Qt::Key_Return, Qt::Key_Escape}},
        {"panel, minutes, Escape", false, ring, "40", {Qt::Key_Escape}},
        {"panel, minutes saved by Return", false, ring, "45", {Qt::Key_Return}},
        {"panel, goal chooser, Escape", false, goalValue, "Re", {Qt::Key_Escape}},
        {"panel, goal picked by Return", false, goalValue, "Review", {Qt::Key_Return}},
        {"panel, goal picked by a click", false, goalValue, "Plan", {}, 0},
        {"panel, goal made by Return in the estimate", false, goalValue, "Re", {Qt::Key_Return}, -1, true},
        {"panel, project chooser, Escape", false, projectValue, "Bo", {Qt::Key_Escape}},
        {"panel, project picked by Return", false, projectValue, "Bo", {Qt::Key_Return}},
        {"panel, project picked by a click", false, projectValue, "Res", {}, 0},
        {"panel, goal edit, Escape", false, goalPencil, "x", {Qt::Key_Escape}, -1, false, true},
        {"panel, project edit, Escape", false, projectPencil, "x", {Qt::Key_Escape}, -1, false, true},
        {"panel, project edit saved by Return", false, projectPencil, "s", {Qt::Key_Return}, -1, false, true},
        {"panel, goal edit saved by Return", false, goalPencil, " now", {Qt::Key_Return}, -1, false, true},
        {"Focus page, refused minutes, Escape", true, ring, "1441", {Qt::Key_Return, Qt::Key_Escape}},
        {"Focus page, minutes saved by Return", true, ring, "30", {Qt::Key_Return}},
        {"Focus page, goal chooser, Escape", true, goalValue, "Re", {Qt::Key_Escape}},
        {"Focus page, goal picked by Return", true, goalValue, "Write", {Qt::Key_Return}},
        {"Focus page, project picked by Return", true, projectValue, "Bo", {Qt::Key_Return}},
    };
    // Its title may change on the way: it is selected by its id.
    const auto readPaper = goal("Read paper");
    ASSERT_TRUE(readPaper);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [pane, view, drafts, window] = paneOf(page, c.onPage);
        if (c.goalSelected) {
            model->selectGoal(*readPaper);
        }
        settle();
        pane->activateWindow();
        QWidget* opener = c.opener(view);
        ASSERT_TRUE(opener->isVisible());
        ASSERT_TRUE(drevan::testing::accessibleAction(opener, QStringLiteral("Press")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return drafts.editor().has_value(); }));
        settle();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        settle();
        if (c.tabIntoChooser) {
            ASSERT_TRUE(view->chooser());
            for (std::size_t i = 1; i < drafts.options().size(); ++i) {
                QTest::keyClick(window, Qt::Key_Down);
            }
            ASSERT_TRUE(drafts.creatingGoal());
            settle();
            for (int i = 0; i < 6 && !view->chooser()->isAncestorOf(QApplication::focusWidget()); ++i) {
                QTest::keyClick(window, Qt::Key_Tab);
            }
            ASSERT_TRUE(view->chooser()->isAncestorOf(QApplication::focusWidget()));
        }
        for (const Qt::Key key : c.keys) {
            QTest::keyClick(window, key);
        }
        if (c.clickChoice >= 0) {
            ASSERT_TRUE(view->chooser());
            QListView* list = view->chooser()->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(view->chooser()->model()->index(c.clickChoice)).center());
        }
        settle();
        EXPECT_FALSE(drafts.editor());
        EXPECT_EQ(QApplication::focusWidget(), opener);
        EXPECT_TRUE(opener->isVisible());
        // A digit now goes to no hidden field.
        const QString minutes = view->minutesField()->text();
        QTest::keyClick(window, Qt::Key_7);
        EXPECT_EQ(view->minutesField()->text(), minutes);
        EXPECT_FALSE(drafts.editor());
    }
    EXPECT_EQ(model->settings().focusDurationSeconds, 1800);
}

// The project chooser opened over the goal chooser parks the goal draft: each chooser's field takes the
// focus as it shows, the goal's again when the project is picked, and the goal row once the goal chooser
// closes in its turn.
TEST_F(TimerPanelViewTest, AChooserOpenedOverAnotherHandsTheFocusBackThroughIt) {
    ASSERT_TRUE(
        drevan::testing::accessibleAction(ready()->goalRow()->valueButton(), QStringLiteral("Press")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer().editor() == Editor::goal; }));
    settle();
    type(QStringLiteral("Re"));
    for (int i = 0; i < 4 && QApplication::focusWidget() != ready()->projectRow()->valueButton(); ++i) {
        key(Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), ready()->projectRow()->valueButton());
    key(Qt::Key_Space);
    settle();
    ASSERT_EQ(composer().editor(), Editor::project);
    ASSERT_TRUE(composer().suspendedGoal());
    EXPECT_EQ(QApplication::focusWidget(), ready()->projectRow()->field());
    type(QStringLiteral("Bo"));
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(composer().editor(), Editor::goal);
    EXPECT_EQ(composer().query(), QStringLiteral("Re"));
    EXPECT_EQ(QApplication::focusWidget(), ready()->goalRow()->field());
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(composer().editor());
    EXPECT_EQ(QApplication::focusWidget(), ready()->goalRow()->valueButton());
}

// "Start focus" pressed while an editor is open starts the run: the focus goes with the run to "Stop",
// not back to the editor's opener, which the run hides.
TEST_F(TimerPanelViewTest, StartFocusFromAnOpenEditorPutsTheFocusOnStop) {
    ASSERT_TRUE(drevan::testing::accessibleAction(ready()->ringButton(), QStringLiteral("Press")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer().editor() == Editor::duration; }));
    settle();
    type(QStringLiteral("45"));
    click(ready()->startButton());
    settle();
    ASSERT_TRUE(model->timerStatus().isRunning());
    EXPECT_EQ(model->settings().focusDurationSeconds, 2700);
    EXPECT_EQ(QApplication::focusWidget(), named(QStringLiteral("Stop")));
}

// A screen reader sets a field's whole text without typing: the draft takes it as typed.
TEST_F(TimerPanelViewTest, TextSetByAScreenReaderReachesTheDraft) {
    ASSERT_TRUE(drevan::testing::accessibleAction(ready()->ringButton(), QStringLiteral("Press")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer().editor() == Editor::duration; }));
    settle();
    ASSERT_TRUE(drevan::testing::accessibleSetText(ready()->minutesField(), QStringLiteral("45")));
    key(Qt::Key_Return);
    EXPECT_EQ(model->settings().focusDurationSeconds, 2700);

    click(named(QStringLiteral("Goal, optional")));
    settle();
    ASSERT_TRUE(drevan::testing::accessibleSetText(ready()->goalRow()->field(), QStringLiteral("Rev")));
    EXPECT_EQ(composer().query(), QStringLiteral("Rev"));
    key(Qt::Key_Return);
    EXPECT_EQ(model->selectedGoal().value_or(FocusGoal{}).title, "Review PR");
}

// A hidden minutes field that still holds the focus passes every key on.
TEST_F(TimerPanelViewTest, AHiddenMinutesFieldTakesNoKey) {
    MinutesField field;
    QSignalSpy cancelled(&field, &MinutesField::cancelRequested);
    QSignalSpy committed(&field, &MinutesField::commitRequested);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_5}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_5 ? QStringLiteral("5") : QString());
        QApplication::sendEvent(&field, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
    }
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(committed.count(), 0);
    EXPECT_TRUE(field.text().isEmpty());
}

TEST_F(TimerPanelViewTest, TypingAndArrowsPickAGoal) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    ASSERT_EQ(composer().editor(), Editor::goal);
    EXPECT_TRUE(ready()->goalRow()->field()->hasFocus());
    type(QStringLiteral("re"));
    key(Qt::Key_Down);
    EXPECT_EQ(composer().highlighted(), 1);
    EXPECT_EQ(ready()->goalRow()->field()->text(), QStringLiteral("re")); // the caret key was consumed
    key(Qt::Key_Return);
    ASSERT_TRUE(model->selectedGoal());
    EXPECT_EQ(model->selectedGoal()->title, "Refactor parser");
    settle();
    EXPECT_TRUE(named(QStringLiteral("Goal, Refactor parser")));
}

// Tab and Shift+Tab move within an open chooser (its field, then its row's button) with its list shown; out
// of it, the list goes, so the control the focus goes on to is not under it, and the chooser stays open
// behind its field. Tab back into the field shows the list again.
TEST_F(TimerPanelViewTest, TabOutOfAnOpenChooserTakesItsListAway) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* lands;
        int back;
    };
    const Case cases[] = {
        {"Tab", {Qt::Key_Tab, Qt::Key_Tab}, "Project, optional", Qt::Key_Backtab},
        {"Shift+Tab", {Qt::Key_Backtab}, "Edit focus duration, 25:00", Qt::Key_Tab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(named(QStringLiteral("Goal, optional")));
        settle();
        type(QStringLiteral("re"));
        settle();
        ASSERT_EQ(composer().editor(), Editor::goal);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // Every key but the last keeps the focus in the chooser, and its list shown.
            EXPECT_TRUE(ready()->chooser()) << "before key " << i + 1;
            key(c.keys[i]);
        }
        settle();
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QString::fromUtf8(c.lands));
        EXPECT_FALSE(ready()->chooser());
        EXPECT_EQ(composer().editor(), Editor::goal);
        EXPECT_EQ(composer().query(), QStringLiteral("re"));
        // Back into the chooser: its list shows again. (From the Project row Shift+Tab reaches the row's
        // button first, then the field.)
        for (int i = 0; i < 2 && !ready()->chooser(); ++i) {
            key(c.back);
            settle();
        }
        EXPECT_TRUE(ready()->chooser());
        key(Qt::Key_Escape);
        settle();
        ASSERT_FALSE(composer().editor());
    }
}

// To a screen reader the open chooser is a list of its rows, each a list item named by its text, the
// highlighted one selected and current; Down and Up carry both along while the keyboard stays in the field.
// The drop-down around the list is a plain panel, not a frame a screen reader takes for another window.
TEST_F(TimerPanelViewTest, TheChoosersRowsAreListItemsTheHighlightedOneChosen) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    ASSERT_EQ(composer().editor(), Editor::goal);
    ASSERT_TRUE(ready()->chooser());
    QWidget* field = QApplication::focusWidget();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ready()->chooser()->list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Goals"));
    EXPECT_NE(QAccessible::queryAccessibleInterface(ready()->chooser())->role(), QAccessible::Border);
    const auto& options = composer().options();
    ASSERT_EQ(list->childCount(), int(options.size()));
    const auto chosen = [&] {
        QStringList rows;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->state().selected)
                rows << list->child(i)->text(QAccessible::Name);
        return rows;
    };
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        EXPECT_EQ(list->child(i)->role(), QAccessible::ListItem);
        names << list->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("None"), QStringLiteral("Read paper"),
                                  QStringLiteral("Refactor parser"), QStringLiteral("Review PR"),
                                  QStringLiteral("Write report"), QStringLiteral("Plan week")}));
    EXPECT_EQ(chosen(), QStringList{names.at(composer().highlighted())});
    const std::pair<int, int> moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
    for (const auto& [press, row] : moves) {
        key(press);
        settle();
        ASSERT_EQ(composer().highlighted(), row);
        EXPECT_EQ(chosen(), QStringList{names.at(row)});
        EXPECT_EQ(ready()->chooser()->list()->currentIndex().row(), row);
        EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard stays in the field";
    }
}

// A screen reader knows each option of the open chooser by an item of its own, named by the row's words,
// which lives on while letters typed take its row away or bring it back: the item it has as its focus never
// dies under it. New words are a new item ("Create “Wr”" after "Create “W”"); the chooser opened anew lets go
// of the items of rows typed past.
TEST_F(TimerPanelViewTest, TheChoosersItemsOutliveTheRowsTypedPast) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ready()->chooser()->list());
    ASSERT_NE(list, nullptr);
    const auto item = [&](int row) {
        QAccessibleInterface* child = list->child(row);
        return child ? QAccessible::uniqueId(child) : QAccessible::Id(0);
    };
    const auto names = [&] {
        QStringList rows;
        for (int i = 0; i < list->childCount(); ++i)
            rows << list->child(i)->text(QAccessible::Name);
        return rows;
    };
    const auto alive = [](QAccessible::Id id) {
        QAccessibleInterface* element = QAccessible::accessibleInterface(id);
        return element && element->isValid();
    };
    const QAccessible::Id none = item(0);
    const QAccessible::Id report = item(4);
    ASSERT_EQ(list->child(4)->text(QAccessible::Name), QStringLiteral("Write report"));

    type(QStringLiteral("W"));
    settle();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Review PR"), QStringLiteral("Write report"),
                                    QStringLiteral("Plan week"), QStringLiteral("Create \u201cW\u201d")}));
    EXPECT_EQ(item(1), report) << "an option keeps its item as its row moves";
    EXPECT_TRUE(alive(none)) << "the item of a row typed past died";
    EXPECT_EQ(list->indexOfChild(QAccessible::accessibleInterface(none)), -1);
    const QAccessible::Id createW = item(3);

    type(QStringLiteral("r"));
    settle();
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Write report"), QStringLiteral("Create \u201cWr\u201d")}));
    EXPECT_EQ(item(0), report);
    EXPECT_NE(item(1), createW) << "new words are a new item";
    EXPECT_TRUE(alive(createW));
    const QAccessible::Id createWr = item(1);

    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    settle();
    EXPECT_EQ(item(0), none) << "the option typed back keeps its item";
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Goals"));

    // Opened anew on the other chooser: the items of the rows typed past go; the list says what it lists.
    key(Qt::Key_Escape);
    click(named(QStringLiteral("Project, optional")));
    settle();
    ASSERT_EQ(composer().editor(), Editor::project);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Projects"));
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("None"), QStringLiteral("Book"), QStringLiteral("Research")}));
    EXPECT_FALSE(alive(createW));
    EXPECT_FALSE(alive(createWr));
}

TEST_F(TimerPanelViewTest, ANewGoalTakesItsEstimateFromTheArrows) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    type(QStringLiteral("Draft intro"));
    settle();
    EXPECT_TRUE(named(QStringLiteral("Add goal")));
    EXPECT_FALSE(ready()->chooser()); // the lone create row draws no drop-down
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(composer().estimate(), QStringLiteral("3"));
    key(Qt::Key_Return);
    const auto created = goal("Draft intro");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->estimatedSessions, 3);
    EXPECT_EQ(model->selectedGoal()->id, created->id);
}

TEST_F(TimerPanelViewTest, EscapeBringsAParkedDraftBackThenCloses) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    type(QStringLiteral("Re"));
    composer().begin(Editor::project);
    settle();
    EXPECT_TRUE(
        ready()->projectRow()->field()->hasFocus()); // focus follows the field that replaced the other
    key(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(composer().editor(), Editor::project);
    key(Qt::Key_Escape);
    EXPECT_EQ(composer().editor(), Editor::goal);
    EXPECT_EQ(composer().query(), QStringLiteral("Re"));
    settle();
    EXPECT_TRUE(ready()->goalRow()->field()->hasFocus());
    key(Qt::Key_Escape);
    EXPECT_FALSE(composer().editor());
}

TEST_F(TimerPanelViewTest, AClickOutsideTheGoalEditorSavesIt) {
    model->selectGoal(goal("Plan week"));
    settle();
    click(named(QStringLiteral("Edit goal name and estimate")));
    settle();
    ASSERT_EQ(composer().editor(), Editor::editGoal);
    auto* field = ready()->goalRow()->field();
    EXPECT_TRUE(field->hasFocus());
    field->selectAll();
    type(QStringLiteral("Plan month"));
    click(field); // inside the row: still editing
    EXPECT_EQ(composer().editor(), Editor::editGoal);
    clickAt(QPoint(5, 5)); // the panel's corner
    EXPECT_FALSE(composer().editor());
    EXPECT_TRUE(goal("Plan month"));
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(TimerPanelViewTest, ChooserOutsideClickDiscardsButItsOwnFieldDoesNot) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    type(QStringLiteral("Draft"));
    settle();
    click(ready()->goalRow()->field());
    EXPECT_EQ(composer().editor(), Editor::goal);
    EXPECT_EQ(composer().query(), QStringLiteral("Draft"));
    clickAt(QPoint(5, 5));
    EXPECT_FALSE(composer().editor());
    EXPECT_FALSE(goal("Draft"));
}

TEST_F(TimerPanelViewTest, ClosingThePanelRunsTheClosingSteps) {
    click(ready()->ringButton());
    settle();
    type(QStringLiteral("45"));
    panel->panelClosed();
    EXPECT_EQ(model->settings().focusDurationSeconds, 2700);
    EXPECT_FALSE(composer().editor());

    composer().begin(Editor::project);
    composer().setQuery(QStringLiteral("Book"));
    panel->panelClosed();
    EXPECT_FALSE(composer().editor());
    EXPECT_FALSE(model->preferences().standaloneProjectID);
}

TEST_F(TimerPanelViewTest, ARunStartedElsewhereDropsTheDraft) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    type(QStringLiteral("Draft"));
    model->startFocus();
    EXPECT_FALSE(composer().editor());
    EXPECT_TRUE(composer().query().isEmpty());
}

TEST_F(TimerPanelViewTest, RunningFocusAndBreakShowTheirButtons) {
    model->selectGoal(goal("Read paper"));
    click(ready()->startButton());
    ASSERT_TRUE(model->timerStatus().isRunning());
    settle();
    EXPECT_TRUE(named(QStringLiteral("Mark done")));
    EXPECT_TRUE(named(QStringLiteral("Stop")));
    EXPECT_FALSE(named(QStringLiteral("Skip break")));
    env.advance(1500);
    model->refresh();
    settle();
    ASSERT_TRUE(model->timerStatus().isRunning());
    EXPECT_FALSE(named(QStringLiteral("Mark done")));
    EXPECT_TRUE(named(QStringLiteral("Stop")));
    EXPECT_TRUE(named(QStringLiteral("Skip break")));
    EXPECT_EQ(panel->controls()->breakNoteLabel()->text(),
              QStringLiteral("Next session starts after this break"));
}

// The count of layout requests and repaints of everything but the ring, across a minute of ticks.
TEST_F(TimerPanelViewTest, TicksRepaintTheRingOnly) {
    model->startFocus();
    settle();
    struct Counter final : QObject {
        int layouts = 0;
        int otherPaints = 0;
        QWidget* ring = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::LayoutRequest) {
                ++layouts;
            }
            if (event->type() == QEvent::Paint && watched != ring && watched->isWidgetType() &&
                !static_cast<QWidget*>(watched)->isAncestorOf(ring) && watched != ring) {
                ++otherPaints;
            }
            return false;
        }
    } counter;
    counter.ring = panel->controls()->runningRing();
    const QString before = panel->controls()->runningRing()->time();
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 60; ++i) {
        env.tick();
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&counter);
    EXPECT_NE(panel->controls()->runningRing()->time(), before);
    EXPECT_EQ(counter.layouts, 0);
    EXPECT_EQ(counter.otherPaints, 0);
}

TEST_F(TimerPanelViewTest, AlertOkClearsTheErrorForGood) {
    model->setLastError(QStringLiteral("Timer state changed (expected version 3, found 4)."));
    settle();
    ASSERT_TRUE(panel->alert()->isVisible());
    EXPECT_EQ(panel->alert()->message()->text(),
              QStringLiteral("Timer state changed (expected version 3, found 4)."));
    click(panel->alert()->okButton());
    EXPECT_FALSE(model->lastError());
    EXPECT_FALSE(panel->alert()->isVisible());
    model->setLastError(QStringLiteral("Again."));
    settle();
    key(Qt::Key_Return);
    EXPECT_FALSE(model->lastError());
}

// The alert is modal over the panel: it opens with the focus on "OK", Tab keeps to it rather than reaching
// the controls its shade covers, Escape there dismisses it, and the panel's controls take the focus again
// after.
TEST_F(TimerPanelViewTest, TheAlertKeepsTheKeyboardUntilDismissed) {
    QWidget* duration = named(QStringLiteral("Edit focus duration, 25:00"));
    ASSERT_TRUE(duration);
    model->setLastError(QStringLiteral("Timer state changed (expected version 3, found 4)."));
    settle();
    ASSERT_TRUE(panel->alert()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel->alert()->okButton());
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_TRUE(panel->alert()->isAncestorOf(QApplication::focusWidget()))
            << "Tab " << i + 1 << " reached " << QApplication::focusWidget()->accessibleName().toStdString();
    }
    key(Qt::Key_Escape);
    EXPECT_FALSE(model->lastError());
    EXPECT_FALSE(panel->alert()->isVisible());
    EXPECT_TRUE(duration->isEnabled());
    duration->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(duration->hasFocus());
}

TEST_F(TimerPanelViewTest, StreakButtonOpensInsightsAndAsksToClose) {
    QSignalSpy close(panel.get(), &TimerPopoverView::closeRequested);
    click(named(QStringLiteral("Open app")));
    EXPECT_EQ(env.windows.calls, QStringList{QStringLiteral("showMain(focus)")});
    EXPECT_EQ(close.count(), 1);
}

TEST_F(TimerPanelViewTest, TheChooserScrollsToTheHighlightOnlyWhenItMoves) {
    for (int i = 0; i < 12; ++i) {
        model->createGoal(QStringLiteral("Extra %1").arg(i), std::nullopt, std::nullopt, false);
        env.time.advance(1);
    }
    click(named(QStringLiteral("Goal, optional")));
    settle();
    OptionChooser* chooser = ready()->chooser();
    ASSERT_TRUE(chooser);
    QListView* list = chooser->list();
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    for (int i = 0; i < 15; ++i) {
        key(Qt::Key_Down);
    }
    EXPECT_EQ(composer().highlighted(), 15);
    const QRect shown = list->visualRect(chooser->model()->index(15));
    EXPECT_TRUE(list->viewport()->rect().contains(shown));
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    // A model change that keeps the highlight leaves the scrolling alone.
    const int scrolled = list->verticalScrollBar()->value();
    model->createProject(QStringLiteral("Elsewhere"), ProjectColor::rose);
    settle();
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
}

// The chooser's highlighted row stands out from the drop-down in both schemes.
TEST_F(TimerPanelViewTest, TheHighlightedChoiceStandsOutInBothSchemes) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    key(Qt::Key_Down);
    OptionChooser* chooser = ready()->chooser();
    ASSERT_TRUE(chooser);
    QListView* list = chooser->list();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        panel->setPalette(Theme::palette(scheme));
        QApplication::processEvents();
        const QImage image = list->viewport()->grab().toImage();
        const QRect row = list->visualRect(chooser->model()->index(composer().highlighted()));
        const QRect other = list->visualRect(chooser->model()->index(composer().highlighted() + 1));
        // The drop-down behind the rows: an unhighlighted row's fill.
        const QColor behind = drevan::testing::dominantColor(image, other);
        const QRect rim(row.left() + row.width() / 3, row.top(), row.width() / 3, 2);
        EXPECT_GE(drevan::testing::strongestContrast(image, rim, behind), 3)
            << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

// The panel's edge stands out by 3:1 or more, on all four sides and in both schemes, from a window behind it
// in the same scheme (its canvas) and from the panel's own background inside it: the background alone is
// within a shade of that window (1.07:1 in the dark scheme), and a popup gets no frame from the desktop.
TEST_F(TimerPanelViewTest, ThePanelsEdgeStandsOutFromAWindowBehindIt) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        panel->setPalette(Theme::palette(scheme));
        QApplication::processEvents();
        const QImage image = panel->grab().toImage();
        const QColor behind = Theme::color(IceSilver::canvas, scheme);
        const int w = image.width();
        const int h = image.height();
        struct Side {
            const char* name;
            QPoint edge;
            QPoint inside;
        };
        const Side sides[] = {{"top", {w / 2, 0}, {w / 2, 2}},
                              {"bottom", {w / 2, h - 1}, {w / 2, h - 3}},
                              {"left", {0, h / 2}, {2, h / 2}},
                              {"right", {w - 1, h / 2}, {w - 3, h / 2}},
                              {"top-leading corner", {0, 0}, {2, 2}}};
        for (const Side& side : sides) {
            SCOPED_TRACE(side.name);
            const QColor edge = image.pixelColor(side.edge);
            EXPECT_GE(contrastRatio(edge, behind), 3);
            EXPECT_GE(contrastRatio(edge, image.pixelColor(side.inside)), 3);
        }
    }
}

TEST_F(TimerPanelViewTest, LeavingTheAppCancelsOnlyAChooser) {
    click(named(QStringLiteral("Project, optional")));
    settle();
    ASSERT_EQ(composer().editor(), Editor::project);
    ready()->applicationDeactivated();
    EXPECT_FALSE(composer().editor());
    click(ready()->ringButton());
    settle();
    ready()->applicationDeactivated();
    EXPECT_EQ(composer().editor(), Editor::duration);
}

TEST_F(TimerPanelViewTest, TheStepperOffersOnlyPossibleSteps) {
    GoalEstimateStepper stepper;
    QStringList written;
    QObject::connect(&stepper, &GoalEstimateStepper::textStepped,
                     [&](const QString& text) { written << text; });
    struct Case {
        const char* text;
        bool up;
        bool down;
    };
    for (const Case& c : {Case{"", true, false}, Case{"1", true, false}, Case{"99", false, true},
                          Case{"abc", false, false}, Case{"0", false, false}}) {
        stepper.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(stepper.increment()->isEnabled(), c.up) << c.text;
        EXPECT_EQ(stepper.decrement()->isEnabled(), c.down) << c.text;
    }
    stepper.setText(QString());
    stepper.increment()->click();
    stepper.setText(QStringLiteral("99"));
    stepper.decrement()->click();
    EXPECT_EQ(written, (QStringList{QStringLiteral("1"), QStringLiteral("98")}));
}

TEST_F(TimerPanelViewTest, FocusPageTimerKeepsItsOwnDraftAndHousekeeping) {
    FocusPageTimer page(*model);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.composer().begin(Editor::duration);
    settle();
    EXPECT_FALSE(composer().editor()); // the tray panel's draft is another
    QTest::keyClick(page.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(page.composer().editor());
    page.composer().begin(Editor::duration);
    page.composer().setMinutes(QStringLiteral("50"));
    page.hide();
    EXPECT_EQ(model->settings().focusDurationSeconds, 3000);
    EXPECT_FALSE(page.composer().editor());
}

// The room below the row reaches the window's bottom margin; the room above, the top of the quick-start
// panel, under the "Ready" line: a list opening upward never covers part of that line and leaves the rest
// showing above it.
TEST_F(TimerPanelViewTest, TheChooserIsPlacedByTheRoomMeasuredAroundItsRow) {
    click(named(QStringLiteral("Goal, optional")));
    settle();
    InputRowView* row = ready()->goalRow();
    const QRect rowRect(row->mapTo(panel.get(), QPoint(0, 0)), row->size());
    const int readyTop = ready()->mapTo(panel.get(), QPoint(0, 0)).y();
    const ChooserRoom room = ready()->chooserSpace();
    EXPECT_EQ(room.below, measuredRoom(QRectF(rowRect), QRectF(panel->rect())).below);
    EXPECT_EQ(room.above, rowRect.top() - readyTop);
    // Six rows need 220 pixels: more than the room below the Goal row, less than above it.
    ASSERT_LT(room.below, 220);
    EXPECT_TRUE(ready()->chooserPlacement().upward);
    OptionChooser* chooser = ready()->chooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->geometry().bottom() + 1, rowRect.top());
    EXPECT_EQ(chooser->geometry().left(), rowRect.left() + 52);
    QLabel* state = nullptr;
    for (auto* label : panel->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Ready") && label->isVisible())
            state = label;
    ASSERT_TRUE(state);
    EXPECT_GT(chooser->geometry().top(), state->mapTo(panel.get(), QPoint(0, state->height())).y());
}

namespace {

// The accessible names the keyboard focus passes through, Tab after Tab, until it comes back to where it
// started.
QStringList tabCycle(QWindow* window, int limit = 30) {
    QStringList names;
    const QWidget* first = QApplication::focusWidget();
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QApplication::processEvents();
        const QWidget* focused = QApplication::focusWidget();
        names << (focused ? focused->accessibleName() : QStringLiteral("<none>"));
        if (focused == first) {
            break;
        }
    }
    return names;
}

QString focusedName() {
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->accessibleName() : QString();
}

// Presses Tab until the control called `name` has the keyboard focus; false when it never gets it.
bool tabTo(QWindow* window, const QString& name) {
    for (int i = 0; i < 20 && focusedName() != name; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return focusedName() == name;
}

// The cycle rotated to start at `name`, so it compares whatever the focus started on.
QStringList startingAt(QStringList cycle, const QString& name) {
    const auto at = cycle.indexOf(name);
    if (at > 0) {
        cycle = cycle.mid(at) + cycle.mid(0, at);
    }
    return cycle;
}

} // namespace

// While a run goes, Tab reaches the ring, whose element reads the phase and the time left as they are when
// asked. (That the ticks are not announced is seen on the desktop's accessibility bus.)
TEST_F(TimerPanelViewTest, TabReachesTheRunningRingWhichReadsTheTimeLeft) {
    model->startFocus();
    settle();
    for (int i = 0; i < 60; ++i) {
        env.tick();
        QApplication::processEvents();
    }
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(panel->controls()->runningRing());
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Focus time remaining"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("24:00"));
    EXPECT_TRUE(tabTo(window(), QStringLiteral("Focus time remaining")));
}

// The alert is to a screen reader what a message box is: an alert named "tarnwick", no stop of its own.
// Tab or Shift+Tab out of the open minutes field ends its editing, which saves and closes it, and the focus
// stays where the key took it, in one move: Tab goes on to the Goal row, and the next Tab on from there. The
// ring took the focus back as the editor closed, while a screen reader was told of the row Tab had reached;
// the next Tab then went to that row unheard, and Space on the ring opened the editor again. Shift+Tab goes
// to the control before the ring, and Tab from there back to the ring.
TEST_F(TimerPanelViewTest, TabOutOfTheMinutesFieldStaysWhereTheKeyWent) {
    FocusPageTimer page(*model);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    struct Case final {
        const char* name;
        bool onPage;
        const char* typed; // nothing: the minutes it opened on
        Qt::Key key;
        int savedMinutes;
    };
    const Case cases[] = {
        {"panel, Tab, unchanged", false, "", Qt::Key_Tab, 25},
        {"panel, Tab, changed", false, "40", Qt::Key_Tab, 40},
        {"panel, Shift+Tab, changed", false, "35", Qt::Key_Backtab, 35},
        {"Focus page, Tab, changed", true, "30", Qt::Key_Tab, 30},
        {"Focus page, Shift+Tab, unchanged", true, "", Qt::Key_Backtab, 30},
    };
    const QString ring = QStringLiteral("Edit focus duration, %1:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [pane, view, drafts, window] = paneOf(page, c.onPage);
        pane->activateWindow();
        settle();
        const int minutes = model->settings().focusDurationSeconds / 60;
        ASSERT_TRUE(tabTo(window, ring.arg(minutes)));
        QTest::keyClick(window, Qt::Key_Space);
        settle();
        ASSERT_EQ(drafts.editor(), Editor::duration);
        ASSERT_EQ(QApplication::focusWidget(), view->minutesField());
        if (*c.typed)
            QTest::keyClicks(view->minutesField(), QString::fromLatin1(c.typed));
        settle();

        std::vector<QWidget*> focused;
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                            [&focused](QWidget*, QWidget* now) { focused.push_back(now); });
        QTest::keyClick(window, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        settle();
        QObject::disconnect(watch);
        EXPECT_FALSE(drafts.editor());
        EXPECT_EQ(model->settings().focusDurationSeconds, c.savedMinutes * 60);
        ASSERT_EQ(focused.size(), 1u) << "the focus moved " << focused.size() << " times";
        EXPECT_EQ(QApplication::focusWidget(), focused.front());
        EXPECT_NE(QApplication::focusWidget(), view->ringButton());
        EXPECT_TRUE(focused.front()->isVisible());
        if (c.key == Qt::Key_Tab) {
            EXPECT_EQ(QApplication::focusWidget(), view->goalRow()->valueButton());
        }

        // The next Tab goes on from there: past the Goal row after Tab, back to the ring after Shift+Tab.
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(window, Qt::Key_Tab);
        settle();
        EXPECT_NE(QApplication::focusWidget(), from);
        if (c.key == Qt::Key_Tab) {
            EXPECT_NE(QApplication::focusWidget(), view->ringButton());
        } else {
            EXPECT_EQ(QApplication::focusWidget(), view->ringButton());
        }
        EXPECT_FALSE(drafts.editor());
    }
}

TEST_F(TimerPanelViewTest, TheAlertIsAnAlert) {
    model->setLastError(QStringLiteral("Timer state changed (expected version 3, found 4)."));
    settle();
    PanelAlert* alert = panel->alert();
    ASSERT_TRUE(alert->isVisible());
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(alert);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::AlertMessage);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("tarnwick"));
    EXPECT_EQ(alert->focusPolicy(), Qt::NoFocus);
}

TEST_F(TimerPanelViewTest, TabReachesEveryControlInVisualOrder) {
    model->selectGoal(goal("Read paper"));
    settle();
    const QString ring = QStringLiteral("Edit focus duration, 25:00");
    EXPECT_EQ(
        startingAt(tabCycle(window()), ring),
        (QStringList{ring, QStringLiteral("Goal, Read paper"), QStringLiteral("Edit goal name and estimate"),
                     QStringLiteral("Project, Research"), QStringLiteral("Edit project name and color"),
                     QStringLiteral("Start focus"), QStringLiteral("Open app"), QStringLiteral("Settings")}));
    // Shift+Tab walks back: from the ring it wraps round to the last footer link.
    ASSERT_TRUE(tabTo(window(), ring));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("Settings"));

    // The project editor's swatches, one stop on the chosen colour, and its save button follow its name
    // field.
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Edit project name and color")));
    key(Qt::Key_Space);
    settle();
    ASSERT_EQ(composer().editor(), Editor::editProject);
    EXPECT_EQ(startingAt(tabCycle(window()), QStringLiteral("Project, optional")).mid(0, 4),
              (QStringList{QStringLiteral("Project, optional"), QStringLiteral("Cancel project editing"),
                           QStringLiteral("Mint"), QStringLiteral("Save project")}));

    // Naming a new project, the swatches of the dropdown under its field follow the field, where they read,
    // not the footer.
    composer().cancel();
    composer().begin(Editor::project);
    composer().setQuery(QStringLiteral("Writing"));
    settle();
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Project, optional")));
    EXPECT_EQ(startingAt(tabCycle(window()), QStringLiteral("Project, optional")).mid(0, 5),
              (QStringList{QStringLiteral("Project, optional"), QStringLiteral("Cancel project editing"),
                           QStringLiteral("Blue"), QStringLiteral("Open app"), QStringLiteral("Settings")}));
}

// The swatches of the project editor and of a new project's dropdown are one Tab stop, as a group of radio
// buttons is, and as the Projects sheet's are: Tab enters on the chosen colour and leaves from there, the
// arrow keys choose the colour beside it both ways, stopping at either end, and each swatch stays a radio
// button, checked while chosen, to a screen reader. Space or Return on the save button then keeps the colour.
TEST_F(TimerPanelViewTest, SwatchesAreOneTabStopWhoseArrowsChoose) {
    struct Step {
        Qt::Key key;
        const char* chosen;
    };
    // Mint first: Left to the start and once past it, Right to the end and once past it.
    const Step steps[] = {{Qt::Key_Left, "Blue"},     {Qt::Key_Left, "Blue"},   {Qt::Key_Right, "Mint"},
                          {Qt::Key_Down, "Lavender"}, {Qt::Key_Right, "Amber"}, {Qt::Key_Right, "Rose"},
                          {Qt::Key_Right, "Slate"},   {Qt::Key_Down, "Slate"},  {Qt::Key_Up, "Rose"}};
    const char* names[] = {"Blue", "Mint", "Lavender", "Amber", "Rose", "Slate"};
    model->selectGoal(goal("Read paper"));
    settle();
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Edit project name and color")));
    key(Qt::Key_Space);
    settle();
    ASSERT_EQ(composer().editor(), Editor::editProject);
    ColorSwatchRow* row = nullptr;
    for (ColorSwatchRow* candidate : panel->findChildren<ColorSwatchRow*>())
        if (candidate->isVisible())
            row = candidate;
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Mint"))) << "Tab enters on the chosen colour";
    for (std::size_t at = 0; at < std::size(steps); ++at) {
        const Step& step = steps[at];
        SCOPED_TRACE("step " + std::to_string(at) + ", " + step.chosen);
        key(step.key);
        EXPECT_EQ(focusedName(), QString::fromUtf8(step.chosen));
        EXPECT_EQ(colorName(composer().color()), QString::fromUtf8(step.chosen));
        int stops = 0;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            QAbstractButton* swatch = row->swatch(kAllProjectColors[i]);
            const bool chosen = std::string_view(names[i]) == step.chosen;
            stops += bool(swatch->focusPolicy() & Qt::TabFocus);
            EXPECT_EQ(swatch->isChecked(), chosen) << names[i];
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(swatch);
            EXPECT_EQ(element->role(), QAccessible::RadioButton) << names[i];
            EXPECT_EQ(element->state().checked, chosen) << names[i];
        }
        EXPECT_EQ(stops, 1);
    }
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Save project")) << "Tab leaves the colours from the chosen one";
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("Rose"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("Cancel project editing"));
    // A click chooses without taking the keyboard from where it is.
    click(row->swatch(ProjectColor::amber));
    EXPECT_EQ(composer().color(), ProjectColor::amber);
    EXPECT_EQ(focusedName(), QStringLiteral("Cancel project editing"));
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Save project")));
    key(Qt::Key_Return);
    EXPECT_FALSE(composer().editor());
    const auto& projects = model->projects();
    const auto research = std::find_if(projects.begin(), projects.end(),
                                       [](const FocusProject& p) { return p.name == "Research"; });
    ASSERT_NE(research, projects.end());
    EXPECT_EQ(research->color, ProjectColor::amber);
}

// The project chooser opens on the project the Project row shows: that row is highlighted and is the list's
// current and selected row, where a screen reader finds it, and Return keeps the project.
TEST_F(TimerPanelViewTest, TheProjectChooserOpensOnTheShownProject) {
    model->selectGoal(goal("Read paper"));
    settle();
    const std::optional<UUID> research = goal("Read paper")->projectID;
    ASSERT_TRUE(research);
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Project, Research")));
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(composer().editor(), Editor::project);
    OptionChooser* chooser = ready()->chooser();
    ASSERT_TRUE(chooser && chooser->isVisible());
    const QModelIndex current = chooser->list()->currentIndex();
    EXPECT_EQ(current.data(Qt::DisplayRole).toString(), QStringLiteral("Research"));
    EXPECT_TRUE(chooser->list()->selectionModel()->isSelected(current));
    EXPECT_EQ(chooser->list()->selectionModel()->selectedIndexes().size(), 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(composer().editor());
    EXPECT_EQ(goal("Read paper")->projectID, research);
}

// Each opener, reached with Tab and pressed with Space or Return, opens its editor with the keyboard focus
// in the editor's field; Escape closes it again and leaves the panel open.
TEST_F(TimerPanelViewTest, SpaceAndReturnOpenTheEditorsFromTheKeyboard) {
    model->selectGoal(goal("Read paper"));
    settle();
    struct Case {
        const char* opener;
        int key;
        Editor editor;
    };
    const Case cases[] = {
        {"Edit focus duration, 25:00", Qt::Key_Space, Editor::duration},
        {"Edit focus duration, 25:00", Qt::Key_Return, Editor::duration},
        {"Goal, Read paper", Qt::Key_Space, Editor::goal},
        {"Goal, Read paper", Qt::Key_Return, Editor::goal},
        {"Project, Research", Qt::Key_Space, Editor::project},
        {"Project, Research", Qt::Key_Return, Editor::project},
        {"Edit goal name and estimate", Qt::Key_Return, Editor::editGoal},
        {"Edit project name and color", Qt::Key_Space, Editor::editProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opener) + (c.key == Qt::Key_Space ? " / Space" : " / Return"));
        const QString opener = QString::fromUtf8(c.opener);
        ASSERT_TRUE(tabTo(window(), opener));
        key(c.key);
        settle();
        ASSERT_EQ(composer().editor(), c.editor);
        const QWidget* field = c.editor == Editor::duration ? static_cast<QWidget*>(ready()->minutesField())
                               : c.editor == Editor::goal || c.editor == Editor::editGoal
                                   ? static_cast<QWidget*>(ready()->goalRow()->field())
                                   : static_cast<QWidget*>(ready()->projectRow()->field());
        EXPECT_EQ(QApplication::focusWidget(), field);
        key(Qt::Key_Escape);
        settle();
        EXPECT_FALSE(composer().editor());
        EXPECT_TRUE(panel->isVisible());
    }
}

// An editor opened from the keyboard takes the focus straight from the control that opened it, its field
// already holding what it opens on: the minutes field holds the stored minutes while closed, and a pencil's
// name field is focused before the pencil hides. Hidden with the focus, the opener handed it to the control
// after it, read first; and a screen reader that read the field's text arrive once it had the focus took it
// as its focus without its name.
TEST_F(TimerPanelViewTest, AnEditorTakesTheFocusStraightFromItsOpener) {
    // A goal of the project "Research", which the Project row then shows with its pencil.
    model->selectGoal(goal("Read paper"));
    settle();
    struct Case final {
        const char* opener;
        Editor editor;
        const char* text; // the field's text as it opens
    };
    for (const Case& c : {Case{"Edit focus duration, 25:00", Editor::duration, "25"},
                          Case{"Edit project name and color", Editor::editProject, "Research"}}) {
        SCOPED_TRACE(c.opener);
        ASSERT_TRUE(tabTo(window(), QString::fromUtf8(c.opener)));
        QLineEdit* field = c.editor == Editor::duration ? static_cast<QLineEdit*>(ready()->minutesField())
                                                        : ready()->projectRow()->field();
        if (c.editor == Editor::duration) {
            EXPECT_EQ(field->text(), QString::fromUtf8(c.text))
                << "the closed field holds the stored minutes";
        }
        std::vector<QWidget*> focused;
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                            [&focused](QWidget*, QWidget* now) { focused.push_back(now); });
        key(Qt::Key_Space);
        settle();
        QObject::disconnect(watch);
        ASSERT_EQ(composer().editor(), c.editor);
        EXPECT_EQ(focused, std::vector<QWidget*>{field});
        EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
        key(Qt::Key_Escape);
        settle();
    }
}

// The new goal's estimate is one Tab stop, its field: Up and Down there step it, as in a spin box; the
// stepper beside it takes no Tab (Tab goes on from the field to "Add goal") and still steps by a click,
// leaving the keyboard in the field.
TEST_F(TimerPanelViewTest, TheEstimateStepsFromItsFieldAndItsStepperIsNoStop) {
    ASSERT_TRUE(tabTo(window(), QStringLiteral("Goal, optional")));
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(composer().editor(), Editor::goal);
    type(QStringLiteral("Draft intro"));
    settle();
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Estimated sessions, optional"));
    QWidget* field = QApplication::focusWidget();
    const int before = composer().estimate().toInt();
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(composer().estimate(), QString::number(before + 2));
    key(Qt::Key_Down);
    EXPECT_EQ(composer().estimate(), QString::number(before + 1));
    auto* increment = named<QToolButton>(QStringLiteral("Increment"));
    ASSERT_NE(increment, nullptr);
    EXPECT_FALSE(increment->focusPolicy() & Qt::TabFocus);
    click(increment);
    EXPECT_EQ(composer().estimate(), QString::number(before + 2));
    EXPECT_EQ(QApplication::focusWidget(), field);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Add goal"));
}

namespace {

// Where the keyboard focus goes when the timer's state changes under it, in the panel and in the Focus page's
// timer pane, and what the app tells a screen reader of the change besides: once, from the model, whatever
// the pane's focus did.
struct PhaseCase final {
    const char* name;
    bool stopAfterBreak;
    bool inBreak;        // the change starts from a short break, else from a focus run
    const char* focused; // the control holding the focus before the change
    bool pressed;        // Space on it makes the change; else the run's time runs out
    const char* lands;   // where the focus is after it (" time remaining": the running ring)
    const char* told;    // what the app says of the change
};

void PrintTo(const PhaseCase& c, std::ostream* out) {
    *out << c.name;
}

enum class Host { panel, focusPage };

const char* const kIntoABreak = "Session complete. Take a break.";
const char* const kIntoFocus = "Break over. Focus session started.";

class PhaseFocusTest : public ::testing::TestWithParam<std::tuple<Host, PhaseCase>> {
protected:
    void SetUp() override {
        model = &env.makeModel();
        model->createGoal(QStringLiteral("Read paper"), std::nullopt, std::nullopt, true);
        model->setStopAfterBreak(std::get<1>(GetParam()).stopAfterBreak);
        if (std::get<0>(GetParam()) == Host::panel)
            host = std::make_unique<TimerPopoverView>(*model, env.windows);
        else
            host = std::make_unique<FocusPageTimer>(*model);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        QApplication::setActiveWindow(host.get());
        settle();
    }
    void TearDown() override { host.reset(); }

    void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QWidget* named(const QString& name) const {
        for (QWidget* widget : host->findChildren<QWidget*>())
            if (widget->accessibleName() == name && widget->isVisible())
                return widget;
        return nullptr;
    }
    QString focusedName() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString();
    }
    // What the app said of the timer's changes since `spy` began, in order.
    static std::vector<std::string> told(const QSignalSpy& spy) {
        std::vector<std::string> words;
        for (const QList<QVariant>& change : spy)
            words.push_back(change.at(0).toString().toStdString());
        return words;
    }

    drevan::testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    std::unique_ptr<QWidget> host;
};

TEST_P(PhaseFocusTest, TheFocusGoesToTheReplacementAndTheChangeIsTold) {
    const PhaseCase& c = std::get<1>(GetParam());
    model->startFocus();
    if (c.inBreak) {
        env.advance(1500); // the focus run ends; the break starts
        model->refresh();
    }
    settle();
    ASSERT_TRUE(model->timerStatus().isRunning());
    QWidget* start = named(QString::fromUtf8(c.focused));
    ASSERT_TRUE(start) << c.focused;
    start->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), start);
    QSignalSpy spy(model, &AppModel::timerChangeAnnounced);
    std::vector<QString> toldByThePane;
    for (const SpokenNotice* notice : host->findChildren<SpokenNotice*>())
        QObject::connect(notice, &SpokenNotice::told, host.get(),
                         [&toldByThePane](const QString& message) { toldByThePane.push_back(message); });

    if (c.pressed) {
        QTest::keyClick(start, Qt::Key_Space);
    } else {
        env.advance(c.inBreak ? 300 : 1500);
        model->refresh();
    }
    settle();
    const QString lands = QString::fromUtf8(c.lands);
    if (lands.startsWith(QLatin1Char(' ')))
        EXPECT_TRUE(focusedName().endsWith(lands)) << "the focus is on " << focusedName().toStdString();
    else
        EXPECT_EQ(focusedName().toStdString(), c.lands);
    EXPECT_EQ(told(spy), std::vector<std::string>{c.told});
    // The pane tells nothing of its own, which would say the change twice.
    EXPECT_TRUE(toldByThePane.empty()) << "the pane told " << toldByThePane.front().toStdString();
    // "Stop" in its place in the new phase is the control a screen reader is already on: not told again.
    const bool inPlace = std::string(c.focused) == "Stop" && std::string(c.lands) == "Stop";
    drevan::testing::sentAccessibleEvents().clear();
    QAccessibleEvent focus(QApplication::focusWidget(), QAccessible::Focus);
    drevan::testing::tellThroughTheApp(focus);
    EXPECT_EQ(drevan::testing::sentFocusEvents(QApplication::focusWidget()), inPlace ? 0 : 1);
}

// The keyboard elsewhere in the app (the tray's panel, a popup, over the main window, which stays Qt's
// active window): the run ending under the Focus page's "Stop" moves no focus there where a screen reader
// hears it, and leaves no focus on the hidden "Stop".
TEST(PhaseFocusElsewhereTest, AWindowWithoutTheKeyboardTakesNoFocus) {
    drevan::testing::AppTestEnvironment env;
    AppModel& model = env.makeModel();
    model.setStopAfterBreak(true);
    FocusPageTimer page(model);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    model.startFocus();
    env.advance(1500);
    model.refresh();
    QApplication::processEvents();
    QWidget* stop = nullptr;
    for (QWidget* widget : page.findChildren<QWidget*>())
        if (widget->accessibleName() == QStringLiteral("Stop") && widget->isVisible())
            stop = widget;
    ASSERT_TRUE(stop);
    stop->setFocus(Qt::TabFocusReason);
    QWidget panel(nullptr, Qt::Popup);
    auto* button = new QPushButton(QStringLiteral("Open app"), &panel);
    panel.show();
    button->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button);

    env.advance(300);
    model.refresh();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button) << "the page took the keyboard's focus";
    EXPECT_TRUE(!page.focusWidget() || page.focusWidget()->isVisible())
        << "the focus stays on the hidden Stop";
    panel.close();
}

// "Mark done" in the panel and in the Focus page's timer pane tells the goal done in the words its row's
// checkbox tells it with, while the focus is still on the button, which then goes and hands the focus to
// "Stop"; told once. A goal another program removed is told nothing of: the button and the focus stay, the
// message being the model's planning error. "Stop" alone was heard, as if Space had done nothing but move on.
struct MarkDoneCase final {
    const char* name;
    bool removedElsewhere;
    const char* told; // null: nothing
    const char* lands;
};

void PrintTo(const MarkDoneCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkDoneToldTest : public ::testing::TestWithParam<std::tuple<Host, MarkDoneCase>> {
protected:
    void SetUp() override {
        model = &env.makeModel();
        model->createGoal(QStringLiteral("Read paper"), std::nullopt, std::nullopt, true);
        if (std::get<0>(GetParam()) == Host::panel)
            host = std::make_unique<TimerPopoverView>(*model, env.windows);
        else
            host = std::make_unique<FocusPageTimer>(*model);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        QApplication::setActiveWindow(host.get());
        model->startFocus();
        QApplication::processEvents();
    }
    void TearDown() override { host.reset(); }

    QWidget* named(const QString& name) const {
        for (QWidget* widget : host->findChildren<QWidget*>())
            if (widget->accessibleName() == name && widget->isVisible())
                return widget;
        return nullptr;
    }

    drevan::testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    std::unique_ptr<QWidget> host;
};

// What the pane's notice tells, with where the keyboard focus was as it told it.
class PaneNoticeLog final : public QObject {
public:
    explicit PaneNoticeLog(QWidget* pane) {
        for (SpokenNotice* notice : pane->findChildren<SpokenNotice*>())
            QObject::connect(notice, &SpokenNotice::told, this, [this](const QString& message) {
                told.emplace_back(message.toStdString(), QApplication::focusWidget());
            });
    }
    std::vector<std::pair<std::string, QWidget*>> told;
};

TEST_P(MarkDoneToldTest, TheGoalIsToldDoneBeforeTheFocusMovesOn) {
    const MarkDoneCase& c = std::get<1>(GetParam());
    QWidget* markDone = named(QStringLiteral("Mark done"));
    ASSERT_TRUE(markDone);
    markDone->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), markDone);
    if (c.removedElsewhere) {
        const auto store = env.openStore();
        store->execute("UPDATE app_preferences SET selected_goal_id=NULL");
        store->execute("DELETE FROM goals WHERE title='Read paper'");
    }
    PaneNoticeLog log(host.get());

    QTest::keyClick(markDone, Qt::Key_Space);
    QApplication::processEvents();
    if (c.told) {
        ASSERT_EQ(log.told.size(), 1U);
        EXPECT_EQ(log.told[0].first, c.told);
        EXPECT_EQ(log.told[0].second, markDone) << "told after the focus had moved on";
    } else {
        EXPECT_TRUE(log.told.empty()) << "told " << log.told[0].first;
        EXPECT_TRUE(model->planningError().has_value());
    }
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->accessibleName().toStdString(), c.lands);
    EXPECT_EQ(!model->goals().empty() && model->goals().front().isDone(), c.told != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    MarkDone, MarkDoneToldTest,
    ::testing::Combine(::testing::Values(Host::panel, Host::focusPage),
                       ::testing::Values(MarkDoneCase{"Stored", false, "Read paper done", "Stop"},
                                         MarkDoneCase{"RemovedElsewhere", true, nullptr, "Mark done"})),
    [](const ::testing::TestParamInfo<std::tuple<Host, MarkDoneCase>>& info) {
        return std::string(std::get<0>(info.param) == Host::panel ? "Panel" : "FocusPage") +
               std::get<1>(info.param).name;
    });

INSTANTIATE_TEST_SUITE_P(
    Changes, PhaseFocusTest,
    ::testing::Combine(
        ::testing::Values(Host::panel, Host::focusPage),
        ::testing::Values(
            // The run's time runs out under the focus.
            PhaseCase{"StopAsTheBreakStarts", false, false, "Stop", false, "Stop", kIntoABreak},
            PhaseCase{"StopAsTheFocusStarts", false, true, "Stop", false, "Stop", kIntoFocus},
            PhaseCase{"MarkDoneAsTheBreakStarts", false, false, "Mark done", false, " time remaining",
                      kIntoABreak},
            PhaseCase{"SkipBreakAsTheFocusStarts", false, true, "Skip break", false, " time remaining",
                      kIntoFocus},
            PhaseCase{"StopAsTheBreakEndsTheRun", true, true, "Stop", false, "Edit focus duration, 25:00",
                      "Break over. Start again when you're ready."},
            // The control pressed makes the change: the new state's main button.
            PhaseCase{"SkipBreakPressed", false, true, "Skip break", true, "Stop", "Focusing"},
            PhaseCase{"StopPressed", false, false, "Stop", true, "Start focus", "Stopped"},
            PhaseCase{"StopPressedInABreak", false, true, "Stop", true, "Start focus", "Stopped"})),
    [](const ::testing::TestParamInfo<std::tuple<Host, PhaseCase>>& info) {
        return std::string(std::get<0>(info.param) == Host::panel ? "Panel" : "FocusPage") +
               std::get<1>(info.param).name;
    });

} // namespace
