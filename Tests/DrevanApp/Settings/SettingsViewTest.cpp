/*
 * Drives the whole Settings view through its tab strip, built by the fixture over a real store. It
 * covers four equal tabs exposed as page tabs with Timer chosen first. A click, a key or an
 * accessibility press selects one page and moves the focus onto its tab. Pages are built once and
 * reused, and starting afresh returns to Timer. A tall page scrolls under a fixed strip. Selection
 * is checked three ways: the view's selection, the button's checked state and the accessible
 * selected state.
 */
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/TimerSettingsPage.h"

#include "Settings/SettingsTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace drevan {
namespace {

// gtest's Test supplies the test hooks, and SettingsViewFixture the model, time and makeSettings.
class SettingsViewTest : public ::testing::Test, public testing::SettingsViewFixture {};

bool accessiblySelected(QWidget* button) {
    // queryAccessibleInterface can return null for a widget with no interface, so the check yields
    // false instead of dereferencing null.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    return accessible && accessible->state().selected;
}

TEST_F(SettingsViewTest, FourEqualTabsAnnouncedAsSettingsWithTimerSelected) {
    auto view = makeSettings();
    // Timer's width is the reference, and each tab may differ from it by one pixel to allow for
    // rounding in the equal split.
    const int width = view->tabButton(SettingsTab::timer)->width();
    for (SettingsTab tab : kAllSettingsTabs) {
        SettingsTabButton* button = view->tabButton(tab);
        ASSERT_NE(button, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), SettingsPresentation::tabTitle(tab) + " settings");
        EXPECT_EQ(accessible->role(), QAccessible::PageTab);
        EXPECT_EQ(accessiblySelected(button), tab == SettingsTab::timer);
        EXPECT_NEAR(button->width(), width, 1) << "the strip is shared equally";
    }
    EXPECT_NE(dynamic_cast<TimerSettingsPage*>(view->page()), nullptr);
}

TEST_F(SettingsViewTest, ATabPressShowsItsPageAndOnlyItIsSelected) {
    auto view = makeSettings();
    QTest::mouseClick(view->tabButton(SettingsTab::alerts), Qt::LeftButton);
    EXPECT_EQ(view->selection(), SettingsTab::alerts);
    // The page pointer is kept to show that a second click on the selected tab neither rebuilds
    // nor swaps the page.
    QWidget* alerts = view->page();
    EXPECT_NE(dynamic_cast<AlertsSettingsPage*>(alerts), nullptr);
    for (SettingsTab tab : kAllSettingsTabs) {
        EXPECT_EQ(accessiblySelected(view->tabButton(tab)), tab == SettingsTab::alerts);
        EXPECT_EQ(view->tabButton(tab)->isChecked(), tab == SettingsTab::alerts);
    }

    // The selected tab again changes nothing.
    QTest::mouseClick(view->tabButton(SettingsTab::alerts), Qt::LeftButton);
    EXPECT_EQ(view->page(), alerts);

    for (SettingsTab tab : {SettingsTab::general, SettingsTab::data}) {
        QTest::mouseClick(view->tabButton(tab), Qt::LeftButton);
        // findChild returns the first QLabel found under the page, which the test expects to be
        // the page's title.
        auto* page = view->page()->findChild<QLabel*>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->text(), SettingsPresentation::tabTitle(tab)) << "the page's title comes first";
    }
}

// A tab chosen without a click (a screen reader's Press) takes the focus with the selection, so the tab left
// does not keep it.
TEST_F(SettingsViewTest, ATabChosenWithoutAClickTakesTheFocus) {
    auto view = makeSettings();
    // Focus only lands in an active window, so the test waits for activation before setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->tabButton(SettingsTab::timer)->setFocus(Qt::TabFocusReason);
    for (SettingsTab tab : {SettingsTab::alerts, SettingsTab::data}) {
        // click() presses the button in code, as an accessibility press would, with no mouse event
        // to move the focus.
        view->tabButton(tab)->click();
        EXPECT_EQ(QApplication::focusWidget(), view->tabButton(tab));
    }
    // From inside the page too, which goes with its tab.
    QWidget* inPage = nullptr;
    // Picks the first visible child that accepts Tab focus, so the focus starts inside the current
    // page rather than on a tab.
    for (QWidget* widget : view->page()->findChildren<QWidget*>())
        if (!inPage && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(view.get()))
            inPage = widget;
    ASSERT_NE(inPage, nullptr);
    inPage->setFocus(Qt::TabFocusReason);
    view->tabButton(SettingsTab::general)->click();
    EXPECT_EQ(QApplication::focusWidget(), view->tabButton(SettingsTab::general));
}

// Whether a tab's description says it is selected, which Orca reads after its name and role.
bool saidSelected(QWidget* tab) {
    return QAccessible::queryAccessibleInterface(tab)->text(QAccessible::Description) ==
           QStringLiteral("selected");
}

// Return and Enter on a focused tab choose it as Space does, and the tab is heard as selected; a key with
// Ctrl chooses nothing.
TEST_F(SettingsViewTest, ReturnChoosesATabAsSpaceDoesAndTellsItSelected) {
    struct Case final {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool chooses;
    };
    for (const Case& c : {Case{"Return", Qt::Key_Return, Qt::NoModifier, true},
                          Case{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                          Case{"Space", Qt::Key_Space, Qt::NoModifier, true},
                          Case{"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false}}) {
        // A new view for each case, so each starts on Timer with nothing chosen before.
        auto view = makeSettings();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        SettingsTabButton* alerts = view->tabButton(SettingsTab::alerts);
        alerts->setFocus(Qt::TabFocusReason);
        QTest::keyClick(alerts, c.key, c.modifiers);
        // Ctrl+Return must leave Timer selected, while the focus still stays on the Alerts tab.
        EXPECT_EQ(view->selection(), c.chooses ? SettingsTab::alerts : SettingsTab::timer) << c.name;
        EXPECT_EQ(accessiblySelected(alerts), c.chooses) << c.name;
        EXPECT_EQ(saidSelected(alerts), c.chooses) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), alerts) << c.name;
    }
}

// Return on the tab already chosen changes nothing.
TEST_F(SettingsViewTest, ReturnOnTheChosenTabChangesNothing) {
    auto view = makeSettings();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    SettingsTabButton* timer = view->tabButton(SettingsTab::timer);
    QWidget* page = view->page();
    timer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(timer, Qt::Key_Return);
    EXPECT_EQ(view->page(), page);
    EXPECT_TRUE(saidSelected(timer));
}

// Settings entered again starts on its Timer tab, showing the Timer page built on the first visit; a tab's
// page is built once and shown again each time its tab is chosen.
TEST_F(SettingsViewTest, EnteringSettingsAgainStartsOnTimer) {
    // The page is made the way the main window makes it for the settings destination, then cast
    // back to SettingsView.
    makeModel();
    std::unique_ptr<QWidget> page(makeMainPage(*model, time, MainDestination::settings));
    auto* settings = dynamic_cast<SettingsView*>(page.get());
    ASSERT_NE(settings, nullptr);
    QWidget* timer = settings->page();
    settings->select(SettingsTab::data);
    QWidget* data = settings->page();
    settings->select(SettingsTab::alerts);
    settings->select(SettingsTab::data);
    EXPECT_EQ(settings->page(), data);
    // startAfresh resets the selection and the checked tab to Timer without building a new Timer
    // page.
    settings->startAfresh();
    EXPECT_EQ(settings->selection(), SettingsTab::timer);
    EXPECT_EQ(settings->page(), timer);
    EXPECT_TRUE(settings->tabButton(SettingsTab::timer)->isChecked());
    EXPECT_FALSE(settings->tabButton(SettingsTab::data)->isChecked());
}

TEST_F(SettingsViewTest, ATallPageScrollsUnderTheFixedHeaderAndTabs) {
    // A height of 360 pixels is shorter than the Timer page, so its scroll area must get a scroll
    // range.
    auto view = makeSettings(QSize(700, 360));
    auto* scroll = view->page()->findChild<SettingsPage*>();
    ASSERT_NE(scroll, nullptr);
    // The strip's position in view coordinates, recorded before scrolling, must not move when the
    // page scrolls to its end.
    const QPoint stripBefore = view->tabButton(SettingsTab::timer)->mapTo(view.get(), QPoint());
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the Timer page is taller than 360 px";
    bar->setValue(bar->maximum());
    EXPECT_EQ(view->tabButton(SettingsTab::timer)->mapTo(view.get(), QPoint()), stripBefore);
    // The page area must begin at or below the bottom of the strip, so scrolled content never
    // passes under the tabs.
    const QRect pageArea(scroll->mapTo(view.get(), QPoint()), scroll->size());
    EXPECT_GE(pageArea.top(), view->tabButton(SettingsTab::timer)->mapTo(view.get(), QPoint()).y() +
                                  view->tabButton(SettingsTab::timer)->height());
}

} // namespace
} // namespace drevan
