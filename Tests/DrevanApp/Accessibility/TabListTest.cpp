// The app's lists of page tabs (the sidebar's pages, the settings tabs, the tabs over Insights) as a keyboard
// and screen-reader user meets them: one Tab stop, on the current tab; the arrow keys, Home and End choose a
// tab, show its page and take the focus there; Return and Space on the current tab change nothing; screen
// readers meet a page tab list of page tabs, the current one selected and said to be.

#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/Insights/InsightsView.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Settings/SettingsView.h"

#include "Support/AccessibleAction.h"
#include "Support/AppTestEnvironment.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace drevan {
namespace {

struct TabListCase final {
    const char* name;
    std::function<std::unique_ptr<QWidget>(testing::AppTestEnvironment&)> make;
    // The index of the tab whose page shows, as the view's owner knows it.
    std::function<int(testing::AppTestEnvironment&, QWidget&)> shown;
    // The page shown, where each tab's page is made as it is chosen; null where the pages stay.
    std::function<QWidget*(QWidget&)> page;
    Qt::Key next;     // the arrow that chooses the tab after
    Qt::Key previous; // and the one before
};

void PrintTo(const TabListCase& c, std::ostream* out) {
    *out << c.name;
}

const TabListCase kLists[] = {
    TabListCase{
        "Sidebar",
        [](testing::AppTestEnvironment& env) -> std::unique_ptr<QWidget> {
            auto view = std::make_unique<MainWindowView>(
                *env.model, [](MainDestination destination) { return new QLabel(rawValue(destination)); },
                // The feedback link is the stop after the list.
                MainWindowView::Links{QUrl(QStringLiteral("https://feedback.example/")), [](const QUrl&) {}, {}});
            view->resize(1040, 720);
            return view;
        },
        [](testing::AppTestEnvironment& env, QWidget&) {
            return int(std::find(kAllMainDestinations.begin(), kAllMainDestinations.end(),
                                 env.model->destination()) -
                       kAllMainDestinations.begin());
        },
        [](QWidget& view) { return static_cast<MainWindowView&>(view).currentPage(); }, Qt::Key_Down,
        Qt::Key_Up},
    TabListCase{"SettingsTabs",
                [](testing::AppTestEnvironment& env) -> std::unique_ptr<QWidget> {
                    auto view = std::make_unique<SettingsView>(SettingsContext{*env.model, env.time});
                    view->resize(820, 900);
                    return view;
                },
                [](testing::AppTestEnvironment&, QWidget& view) {
                    const SettingsTab shown = static_cast<SettingsView&>(view).selection();
                    return int(std::find(kAllSettingsTabs.begin(), kAllSettingsTabs.end(), shown) -
                               kAllSettingsTabs.begin());
                },
                [](QWidget& view) { return static_cast<SettingsView&>(view).page(); }, Qt::Key_Right,
                Qt::Key_Left},
    TabListCase{"InsightsTabs",
                [](testing::AppTestEnvironment& env) -> std::unique_ptr<QWidget> {
                    auto view = std::make_unique<InsightsView>(
                        *env.model, QLocale(QLocale::English, QLocale::UnitedStates));
                    view->resize(820, 720);
                    return view;
                },
                [](testing::AppTestEnvironment& env, QWidget&) {
                    return env.model->insightsTab() == QStringLiteral("Overview") ? 0 : 1;
                },
                [](QWidget&) -> QWidget* { return nullptr; }, Qt::Key_Right, Qt::Key_Left},
};

class TabListTest : public ::testing::TestWithParam<TabListCase> {
protected:
    void SetUp() override {
        env.makeModel();
        window = GetParam().make(env);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list = window->findChild<TabList*>();
        ASSERT_NE(list, nullptr);
        tabs = list->tabs();
        ASSERT_GE(tabs.size(), 2);
    }

    int shown() { return GetParam().shown(env, *window); }

    // The tabs Tab can reach.
    QList<QAbstractButton*> stops() const {
        QList<QAbstractButton*> reached;
        for (QAbstractButton* tab : tabs)
            if ((tab->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && tab->isVisible() && tab->isEnabled())
                reached << tab;
        return reached;
    }

    // Whether the tab of `index` alone is current: its page shows, it alone is selected (and said to be),
    // it alone takes Tab, and it has the focus.
    ::testing::AssertionResult aloneCurrent(int index) {
        if (shown() != index)
            return ::testing::AssertionFailure() << "the page of tab " << shown() << " shows";
        for (int i = 0; i < tabs.size(); ++i) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(tabs[i]);
            const bool current = i == index;
            if (bool(element->state().selected) != current ||
                (element->text(QAccessible::Description) == QStringLiteral("selected")) != current)
                return ::testing::AssertionFailure()
                       << "tab " << i << " is heard as " << (current ? "not " : "") << "selected";
        }
        if (stops() != QList<QAbstractButton*>{tabs[index]})
            return ::testing::AssertionFailure() << stops().size() << " tabs take Tab";
        if (QApplication::focusWidget() != tabs[index])
            return ::testing::AssertionFailure() << "the focus is elsewhere";
        return ::testing::AssertionSuccess();
    }

    testing::AppTestEnvironment env;
    std::unique_ptr<QWidget> window;
    TabList* list = nullptr;
    QList<QAbstractButton*> tabs;
};

// Tab reaches the current tab alone: it leaves the list from there, and Shift+Tab comes back to it.
TEST_P(TabListTest, IsOneTabStopOnTheCurrentTab) {
    QAbstractButton* current = tabs[shown()];
    EXPECT_EQ(stops(), QList<QAbstractButton*>{current});
    current->setFocus(Qt::TabFocusReason);
    QTest::keyClick(current, Qt::Key_Tab);
    QWidget* after = QApplication::focusWidget();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(tabs.contains(after)) << "Tab went on to another tab";
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), current);
}

// The arrows along the list, and across it, choose the tab before or after, Home the first and End the last;
// at either end the choice stays; the page shows and the focus goes with the choice. A key with Ctrl
// chooses nothing.
TEST_P(TabListTest, TheArrowsHomeAndEndChooseATabAndTakeTheFocus) {
    const TabListCase& c = GetParam();
    const int last = int(tabs.size()) - 1;
    const Qt::Key across = c.next == Qt::Key_Down ? Qt::Key_Right : Qt::Key_Down;
    struct Step final {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int chosen;
    };
    const Step steps[] = {
        {"next", c.next, Qt::NoModifier, 1},
        {"End", Qt::Key_End, Qt::NoModifier, last},
        {"next at the end", c.next, Qt::NoModifier, last},
        {"previous", c.previous, Qt::NoModifier, last - 1},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0},
        {"previous at the start", c.previous, Qt::NoModifier, 0},
        {"keypad next", c.next, Qt::KeypadModifier, 1},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
        {"across", across, Qt::NoModifier, std::min(2, last)},
    };
    tabs[shown()]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(aloneCurrent(0));
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_TRUE(aloneCurrent(step.chosen)) << step.name;
    }
}

// Return and Space on the current tab leave its page as it is, the focus there.
TEST_P(TabListTest, ReturnAndSpaceOnTheCurrentTabChangeNothing) {
    QAbstractButton* current = tabs[shown()];
    current->setFocus(Qt::TabFocusReason);
    const QWidget* page = GetParam().page(*window);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(aloneCurrent(0)) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(GetParam().page(*window), page) << "the page was made afresh";
    }
}

// Screen readers meet a page tab list of page tabs, each by its name; Press on another tab chooses it, its
// page showing and the focus going with it, as a click does.
TEST_P(TabListTest, IsAPageTabListWhoseTabsPressChooses) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::PageTabList);
    for (QAbstractButton* tab : tabs) {
        QAccessibleInterface* tabElement = QAccessible::queryAccessibleInterface(tab);
        EXPECT_EQ(tabElement->role(), QAccessible::PageTab);
        EXPECT_EQ(tabElement->parent()->role(), QAccessible::PageTabList);
        EXPECT_FALSE(tabElement->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(tabElement->state().checked) << "a tab is selected, not checked";
    }
    ASSERT_TRUE(testing::accessibleAction(tabs[1], QStringLiteral("Press")));
    EXPECT_TRUE(aloneCurrent(1));
}

// A click chooses the tab and gives it the focus, from the tab before or from inside the page.
TEST_P(TabListTest, AClickChoosesTheTabAndGivesItTheFocus) {
    tabs[0]->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_TRUE(aloneCurrent(1));
    // A press let go off the tab chooses nothing and takes no focus.
    QTest::mousePress(tabs[0], Qt::LeftButton);
    QTest::mouseRelease(tabs[0], Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_TRUE(aloneCurrent(1));
}

INSTANTIATE_TEST_SUITE_P(Lists, TabListTest, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<TabListCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drevan
