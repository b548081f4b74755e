#include "DrevanApp/Sessions/SessionGoalMenu.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Sessions/SessionsView.h"

#include "Support/AppTestEnvironment.h"
#include "Support/HeavyGoals.h"
#include "Support/SessionRecordRow.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace drevan {
namespace {

// A heavy user's Sessions page offscreen: 400 goals made over the months before 2026-09-02 (every fifth
// still open), "Quarterly tax return" made that morning, the only goal starting with "Q", and a long title;
// this week's one focus session is on the old open goal "Write chapter 6", far down its menu.
class SessionGoalMenuTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    void SetUp() override {
        auto store = openStore();
        goals = testing::storeHeavyGoals(*store, 400, time.now() - 86400);
        store->createGoal("Quarterly tax return", std::nullopt, std::nullopt, time.now() - 3600, false);
        store->createGoal(std::string(kLongTitle), std::nullopt, std::nullopt, time.now() - 1800, false);
        SessionRecord session;
        session.id = testing::numberedUUID(0x5e, 1);
        session.timerId = testing::numberedUUID(0x7e, 1);
        session.phase = TimerPhase::focus;
        session.startedAt = time.now() - 7200;
        session.plannedDurationSeconds = 1500;
        session.actualDurationSeconds = 1500;
        session.endedAt = session.startedAt + 1500;
        session.createdAt = session.endedAt;
        session.status = SessionStatus::completed;
        session.goalID = goals[5].id;
        session.goalTitle = goals[5].title;
        testing::insertSessionRecord(*store, session);
        makeModel();
        view = std::make_unique<SessionsView>(*model, time, QLocale(QLocale::English, QLocale::UnitedStates));
        view->resize(1040, 720);
        view->show();
        QApplication::setActiveWindow(view.get());
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        view.reset();
    }

    SessionGoalMenu* open() {
        view->table()->focusRow(0);
        view->table()->openGoalMenu(0);
        return view->goalMenu();
    }
    int item(const SessionGoalMenu& menu, const QString& text) const {
        for (int i = 0; i < menu.choices().size(); ++i)
            if (menu.choices()[i].text == text)
                return i;
        return -1;
    }
    std::string current(const SessionGoalMenu& menu) const {
        return menu.current() >= 0 ? menu.choices()[menu.current()].text.toStdString() : "(none)";
    }
    static void type(QWidget* menu, Qt::Key key, const QString& text, quint64 at) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        press.setTimestamp(at);
        QCoreApplication::sendEvent(menu, &press);
    }
    // The row the menu was opened on is the list's current one and the list the window's focus. (Offscreen
    // no window is made active again once a popup closes, as a window manager does.)
    ::testing::AssertionResult keyboardBackOnTheRow() {
        if (view->focusWidget() != view->table())
            return ::testing::AssertionFailure()
                   << "the window's focus is on "
                   << (view->focusWidget() ? view->focusWidget()->metaObject()->className() : "nothing");
        if (view->table()->currentIndex().row() != 0)
            return ::testing::AssertionFailure()
                   << "the current row is " << view->table()->currentIndex().row();
        return ::testing::AssertionSuccess();
    }
    std::string storedGoal() {
        const std::optional<SessionRecord> stored = openStore()->session(testing::numberedUUID(0x5e, 1));
        return stored ? stored->goalTitle.value_or("") : "(no session)";
    }

    static constexpr const char* kLongTitle =
        "Write the Q&A accessibility review for the Northwind customer portal redesign, with the "
        "findings of the screen reader sessions and the keyboard walk, before the design review on Friday";
    std::vector<FocusGoal> goals;
    std::unique_ptr<SessionsView> view;
};

// The 400 goals are one column, as wide as its longest items but no wider than 480 pixels and a scroll bar,
// kept inside the screen, and scrolled to the session's goal, which is checked and highlighted: what a screen
// reader is told first. The menu was three screen-high columns cut at the screen's edge, opened on "No goal".
TEST_F(SessionGoalMenuTest, OneColumnInsideTheScreenOpensOnTheSessionsGoal) {
    SessionGoalMenu* menu = open();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->choices().size(), 2 + 400 + 2);
    const QRect screen = menu->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(menu->geometry())) << "the menu passes the screen's edge";
    const QRect first = menu->itemRect(0);
    for (int i = 1; i < menu->choices().size(); ++i) {
        const QRect rect = menu->itemRect(i);
        ASSERT_EQ(rect.left(), first.left()) << "item " << i << " is in another column";
        ASSERT_EQ(rect.width(), first.width()) << "item " << i;
        ASSERT_GE(rect.top(), menu->itemRect(i - 1).bottom()) << "item " << i;
    }
    EXPECT_LE(menu->width(), 480 + menu->scrollBar()->width());
    EXPECT_TRUE(menu->scrollBar()->isVisible());
    EXPECT_GT(menu->scrollBar()->maximum(), 0);

    EXPECT_EQ(current(*menu), "Write chapter 6");
    EXPECT_TRUE(menu->choices()[menu->current()].checked);
    EXPECT_TRUE(menu->itemArea().contains(menu->itemRect(menu->current()))) << "the goal is out of sight";

    // A screen reader's view: a popup menu of menu items whose focused one is the checked goal.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(menu);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->role(), QAccessible::PopupMenu);
    EXPECT_EQ(element->childCount(), menu->choices().size());
    QAccessibleInterface* focused = element->focusChild();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->role(), QAccessible::MenuItem);
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("Write chapter 6"));
    EXPECT_TRUE(focused->state().focused);
    EXPECT_TRUE(focused->state().checked);
    EXPECT_EQ(element->indexOfChild(focused), menu->current());
    EXPECT_EQ(element->child(1)->role(), QAccessible::Separator);
    // A title is read whole and as written: a QMenu took its "&" for a mnemonic, read "Q&A" as "QA" and drew
    // it with an underlined A.
    EXPECT_EQ(element->child(2)->text(QAccessible::Name), QString::fromUtf8(kLongTitle));
    EXPECT_FALSE(element->child(item(*menu, QStringLiteral("Quarterly tax return")))->state().checked);
}

// Letters typed in quick succession (by the keys' own times) find the goal that starts with them, brought
// into sight, and Return stores it; the keyboard goes back to the row.
TEST_F(SessionGoalMenuTest, TypingFindsAGoalAndReturnStoresIt) {
    SessionGoalMenu* menu = open();
    ASSERT_TRUE(menu);
    type(menu, Qt::Key_Q, QStringLiteral("q"), 5000);
    type(menu, Qt::Key_U, QStringLiteral("u"), 5100);
    type(menu, Qt::Key_A, QStringLiteral("a"), 5200);
    EXPECT_EQ(current(*menu), "Quarterly tax return");
    EXPECT_TRUE(menu->itemArea().contains(menu->itemRect(menu->current()))) << "the goal is out of sight";
    // A space carries a search on ("write c", past the newer "Write report 366"), where on its own it
    // chooses nothing.
    const char* const words[] = {"w", "r", "i", "t", "e", " ", "c"};
    quint64 at = 9000;
    for (const char* letter : words)
        type(menu, Qt::Key_unknown, QString::fromLatin1(letter), at += 50);
    EXPECT_EQ(current(*menu), "Write chapter 326");
    type(menu, Qt::Key_Space, QStringLiteral(" "), 20000);
    EXPECT_TRUE(menu->isVisible()) << "a space alone chose";
    EXPECT_EQ(storedGoal(), "Write chapter 6");

    const QPointer<SessionGoalMenu> shown(menu);
    type(menu, Qt::Key_Q, QStringLiteral("q"), 30000);
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedGoal(), "Quarterly tax return");
    EXPECT_TRUE(!shown || !shown->isVisible()) << "the menu stayed open";
    EXPECT_TRUE(keyboardBackOnTheRow());
}

// Escape closes the menu without a change and the keyboard goes back to the row; the arrows, Home and End
// went from item to item before it.
TEST_F(SessionGoalMenuTest, EscapeClosesWithoutAChange) {
    SessionGoalMenu* menu = open();
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_Home);
    EXPECT_EQ(current(*menu), "No goal");
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->current(), 2);
    QTest::keyClick(menu, Qt::Key_End);
    EXPECT_EQ(menu->current(), menu->choices().size() - 1);
    EXPECT_TRUE(menu->itemArea().contains(menu->itemRect(menu->current())))
        << "the last item is out of sight";
    const QPointer<SessionGoalMenu> shown(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!shown || !shown->isVisible()) << "Escape left the menu open";
    EXPECT_EQ(storedGoal(), "Write chapter 6");
    EXPECT_TRUE(keyboardBackOnTheRow());
}

// A click on the row's goal opens the menu, which, as tall as the screen, lies under the pointer: the item
// there is highlighted only once the pointer has gone further than a drag would start, so a hand resting on
// the mouse leaves the menu on the session's goal.
TEST_F(SessionGoalMenuTest, TheGoalsClickOpensItAndThePointerPicksOnlyOnceItMoves) {
    QWidget* rows = view->table()->viewport();
    const QPoint label = view->table()->goalLabelRect(0).center();
    QTest::mouseMove(rows, label);
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, label);
    SessionGoalMenu* menu = view->goalMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    EXPECT_EQ(current(*menu), "Write chapter 6");
    const QPoint under = menu->mapFromGlobal(rows->mapToGlobal(label));
    ASSERT_GE(menu->itemAt(under), 0) << "the menu does not lie under the pointer";
    ASSERT_NE(menu->itemAt(under), menu->current());

    QTest::mouseMove(menu, under + QPoint(2, 0));
    EXPECT_EQ(current(*menu), "Write chapter 6");
    const QPoint moved = under + QPoint(0, 3 * menu->itemRect(menu->current()).height());
    QTest::mouseMove(menu, moved);
    const int pointed = menu->itemAt(moved);
    ASSERT_GE(pointed, 0);
    EXPECT_EQ(menu->current(), pointed);
    // The item's title, before its project's name.
    const std::string chosen =
        menu->choices()[pointed].text.section(QStringLiteral(" \u00B7 "), 0, 0).toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, moved);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedGoal(), chosen);
}

// An item is chosen as any menu's is: by a click on it, or by a screen reader's Press on it.
struct ChoiceCase final {
    const char* name;
    std::function<void(SessionGoalMenu&, int)> choose;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class SessionGoalMenuChoiceTest : public SessionGoalMenuTest,
                                  public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SessionGoalMenuChoiceTest, TheChosenGoalIsStoredAndTheMenuCloses) {
    SessionGoalMenu* menu = open();
    ASSERT_TRUE(menu);
    const int quarterly = item(*menu, QStringLiteral("Quarterly tax return"));
    ASSERT_GE(quarterly, 0);
    const QPointer<SessionGoalMenu> shown(menu);
    GetParam().choose(*menu, quarterly);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedGoal(), "Quarterly tax return");
    EXPECT_TRUE(!shown || !shown->isVisible()) << "the menu stayed open";
}

INSTANTIATE_TEST_SUITE_P(
    SessionGoalMenuTest, SessionGoalMenuChoiceTest,
    ::testing::Values(ChoiceCase{"Click",
                                 [](SessionGoalMenu& menu, int index) {
                                     // Scrolled up to it, as by the wheel.
                                     menu.scrollBar()->setValue(0);
                                     const QPoint at = menu.itemRect(index).center();
                                     ASSERT_TRUE(menu.itemArea().contains(at));
                                     QTest::mouseMove(&menu, at);
                                     QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, at);
                                 }},
                      ChoiceCase{"AccessiblePress",
                                 [](SessionGoalMenu& menu, int index) {
                                     QAccessibleInterface* element =
                                         QAccessible::queryAccessibleInterface(&menu)->child(index);
                                     ASSERT_TRUE(element->actionInterface());
                                     ASSERT_EQ(element->actionInterface()->actionNames(),
                                               QStringList{QAccessibleActionInterface::pressAction()});
                                     element->actionInterface()->doAction(
                                         QAccessibleActionInterface::pressAction());
                                 }}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
