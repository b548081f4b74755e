// Every place Tab stops is a control a screen reader can name, with the role and the value it expects:
// containers take no focus, and the controls that paint themselves or stand for a number or a choice say
// what they are and what they hold. Offscreen, through the same accessibility interfaces the AT-SPI bridge
// hands on.

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/NumberField.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/MainWindow/FirstRunFlowView.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/PhaseRing.h"

#include "Settings/SettingsTestSupport.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SentAccessibleEvents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace drevan {
namespace {

// The widgets Tab stops on in `window`, in order, once round.
std::vector<QWidget*> tabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy())
            stops.push_back(w);
    return stops;
}

// A container: a scroll area that is no list or table, or the widget the first-run flow lays its steps on.
bool isContainer(const QWidget* widget) {
    if (qobject_cast<const QAbstractScrollArea*>(widget))
        return !qobject_cast<const QAbstractItemView*>(widget);
    return qobject_cast<const FirstRunFlowView*>(widget) != nullptr;
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct PageCase final {
    const char* name;
    MainDestination destination;
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PageStopsTest : public ::testing::TestWithParam<PageCase> {
protected:
    testing::AppTestEnvironment env;
};

TEST_P(PageStopsTest, NoContainerIsAStop) {
    AppModel& model = env.makeModel();
    model.createGoal(QStringLiteral("Read paper"), std::nullopt, std::nullopt, false);
    model.setDestination(GetParam().destination);
    MainWindowView window(
        model, [&](MainDestination d) { return makeMainPage(model, env.time, d); }, MainWindowView::Links{});
    window.resize(1040, 720);
    window.show();
    settle();
    const std::vector<QWidget*> stops = tabStops(&window);
    // At least the sidebar's one stop, on the page's row, and a control of the page.
    ASSERT_GE(stops.size(), 2u);
    for (QWidget* stop : stops) {
        EXPECT_FALSE(isContainer(stop)) << stop->metaObject()->className() << " " << stop->width() << "x"
                                        << stop->height() << " is a stop";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageStopsTest,
                         ::testing::Values(PageCase{"Focus", MainDestination::focus},
                                           PageCase{"Sessions", MainDestination::sessions},
                                           PageCase{"Insights", MainDestination::insights},
                                           PageCase{"Settings", MainDestination::settings}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstRunStopsTest, TheFlowIsNoStopAndReturnOnTheStepsControlMovesOn) {
    testing::AppTestEnvironment env;
    AppModel& model = env.makeModel();
    // In a window of its own, as the app shows it.
    QWidget window;
    auto* flow = new FirstRunFlowView(model, &window);
    flow->resize(540, 620);
    window.resize(540, 620);
    window.show();
    settle();
    const std::vector<QWidget*> stops = tabStops(&window);
    ASSERT_FALSE(stops.empty());
    for (QWidget* stop : stops) {
        EXPECT_FALSE(isContainer(stop)) << stop->metaObject()->className() << " is a stop";
    }
    // Return on the step's control, its main button, presses it.
    QTest::keyClick(stops.front(), Qt::Key_Return);
    EXPECT_EQ(model.onboardingStep(), OnboardingStep::dailyGoal);
}

TEST(AddFieldTest, TheAddFieldIsNamedByItsPlaceholderEmptyOrTyped) {
    testing::AppTestEnvironment env;
    AppModel& model = env.makeModel();
    std::unique_ptr<QWidget> page(makeMainPage(model, env.time, MainDestination::focus));
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (edit->placeholderText() == QStringLiteral("Add a goal\u2026"))
            field = edit;
    ASSERT_NE(field, nullptr);
    for (const QString& typed : {QString(), QStringLiteral("Water the plants")}) {
        field->setText(typed);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Add a goal\u2026"));
        EXPECT_EQ(element->role(), QAccessible::EditableText);
    }
}

// The sessions-per-day stepper is a spin button holding the number it steps from, which a screen reader
// can set and step (that it hears the number change is shown on the bus, in the desktop tests).
TEST(SessionStepperTest, IsASpinButtonThatReadsSetsAndAnnouncesItsNumber) {
    struct Case {
        const char* draft;
        int value; // what it reads
    };
    for (const Case& c : {Case{"2", 2}, Case{"07", 7}, Case{"", 2}, Case{"abc", 2}, Case{"99", 99}}) {
        DailyGoalNumberField field(QString::fromUtf8(c.draft), QStringLiteral("Sessions per day"));
        QAccessibleInterface* stepper = QAccessible::queryAccessibleInterface(field.stepper());
        ASSERT_NE(stepper, nullptr);
        EXPECT_EQ(stepper->role(), QAccessible::SpinBox) << c.draft;
        EXPECT_EQ(stepper->text(QAccessible::Name), QStringLiteral("Sessions per day"));
        ASSERT_NE(stepper->valueInterface(), nullptr);
        EXPECT_EQ(stepper->valueInterface()->currentValue().toInt(), c.value) << c.draft;
        EXPECT_EQ(stepper->valueInterface()->minimumValue().toInt(), 1);
        EXPECT_EQ(stepper->valueInterface()->maximumValue().toInt(), 99);
        EXPECT_EQ(stepper->text(QAccessible::Value), QString::number(c.value));
    }

    DailyGoalNumberField field(QStringLiteral("2"), QStringLiteral("Sessions per day"));
    QSignalSpy edited(&field, &DailyGoalNumberField::edited);
    QAccessibleInterface* stepper = QAccessible::queryAccessibleInterface(field.stepper());
    QTest::keyClick(field.stepper(), Qt::Key_Up);
    EXPECT_EQ(field.draft(), QStringLiteral("3"));
    EXPECT_EQ(stepper->valueInterface()->currentValue().toInt(), 3);

    // Set by a screen reader: written as the user's edit, out of range refused.
    stepper->valueInterface()->setCurrentValue(12);
    EXPECT_EQ(field.draft(), QStringLiteral("12"));
    stepper->valueInterface()->setCurrentValue(100);
    EXPECT_EQ(field.draft(), QStringLiteral("12"));
    ASSERT_EQ(edited.size(), 2);
    EXPECT_EQ(edited.at(1).at(0).toString(), QStringLiteral("12"));

    // Its actions step it as its halves do.
    ASSERT_NE(stepper->actionInterface(), nullptr);
    stepper->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(field.draft(), QStringLiteral("11"));
}

// A field that holds a number is a spin button read whole: its name, its text as its value, its range; a
// screen reader that sets the value writes the number, and Up and Down in it step it. As text, Qt's bridge
// gave the selection a character short ("2 selected" for 25).
TEST(NumberFieldTest, IsASpinButtonReadWholeThatUpAndDownStep) {
    SettingsStepperRow row(QStringLiteral("Focus"), SettingsRange{1, 1440}, QStringLiteral("min"),
                           [] { return std::int64_t{25}; }, [](std::int64_t) {});
    DailyGoalNumberField daily(QStringLiteral("7"), QStringLiteral("Sessions per day"));
    QLineEdit estimate(QStringLiteral("12"));
    estimate.setPlaceholderText(QStringLiteral("\u2014"));
    estimate.setAccessibleName(QStringLiteral("Estimated sessions, optional"));
    markNumberField(&estimate, 1, 99);
    struct Case {
        const char* name;
        QLineEdit* field;
        int value, least, greatest;
        const char* unit; // shown after the field
    };
    for (const Case& c : {Case{"Focus value", row.field(), 25, 1, 1440, "min"},
                          Case{"Sessions per day", daily.lineEdit(), 7, 1, 99, ""},
                          Case{"Estimated sessions, optional", &estimate, 12, 1, 99, ""}}) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(c.field);
        ASSERT_NE(element, nullptr) << c.name;
        EXPECT_EQ(element->role(), QAccessible::SpinBox) << c.name;
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(element->text(QAccessible::Value), QString::number(c.value)) << c.name;
        // No description that repeats the placeholder: the unit where the row shows one, else none.
        EXPECT_EQ(element->text(QAccessible::Description), QString::fromUtf8(c.unit)) << c.name;
        ASSERT_NE(element->valueInterface(), nullptr) << c.name;
        EXPECT_EQ(element->valueInterface()->currentValue().toInt(), c.value) << c.name;
        EXPECT_EQ(element->valueInterface()->minimumValue().toInt(), c.least) << c.name;
        EXPECT_EQ(element->valueInterface()->maximumValue().toInt(), c.greatest) << c.name;
        // Its text is read whole, and a selection of all of it is all of it.
        ASSERT_NE(element->textInterface(), nullptr) << c.name;
        c.field->selectAll();
        int start = -1, end = -1;
        element->textInterface()->selection(0, &start, &end);
        EXPECT_EQ(element->textInterface()->text(start, end), QString::number(c.value)) << c.name;
        element->valueInterface()->setCurrentValue(c.value + 1);
        EXPECT_EQ(c.field->text(), QString::number(c.value + 1)) << c.name;
        element->valueInterface()->setCurrentValue(c.greatest + 1);
        EXPECT_EQ(c.field->text(), QString::number(c.value + 1)) << c.name << ": out of range is refused";
    }
    // Up and Down step the settings and daily-goal fields, which are one stop each.
    QTest::keyClick(row.field(), Qt::Key_Up);
    EXPECT_EQ(row.field()->text(), QStringLiteral("27"));
    QTest::keyClick(daily.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(daily.draft(), QStringLiteral("7"));
    EXPECT_EQ(daily.stepper()->focusPolicy(), Qt::NoFocus);
}

// The selection Qt makes in a field as the keyboard goes (its text unselected) is not told: told once the
// next control has the focus, Orca read it as the field's ("Text unselected.") before the next control. A
// number field's selection as the keyboard comes in is not told either: a screen reader slow to take it in
// found the number already unselected, and said so all the same, where a spin box never has it said; a text
// field's is, as what Tab selected ("Outline chapter selected"). A selection made while the keyboard stays in
// the field is told, whatever the field.
TEST(FieldSelectionTest, IsNotToldAsTheKeyboardLeavesNorAsItComesToANumber) {
    struct Case {
        const char* name;
        bool number;
        int toldOnArrival;
    };
    for (const Case& c : {Case{"number", true, 0}, Case{"text", false, 1}}) {
        QWidget window;
        auto* field = new QLineEdit(QStringLiteral("25"), &window);
        field->setAccessibleName(QStringLiteral("Focus value"));
        if (c.number)
            markNumberField(field, 1, 1440);
        auto* next = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        const auto told = [field] {
            int selections = 0;
            for (const testing::SentAccessibleEvent& event : testing::sentAccessibleEvents())
                selections +=
                    event.type == QAccessible::TextSelectionChanged && event.object == field ? 1 : 0;
            return selections;
        };
        const auto tellSelection = [field](int start, int end) {
            QAccessibleTextSelectionEvent selection(field, start, end);
            testing::tellThroughTheApp(selection);
        };
        testing::sentAccessibleEvents().clear();

        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus()) << c.name;
        tellSelection(0, 2);
        EXPECT_EQ(told(), c.toldOnArrival) << c.name << ": as the keyboard came in";

        QApplication::processEvents();
        tellSelection(0, 1);
        EXPECT_EQ(told(), c.toldOnArrival + 1) << c.name << ": a selection made in the field";

        next->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(next->hasFocus()) << c.name;
        tellSelection(0, 0);
        EXPECT_EQ(told(), c.toldOnArrival + 1) << c.name << ": as the keyboard left";
    }
}

class GeneralStopsTest : public ::testing::Test, public testing::SettingsViewFixture {
protected:
    std::vector<QAbstractButton*> segments(SettingsView& view) {
        std::vector<QAbstractButton*> found;
        for (const char* label : {"System", "Light", "Dark"})
            for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
                if (button->text() == QString::fromUtf8(label))
                    found.push_back(button);
        return found;
    }
};

// The appearance choice is one group of radio buttons: Tab enters it on the chosen one and leaves it from
// there, the arrows move the choice, and each reads its checked state.
TEST_F(GeneralStopsTest, TheAppearanceChoiceIsOneRadioGroupEnteredOnTheChosen) {
    auto view = makeSettings();
    view->select(SettingsTab::general);
    settle();
    const std::vector<QAbstractButton*> choices = segments(*view);
    ASSERT_EQ(choices.size(), 3u);
    const auto checkedStates = [&] {
        std::vector<bool> states;
        for (QAbstractButton* choice : choices) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(choice);
            EXPECT_EQ(element->role(), QAccessible::RadioButton) << choice->text().toStdString();
            EXPECT_TRUE(element->state().checkable);
            states.push_back(element->state().checked);
        }
        return states;
    };
    EXPECT_EQ(checkedStates(), (std::vector<bool>{false, false, true})); // dark, the default

    const std::vector<QWidget*> stops = tabStops(view.get());
    EXPECT_EQ(std::count(stops.begin(), stops.end(), choices[0]), 0);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), choices[1]), 0);
    const auto dark = std::find(stops.begin(), stops.end(), choices[2]);
    ASSERT_NE(dark, stops.end());
    ASSERT_NE(dark, stops.begin());
    // Tab from the stop before the choice lands on "Dark".
    (*(dark - 1))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), choices[2]);

    // Left chooses "Light" and takes the focus there; it is saved and becomes the one Tab reaches.
    QTest::keyClick(choices[2], Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), choices[1]);
    EXPECT_EQ(checkedStates(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(storedSettings().appearance, AppearancePreference::light);
    const std::vector<QWidget*> after = tabStops(view.get());
    EXPECT_EQ(std::count(after.begin(), after.end(), choices[1]), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), choices[2]), 0);

    // A screen reader's Toggle chooses too.
    QAccessibleInterface* system = QAccessible::queryAccessibleInterface(choices[0]);
    ASSERT_TRUE(
        system->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    system->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(storedSettings().appearance, AppearancePreference::system);
}

// The recorder reads its shortcut as its description, as it shows it, and none once cleared.
TEST_F(GeneralStopsTest, TheRecorderReadsItsShortcut) {
    auto view = makeSettings();
    view->select(SettingsTab::general);
    settle();
    auto* editor = view->findChild<QKeySequenceEdit*>();
    ASSERT_NE(editor, nullptr);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(editor);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Start / Stop"));
    const QString shown = QKeySequence(Qt::META | Qt::ALT | Qt::Key_F).toString(QKeySequence::NativeText);
    EXPECT_EQ(element->text(QAccessible::Description), shown);

    // A key-sequence field, which the desktop's bridge hands on as an editable text, holding the shortcut.
    EXPECT_EQ(element->role(), QAccessible::HotkeyField);
    EXPECT_TRUE(element->state().editable);
    EXPECT_TRUE(element->state().focusable);
    EXPECT_EQ(element->text(QAccessible::Value), shown);

    editor->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    const QString changed = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P).toString(QKeySequence::NativeText);
    EXPECT_EQ(element->text(QAccessible::Description), changed);
    EXPECT_EQ(element->text(QAccessible::Value), changed);
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Clear"))
            button->click();
    EXPECT_EQ(element->text(QAccessible::Description), QString());
    EXPECT_EQ(element->text(QAccessible::Value), QString());
}

// A running ring is a progress bar named for its phase, whose value is the share of the time left in percent
// and whose description is that time; an idle ring stands for a duration, with no progress to tell.
TEST(PhaseRingStopTest, ARunningRingIsAProgressBarOfTheTimeLeft) {
    struct Case {
        const char* name;
        double progress;
        std::optional<TimerPhase> phase;
        bool idle;
        QAccessible::Role role;
        int value; // -1: no value
    };
    for (const Case& c : {
             Case{"Focus time remaining", 0.96, TimerPhase::focus, false, QAccessible::ProgressBar, 96},
             Case{"Short break time remaining", 0.2, TimerPhase::shortBreak, false, QAccessible::ProgressBar,
                  20},
             Case{"Focus time remaining", 1.4, TimerPhase::focus, false, QAccessible::ProgressBar, 100},
             Case{"Long break time remaining", 0.004, TimerPhase::longBreak, false, QAccessible::ProgressBar,
                  0},
             Case{"Focus duration", 1, std::nullopt, true, QAccessible::Client, -1},
         }) {
        PhaseRing ring(180);
        ring.setState(c.progress, c.phase, QStringLiteral("12:34"), c.idle, false);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&ring);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(element->role(), c.role) << c.name << " " << c.progress;
        EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("12:34"));
        if (c.value < 0) {
            EXPECT_EQ(element->valueInterface(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(element->valueInterface(), nullptr) << c.name;
        EXPECT_EQ(element->valueInterface()->currentValue().toInt(), c.value) << c.name << " " << c.progress;
        EXPECT_EQ(element->valueInterface()->minimumValue().toInt(), 0);
        EXPECT_EQ(element->valueInterface()->maximumValue().toInt(), 100);
        // A screen reader cannot move the timer.
        element->valueInterface()->setCurrentValue(50);
        EXPECT_EQ(element->valueInterface()->currentValue().toInt(), c.value);
    }
}

// The volume reads as a percentage and moves a percent a key.
TEST_F(GeneralStopsTest, TheVolumeReadsAPercentage) {
    auto view = makeSettings();
    view->select(SettingsTab::alerts);
    settle();
    QSlider* slider = pageOf<AlertsSettingsPage>(*view).volumeSlider();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Slider);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Volume"));
    ASSERT_NE(element->valueInterface(), nullptr);
    EXPECT_EQ(element->valueInterface()->currentValue().toInt(), 80);
    EXPECT_EQ(element->valueInterface()->maximumValue().toInt(), 100);
    EXPECT_EQ(element->valueInterface()->minimumValue().toInt(), 0);

    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(element->valueInterface()->currentValue().toInt(), 81);
    EXPECT_DOUBLE_EQ(storedSettings().volume, 0.81);
    element->valueInterface()->setCurrentValue(30);
    EXPECT_DOUBLE_EQ(storedSettings().volume, 0.3);
    EXPECT_EQ(element->valueInterface()->currentValue().toInt(), 30);
}

// The Sound picker is read as a combo box named "Sound" holding its sound, not named by the sound; a new
// choice is what it then holds.
TEST_F(GeneralStopsTest, TheSoundPickerIsNamedByItsLabelAndReadsItsSound) {
    auto view = makeSettings();
    view->select(SettingsTab::alerts);
    settle();
    QComboBox* picker = pageOf<AlertsSettingsPage>(*view).soundPicker();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(picker);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::ComboBox);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Sound"));
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("Glass"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("Glass"));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    ASSERT_NE(picker->currentText(), QStringLiteral("Glass"));
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Sound"));
    EXPECT_EQ(element->text(QAccessible::Value), picker->currentText());
    EXPECT_EQ(element->text(QAccessible::Description), picker->currentText());
    // Its choices are its items, the chosen one selected, as Down and Up tell them.
    ASSERT_EQ(element->childCount(), picker->count());
    QAccessibleInterface* choice = element->child(picker->currentIndex());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->role(), QAccessible::ListItem);
    EXPECT_EQ(choice->text(QAccessible::Name), picker->currentText());
    EXPECT_TRUE(choice->state().selected);
    EXPECT_EQ(element->indexOfChild(choice), picker->currentIndex());
    ASSERT_TRUE(element->actionInterface());
    EXPECT_TRUE(
        element->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
}

// The Insights filters read the choice they hold, not only what they filter by, and follow a new choice made
// in their menus.
TEST(InsightsFiltersTest, EachFilterReadsItsChoice) {
    testing::AppTestEnvironment env;
    AppModel& model = env.makeModel();
    std::unique_ptr<QWidget> page(makeMainPage(model, env.time, MainDestination::insights));
    page->resize(900, 700);
    page->show();
    settle();
    int found = 0;
    for (HistoryFilter* filter : page->findChildren<HistoryFilter*>()) {
        if (filter->accessibleName() != QStringLiteral("Date") &&
            filter->accessibleName() != QStringLiteral("Project"))
            continue;
        ++found;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(filter);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), filter->accessibleName());
        EXPECT_EQ(element->role(), QAccessible::ButtonMenu);
        ASSERT_FALSE(filter->label().isEmpty());
        EXPECT_EQ(element->text(QAccessible::Description), filter->label());
        const QList<QAction*> choices = filter->menu()->actions();
        const auto other = std::find_if(choices.begin(), choices.end(), [](const QAction* choice) {
            return !choice->isSeparator() && !choice->isChecked();
        });
        if (other != choices.end()) {
            // The menu is made anew for the choice, its actions with it.
            const QString chosen = (*other)->text();
            (*other)->trigger();
            settle();
            EXPECT_EQ(filter->label(), chosen) << "the filter kept its choice";
            EXPECT_EQ(element->text(QAccessible::Description), chosen);
        }
    }
    EXPECT_EQ(found, 2);
}

// A menu opened from the keyboard opens with its first item active, so it is spoken; one opened by the
// mouse with none.
TEST(AnnouncementOrderTest, AMenuOpenedByKeyOpensOnItsFirstItem) {
    // As the app installs it for its whole run (the tests' main has already).
    AccessibleAnnouncements::install();
    QWidget window;
    window.resize(200, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    QMenu menu;
    menu.addSection(QStringLiteral("Goal"));
    QAction* off = menu.addAction(QStringLiteral("Move up"));
    off->setEnabled(false);
    QAction* first = menu.addAction(QStringLiteral("Move down"));
    menu.addAction(QStringLiteral("Delete"));

    QTest::mouseClick(&window, Qt::LeftButton);
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(menu.activeAction(), nullptr);
    menu.hide();

    QTest::keyClick(&window, Qt::Key_Menu);
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(menu.activeAction(), first);
    menu.hide();
}

// A menu that holds a current choice (a filter's option, a session's goal, checked) opens on it, whether the
// keyboard or the mouse opened it, as a combo box's list opens on its current item: Return keeps the choice.
// A session's goal menu opened on its first item, "No goal", and Return at once cleared the goal.
TEST(AnnouncementOrderTest, AMenuOpensOnItsCheckedChoiceByKeyOrMouse) {
    AccessibleAnnouncements::install();
    QWidget window;
    window.resize(200, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    QMenu menu;
    menu.addAction(QStringLiteral("No goal"))->setCheckable(true);
    menu.addSeparator();
    QAction* hidden = menu.addAction(QStringLiteral("Hidden"));
    hidden->setCheckable(true);
    hidden->setChecked(true);
    hidden->setVisible(false);
    QAction* chosen = menu.addAction(QStringLiteral("Read paper"));
    chosen->setCheckable(true);
    chosen->setChecked(true);
    menu.addAction(QStringLiteral("Outline chapter"));
    for (const bool byKey : {false, true}) {
        if (byKey)
            QTest::keyClick(&window, Qt::Key_Menu);
        else
            QTest::mouseClick(&window, Qt::LeftButton);
        menu.popup(window.mapToGlobal(QPoint(10, 10)));
        EXPECT_EQ(menu.activeAction(), chosen) << (byKey ? "by key" : "by mouse");
        menu.hide();
    }
}

// A chooser's highlighted row told as the focus, while the keyboard stays in its field, moves a screen
// reader's focus there: once the chooser closes (Escape), the field announced again is announced, where it
// was dropped as the focus already told.
TEST(AnnouncementOrderTest, AFieldIsAnnouncedAgainAfterAChoosersRowWasTheFocus) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* choices = new QListWidget(&window);
    choices->addItems({QStringLiteral("Outline chapter"), QStringLiteral("Read paper")});
    choices->setFocusPolicy(Qt::NoFocus);
    window.resize(200, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    testing::sentAccessibleEvents().clear();

    QAccessibleEvent focus(field, QAccessible::Focus);
    testing::tellThroughTheApp(focus);
    QAccessibleEvent again(field, QAccessible::Focus);
    testing::tellThroughTheApp(again);
    EXPECT_EQ(testing::sentFocusEvents(field), 1) << "the field already announced is announced again";

    QAccessibleEvent row(choices, QAccessible::Focus);
    row.setChild(1);
    testing::tellThroughTheApp(row);
    choices->hide();
    QAccessibleEvent back(field, QAccessible::Focus);
    testing::tellThroughTheApp(back);
    EXPECT_EQ(testing::sentFocusEvents(field), 2) << "the field is not announced after the chooser closed";
}

} // namespace
} // namespace drevan
