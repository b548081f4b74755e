// The painted controls say what they are, as a screen reader reads them: a choice of one among several is a
// radio button checked while chosen, in a group named by what it chooses; a header that opens a section is an
// expandable button expanded or collapsed, a window is a window, and a stack that only swaps content is no
// container named on the way to a control. Offscreen, through the accessibility interfaces the AT-SPI bridge
// hands on (the events it sends for the changes are checked on the bus, in the desktop tests: offscreen, Qt
// sends none).

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Shell/AppWindow.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"

#include "Support/AccessibleAction.h"
#include "Support/AppTestEnvironment.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace drevan {
namespace {

QWidget* namedIn(QWidget* host, const QString& name) {
    for (QWidget* widget : host->findChildren<QWidget*>()) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
        if (element && element->text(QAccessible::Name) == name && widget->isVisibleTo(host))
            return widget;
    }
    return nullptr;
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A host showing the control, made over the test's model.
using MakeHost = std::function<std::unique_ptr<QWidget>(AppModel&)>;

struct ChoiceCase final {
    const char* name;
    MakeHost host;
    const char* control; // its accessible name, chosen by the test
    const char* other;   // a choice of the same set, chosen before
    const char* group;   // the name of the group both are heard in, where they are in one
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

std::unique_ptr<QWidget> projectsSheet(AppModel& model) {
    return std::make_unique<ProjectManagerSheet>(model, std::nullopt, false);
}

std::unique_ptr<QWidget> focusPage(AppModel& model) {
    model.createGoal(QStringLiteral("Read paper"), std::nullopt, std::nullopt, false);
    model.createGoal(QStringLiteral("Draft outline"), std::nullopt, std::nullopt, true);
    auto page = std::make_unique<FocusView>(model);
    page->resize(1040, 720);
    return page;
}

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
protected:
    testing::AppTestEnvironment env;
};

// The control and the one chosen before are radio buttons; a click checks the control and unchecks the other;
// a screen reader's Press or Toggle on the chosen one leaves it chosen, on the other chooses that.
TEST_P(ChoiceTest, IsARadioButtonCheckedWhileChosen) {
    const ChoiceCase& c = GetParam();
    AppModel& model = env.makeModel();
    std::unique_ptr<QWidget> host = c.host(model);
    host->show();
    settle();
    QWidget* control = namedIn(host.get(), QString::fromUtf8(c.control));
    QWidget* other = namedIn(host.get(), QString::fromUtf8(c.other));
    ASSERT_TRUE(control) << c.control;
    ASSERT_TRUE(other) << c.other;
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
    QAccessibleInterface* otherElement = QAccessible::queryAccessibleInterface(other);
    EXPECT_EQ(element->role(), QAccessible::RadioButton);
    EXPECT_EQ(otherElement->role(), QAccessible::RadioButton);
    EXPECT_TRUE(element->state().checkable);
    EXPECT_FALSE(element->state().checked);
    EXPECT_TRUE(otherElement->state().checked);

    QTest::mouseClick(control, Qt::LeftButton);
    settle();
    EXPECT_TRUE(element->state().checked);
    EXPECT_FALSE(otherElement->state().checked);

    for (const char* action : {"Press", "Toggle"}) {
        EXPECT_TRUE(testing::accessibleAction(control, QString::fromLatin1(action))) << action;
        settle();
        EXPECT_TRUE(element->state().checked) << action << " unchose it";
    }
    EXPECT_TRUE(testing::accessibleAction(other, QStringLiteral("Toggle")));
    settle();
    EXPECT_TRUE(otherElement->state().checked);
    EXPECT_FALSE(element->state().checked);
}

// The group element nearest above a choice, if there is one.
QAccessibleInterface* groupAbove(QAccessibleInterface* element) {
    for (QAccessibleInterface* above = element->parent(); above; above = above->parent())
        if (above->role() == QAccessible::Grouping)
            return above;
    return nullptr;
}

// The choices of a set sit in one group element named by what they choose, a screen reader naming it as the
// keyboard comes to them; choices that are no set of a row (a goal row's) are in none.
TEST_P(ChoiceTest, IsInAGroupNamedByWhatItChooses) {
    const ChoiceCase& c = GetParam();
    AppModel& model = env.makeModel();
    std::unique_ptr<QWidget> host = c.host(model);
    host->show();
    settle();
    QWidget* control = namedIn(host.get(), QString::fromUtf8(c.control));
    QWidget* other = namedIn(host.get(), QString::fromUtf8(c.other));
    ASSERT_TRUE(control && other);
    QAccessibleInterface* group = groupAbove(QAccessible::queryAccessibleInterface(control));
    if (!c.group) {
        EXPECT_EQ(group, nullptr) << group->text(QAccessible::Name).toStdString();
        return;
    }
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(QAccessible::Name), QString::fromUtf8(c.group));
    EXPECT_EQ(groupAbove(QAccessible::queryAccessibleInterface(other)), group);
    // Only the choices: no other control of the row is heard as one of the group's.
    for (int i = 0; i < group->childCount(); ++i)
        EXPECT_EQ(group->child(i)->role(), QAccessible::RadioButton)
            << group->child(i)->text(QAccessible::Name).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ChoiceTest,
    ::testing::Values(ChoiceCase{"ProjectsSheetSwatch", projectsSheet, "Mint", "Blue", "Project color"},
                      // With the save button of a project being edited beside the swatches.
                      ChoiceCase{"PanelSwatch",
                                 [](AppModel&) -> std::unique_ptr<QWidget> {
                                     return std::make_unique<ColorSwatchRow>(true);
                                 },
                                 "Mint", "Blue", "Project color"},
                      ChoiceCase{"ProjectList", projectsSheet, "Archived (0)", "Active (0)", "Project list"},
                      ChoiceCase{"AchievementFilter",
                                 [](AppModel&) -> std::unique_ptr<QWidget> {
                                     return std::make_unique<AchievementsSection>();
                                 },
                                 "Discovered", "All", "Achievement collection filter"},
                      ChoiceCase{"Appearance",
                                 [](AppModel& model) -> std::unique_ptr<QWidget> {
                                     return std::make_unique<GeneralSettingsPage>(model);
                                 },
                                 "Light", "Dark", "Appearance"},
                      // The goal the next run is for: one at a time, the new goal chosen when it was added.
                      ChoiceCase{"GoalRow", focusPage, "Select Read paper", "Select Draft outline", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisclosureCase final {
    const char* name;
    MakeHost host;
    const char* control;
};

void PrintTo(const DisclosureCase& c, std::ostream* out) {
    *out << c.name;
}

class DisclosureTest : public ::testing::TestWithParam<DisclosureCase> {
protected:
    testing::AppTestEnvironment env;
};

// A header that opens a section is a push button, never a check box: expandable, collapsed until a click
// opens it, then expanded, and a screen reader's Press closes it again.
TEST_P(DisclosureTest, IsAnExpandableButtonExpandedOrCollapsed) {
    const DisclosureCase& c = GetParam();
    AppModel& model = env.makeModel();
    std::unique_ptr<QWidget> host = c.host(model);
    host->show();
    settle();
    QWidget* control = namedIn(host.get(), QString::fromUtf8(c.control));
    ASSERT_TRUE(control) << c.control;
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_TRUE(element->state().expandable);
    EXPECT_TRUE(element->state().collapsed);
    EXPECT_FALSE(element->state().expanded);
    EXPECT_FALSE(element->state().checkable);

    QTest::mouseClick(control, Qt::LeftButton);
    settle();
    EXPECT_TRUE(element->state().expanded);
    EXPECT_FALSE(element->state().collapsed);
    EXPECT_FALSE(element->state().checked);

    ASSERT_TRUE(testing::accessibleAction(control, QStringLiteral("Press")));
    settle();
    EXPECT_TRUE(element->state().collapsed);
    EXPECT_FALSE(element->state().expanded);
}

INSTANTIATE_TEST_SUITE_P(Controls, DisclosureTest,
                         ::testing::Values(DisclosureCase{"DoneGroup",
                                                          [](AppModel& model) {
                                                              std::unique_ptr<QWidget> page =
                                                                  focusPage(model);
                                                              model.setGoalDone(model.goals().front(), true);
                                                              return page;
                                                          },
                                                          "Done \u00B7 1"},
                                           DisclosureCase{"RankRules",
                                                          [](AppModel&) -> std::unique_ptr<QWidget> {
                                                              return std::make_unique<RankDetailSheet>(
                                                                  RankProgress::initial(), QLocale());
                                                          },
                                                          "How ranks work"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The app's windows are windows, named by their title, whatever page they hold.
TEST(AccessibleWindowTest, AnAppWindowIsAWindowNamedByItsTitle) {
    AppWindow window(new QWidget);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&window);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->role(), QAccessible::Window);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("tarnwick"));
}

// Nothing between a goal row's "Start" and the window is a layered pane: the row's status only swaps what it
// shows, and a screen reader would speak a layered pane before the button at every visit.
TEST(AccessibleWindowTest, NoLayeredPaneLiesAboveAGoalsStart) {
    testing::AppTestEnvironment env;
    AppModel& model = env.makeModel();
    std::unique_ptr<QWidget> page = focusPage(model);
    page->show();
    settle();
    QWidget* start = namedIn(page.get(), QStringLiteral("Start focus on Read paper"));
    ASSERT_TRUE(start);
    for (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(start); element;
         element = element->parent())
        EXPECT_NE(element->role(), QAccessible::LayeredPane)
            << (element->object() ? element->object()->metaObject()->className() : "?");
}

// A stack is read as the page it shows: that page is its one child, whichever it is; the pages kept built
// for their next turn are no children a screen reader walks.
TEST(AccessibleWindowTest, AStackIsReadAsThePageItShows) {
    QWidget window;
    auto* stack = new ContentStack(&window);
    QList<QLabel*> pages;
    for (const char* name : {"First", "Second", "Third"}) {
        pages << new QLabel(QString::fromLatin1(name));
        stack->addWidget(pages.back());
    }
    window.show();
    settle();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(stack);
    ASSERT_TRUE(element);
    for (const int shown : {0, 2, 1}) {
        stack->setCurrentIndex(shown);
        ASSERT_EQ(element->childCount(), 1) << shown;
        QAccessibleInterface* page = element->child(0);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->object(), pages[shown]);
        EXPECT_EQ(element->indexOfChild(page), 0);
        EXPECT_EQ(element->indexOfChild(QAccessible::queryAccessibleInterface(pages[(shown + 1) % 3])), -1);
    }
}

} // namespace
} // namespace drevan
