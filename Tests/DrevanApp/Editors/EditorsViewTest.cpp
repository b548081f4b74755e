// The editors offscreen over a real store in a temporary HOME with the fake clock (UTC): goal editor,
// project picker and manager, daily-goal section and onboarding step.
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Editors/DailyGoalOnboardingView.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/Shell/SheetFit.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "Fakes/FakePanelStruts.h"
#include "Fakes/FakeWindowFrames.h"
#include "Support/AccessibleAction.h"
#include "Support/EditorTestSupport.h"
#include "Support/Pixels.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace drevan::testing {
namespace {

// Searches every descendant of type W in Qt's child order and returns the first whose accessible
// name matches, or null if none does.
template <class W> W* named(QWidget* root, const QString& name) {
    for (W* widget : root->findChildren<W*>())
        if (widget->accessibleName() == name)
            return widget;
    return nullptr;
}

// The texts of the labels that are shown.
QStringList shownTexts(QWidget* root) {
    // Only labels visible relative to root, and with text, are collected, so hidden error labels
    // and empty placeholders never match.
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Separators are written as an em dash, so a whole menu can be compared as one list of strings.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// The texts of the checked actions; an empty list means the menu marks no choice.
QStringList checkedItems(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            texts << action->text();
    return texts;
}

// Base fixture: each test gets a fresh model over the temporary store. The helpers add projects,
// look them up and type into fields.
class EditorsViewTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void SetUp() override { makeModel(); }

    // Returns a default UUID when the model refuses the name, so a failed create shows up later as
    // a missing project rather than a crash.
    UUID addProject(const char* name, ProjectColor color = ProjectColor::blue) {
        return model->createProject(QString::fromUtf8(name), color).value_or(UUID{});
    }
    // Looks the id up in the model's project list and returns a default FocusProject when it is
    // absent. The tests call it after archiving and expect the project to be found.
    FocusProject project(const UUID& id) const {
        for (const FocusProject& project : model->projects())
            if (project.id == id)
                return project;
        return {};
    }
    // Focus and select-all come first, so the key clicks replace the field's text instead of
    // appending to it, as a user retyping a field would.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

// ---- Goal editor ----

class GoalEditorSheetTest : public EditorsViewTest {
protected:
    // Opens the sheet over a single goal, "Write", estimated at 3 sessions, in project Deep.
    // stored() rereads that goal from the model, so the tests compare against what was saved, not
    // against the fields.
    void SetUp() override {
        EditorsViewTest::SetUp();
        deep = addProject("Deep");
        ASSERT_TRUE(model->createGoal(QStringLiteral("Write"), 3, deep, false));
        sheet = std::make_unique<GoalEditorSheet>(*model, model->goals().front());
        sheet->open();
    }
    // Destroys the sheet in TearDown while the model it edits still exists.
    void TearDown() override { sheet.reset(); }
    FocusGoal stored() const { return model->goals().front(); }

    UUID deep;
    std::unique_ptr<GoalEditorSheet> sheet;
};

// 120 is outside the 1 to 99 estimate range, so Return leaves the sheet open and shows the
// message. Both fields keep what was typed, and the store still holds "Write" and 3.
TEST_F(GoalEditorSheetTest, ARefusedEstimateShowsItsMessageSavesNothingAndKeepsTheFields) {
    EXPECT_EQ(sheet->width(), GoalEditorSheet::kWidth);
    type(sheet->titleField(), QStringLiteral("Rewrite"));
    type(sheet->estimateField(), QStringLiteral("120"));
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(shownTexts(sheet.get()).contains(QStringLiteral("Enter 1–99 sessions, or leave it empty.")));
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("Rewrite"));
    EXPECT_EQ(sheet->estimateField()->text(), QStringLiteral("120"));
    EXPECT_EQ(stored().title, "Write");
    EXPECT_EQ(stored().estimatedSessions, 3);
}

// Backspace over the selected estimate empties it, and the menu's first item, None, clears the
// project. Return then saves nullopt for both, accepts the dialog and leaves the title alone.
TEST_F(GoalEditorSheetTest, ReturnSavesAnEmptyEstimateAndNoneRemovesTheProject) {
    sheet->estimateField()->setFocus();
    sheet->estimateField()->selectAll();
    QTest::keyClick(sheet->estimateField(), Qt::Key_Backspace);
    QMenu* menu = sheet->projectPicker()->projectMenu();
    ASSERT_EQ(menu->actions().front()->text(), QStringLiteral("None"));
    menu->actions().front()->trigger();
    EXPECT_EQ(sheet->projectPicker()->titleText(), QStringLiteral("None"));
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible()) << "the sheet closes on success";
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(stored().estimatedSessions, std::nullopt);
    EXPECT_EQ(stored().projectID, std::nullopt);
    EXPECT_EQ(stored().title, "Write");
}

// The store, not the sheet, refuses a title of three spaces. Save is the default button, so a
// click on it goes the same way Return would.
TEST_F(GoalEditorSheetTest, ATitleOfSpacesShowsTheStoreMessageAndTheSheetStaysOpen) {
    type(sheet->titleField(), QStringLiteral("   "));
    QPushButton* save = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Save"))
            save = button;
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isDefault());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(shownTexts(sheet.get())
                    .contains(QStringLiteral("Enter 1–200 characters without control characters.")));
    EXPECT_EQ(stored().title, "Write");
}

// The estimate is read as the Focus page's: a spin button whose value is its number, stepped by Up and Down
// as every estimate steps (never past 1), an empty one offering no value; the number a screen reader sets is
// the one saved.
TEST_F(GoalEditorSheetTest, TheEstimateIsASpinButtonThatUpAndDownStep) {
    QLineEdit* field = sheet->estimateField();
    // Asks the accessible interface on every call; nullopt when the field offers no value
    // interface.
    const auto value = [field]() -> std::optional<int> {
        QAccessibleValueInterface* offered = QAccessible::queryAccessibleInterface(field)->valueInterface();
        return offered ? std::optional<int>(offered->currentValue().toInt()) : std::nullopt;
    };
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(field);
    EXPECT_EQ(element->role(), QAccessible::SpinBox);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Estimated sessions"));
    EXPECT_EQ(value(), 3);
    field->setFocus();
    struct Step final {
        Qt::Key key;
        const char* text;
    };
    // Steps from the stored 3: Up to 4, then Down to 1, and a further Down stays at 1. After each
    // step the whole text is selected and the accessible value matches it.
    for (const Step& step : {Step{Qt::Key_Up, "4"}, Step{Qt::Key_Down, "3"}, Step{Qt::Key_Down, "2"},
                             Step{Qt::Key_Down, "1"}, Step{Qt::Key_Down, "1"}}) {
        QTest::keyClick(field, step.key);
        EXPECT_EQ(field->text(), QString::fromUtf8(step.text));
        EXPECT_EQ(field->selectedText(), QString::fromUtf8(step.text)) << "selected, as in a spin box";
        EXPECT_EQ(value(), QString::fromUtf8(step.text).toInt());
    }
    field->clear();
    // Tab moves the focus off the emptied estimate before its value is read.
    QTest::keyClick(sheet->titleField(), Qt::Key_Tab);
    EXPECT_EQ(value(), std::nullopt) << "an empty estimate offers no value";
    // Sets the whole text at once, as a screen reader does without typing; Return then stores 9.
    ASSERT_TRUE(testing::accessibleSetText(field, QStringLiteral("9")));
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    EXPECT_EQ(stored().estimatedSessions, 9);
}

// Escape rejects the dialog and drops the typed title, so the store keeps "Write".
TEST_F(GoalEditorSheetTest, EscapeDropsTheEdits) {
    type(sheet->titleField(), QStringLiteral("Changed"));
    QTest::keyClick(sheet->titleField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(stored().title, "Write");
}

// ---- Project picker ----

TEST_F(EditorsViewTest, PickerWithoutProjectsOffersNoneAndTheManager) {
    // The picker shows its placeholder "Project" as its title, while its accessible name adds
    // "(optional)". Below the separator the menu always offers the two manager entries.
    ProjectPickerControl picker(*model, QStringLiteral("Project"));
    EXPECT_EQ(menuTexts(picker.projectMenu()),
              (QStringList{QStringLiteral("None"), QStringLiteral("—"), QStringLiteral("New project…"),
                           QStringLiteral("Edit projects…")}));
    EXPECT_EQ(picker.titleText(), QStringLiteral("Project"));
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Project (optional)"));
    // A picker to a screen reader: a combo box named by what it picks, holding its choice as its value and
    // as the description a screen reader reads after the name.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&picker);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Project (optional)"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("None"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("None"));
    // None is shown as the choice, yet no menu item is checked.
    EXPECT_TRUE(checkedItems(picker.projectMenu()).isEmpty());
}

// Reading is active, so selecting it checks its item. Deep is archived after being selected: the
// picker still shows it as title, value and description, but the menu lists only active projects,
// so no item is checked.
TEST_F(EditorsViewTest, PickerShowsAnArchivedSelectionWithNoItemChecked) {
    const UUID deep = addProject("Deep", ProjectColor::rose);
    const UUID reading = addProject("Reading");
    ProjectPickerControl picker(*model, QStringLiteral("None"));
    picker.setSelection(reading);
    EXPECT_EQ(checkedItems(picker.projectMenu()), QStringList{QStringLiteral("Reading")});

    picker.setSelection(deep);
    model->archiveProject(project(deep));
    EXPECT_EQ(picker.titleText(), QStringLiteral("Deep"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Value),
              QStringLiteral("Deep"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Description),
              QStringLiteral("Deep"));
    EXPECT_EQ(menuTexts(picker.projectMenu()),
              (QStringList{QStringLiteral("None"), QStringLiteral("Reading"), QStringLiteral("—"),
                           QStringLiteral("New project…"), QStringLiteral("Edit projects…")}));
    EXPECT_TRUE(checkedItems(picker.projectMenu()).isEmpty());
}

// "Edit projects…" is the menu's last action. The sheet opens window-modal on the picker's window.
// Return adds "Garden" and the picker takes it at once, and Escape keeps it.
TEST_F(EditorsViewTest, PickerTakesAProjectCreatedInTheManager) {
    QWidget window;
    auto* picker = new ProjectPickerControl(*model, QStringLiteral("None"), &window);
    window.show();
    picker->projectMenu()->actions().back()->trigger(); // "Edit projects…"
    ProjectManagerSheet* sheet = picker->managerSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    type(sheet->nameField(), QStringLiteral("Garden"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_EQ(picker->titleText(), QStringLiteral("Garden"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(picker->titleText(), QStringLiteral("Garden"));
}

// "New project…" opens the manager with the focus on the name field, so a name typed at once is the new
// project's; Escape gives the focus back to the picker, wherever it was when the sheet opened.
TEST_F(EditorsViewTest, TheManagerTakesANameAtOnceAndGivesTheFocusBackToThePicker) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The picker has no parent until the layout adopts it; the other field gives the focus
    // somewhere else to start from.
    auto* picker = new ProjectPickerControl(*model, QStringLiteral("None"));
    auto* elsewhere = new QLineEdit;
    layout->addWidget(picker);
    layout->addWidget(elsewhere);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts on the other field, so the final check shows that it returns to the picker
    // and not to whatever held it before the sheet opened.
    elsewhere->setFocus(Qt::TabFocusReason);
    QAction* newProject = nullptr;
    for (QAction* action : picker->projectMenu()->actions())
        if (action->text() == QStringLiteral("New project\u2026"))
            newProject = action;
    ASSERT_NE(newProject, nullptr);
    newProject->trigger();
    ProjectManagerSheet* sheet = picker->managerSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // Offscreen, the focus moves into the sheet a turn after it shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == sheet->nameField(); }));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The keys go to whatever holds the focus, so if the sheet had not focused its name field,
    // "Garden" would land elsewhere and the picker would not show it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Garden"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(picker->titleText(), QStringLiteral("Garden"));

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    // Offscreen, no window manager gives the window the keyboard back.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The failure message names the class of whichever widget did get the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == picker; }))
        << "the focus went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

// A screen reader opens the picker's menu through its Press action, as a click does.
TEST_F(EditorsViewTest, PickerOpensItsMenuOnPress) {
    // Adds one project so the menu has a project item as well as the fixed entries.
    addProject("Reading");
    QWidget window;
    auto* picker = new ProjectPickerControl(*model, QStringLiteral("None"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The menu runs its own loop; it is closed as soon as it shows, so the test goes on.
    bool shown = false;
    // The lambda is tied to the picker, so the connection ends with it. singleShot(0) closes the
    // menu once its own event loop runs, which keeps the test from blocking.
    QObject::connect(picker->projectMenu(), &QMenu::aboutToShow, picker, [&] {
        shown = true;
        QTimer::singleShot(0, picker->projectMenu(), &QMenu::close);
    });
    // accessibleAction returns false when the widget offers no action named Press.
    ASSERT_TRUE(accessibleAction(picker, QStringLiteral("Press")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }));
}

// ---- What the sheets share with the pages ----

// Where the text of `field` starts, in pixels from the left edge of `box` (the field itself where it draws
// its own frame), measured on the pixels with the text "Draft".
int textInset(QWidget* box, QLineEdit* field) {
    // The text is set before the grab, so the pixels measured belong to the word "Draft".
    field->setText(QStringLiteral("Draft"));
    const QImage image = box->grab().toImage();
    // Inside the edge, across the middle rows the text runs through.
    const QRect inner = box->rect().adjusted(2, box->height() / 4, -2, -box->height() / 4);
    // dominantColor is taken as the background, and first is the leftmost column whose pixels
    // differ from it, where the text begins.
    const auto [first, last] = inkColumns(image, inner, dominantColor(image, inner));
    return first;
}

// Text sits as far inside a sheet's fields as inside the pages' ("Add a goal…" on the Focus page): with the
// style's frame alone it was 3 px in against the page's 11.
TEST_F(EditorsViewTest, SheetFieldsKeepThePagesTextInset) {
    GoalsColumn column(*model);
    column.resize(600, 400);
    column.show();
    QLineEdit* add = named<QLineEdit>(&column, QStringLiteral("Add a goal\u2026"));
    ASSERT_TRUE(add);
    // The page's add field is measured inside its parent, which draws the frame around it; the
    // inset must be at least 10 px.
    const int page = textInset(add->parentWidget(), add);
    EXPECT_GE(page, 10);

    ASSERT_TRUE(model->createGoal(QStringLiteral("Write"), 3, std::nullopt, false));
    GoalEditorSheet goalSheet(*model, model->goals().front());
    goalSheet.open();
    ProjectManagerSheet projects(*model, std::nullopt, false);
    projects.open();
    // Each sheet field is found by accessible name or by accessor, and must set its text within 1
    // px of the page's inset.
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"goal editor, Goal", named<QLineEdit>(&goalSheet, QStringLiteral("Goal"))},
        {"goal editor, Estimated sessions",
         named<QLineEdit>(&goalSheet, QStringLiteral("Estimated sessions"))},
        {"Projects, Project name", projects.nameField()},
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(field);
        // Here the box is the field itself, because the sheet's fields draw their own frame.
        EXPECT_NEAR(textInset(field, field), page, 1);
    }
}

// The sheets' push buttons are rounded as the pages' buttons are: just inside a corner the sheet shows
// through, where Fusion's square face drew its edge, while the middle of the top edge is drawn.
TEST_F(EditorsViewTest, SheetButtonsAreRoundedAsThePagesButtons) {
    ASSERT_TRUE(model->createGoal(QStringLiteral("Write"), 3, std::nullopt, false));
    GoalEditorSheet goalSheet(*model, model->goals().front());
    goalSheet.open();
    ProjectManagerSheet projects(*model, std::nullopt, false);
    projects.open();
    // Pairs of sheet and button text; each button is found among its sheet's push buttons.
    const std::pair<QWidget*, const char*> buttons[] = {
        {&goalSheet, "Save"}, {&goalSheet, "Cancel"}, {&projects, "Done"}, {&projects, "Add project"}};
    for (const auto& [sheet, text] : buttons) {
        SCOPED_TRACE(text);
        QPushButton* button = nullptr;
        for (QPushButton* candidate : sheet->findChildren<QPushButton*>())
            if (candidate->text() == QString::fromUtf8(text))
                button = candidate;
        ASSERT_TRUE(button);
        const QImage image = sheet->grab().toImage();
        const QRect box(button->mapTo(sheet, QPoint(0, 0)), button->size());
        // The background is sampled 3 px above the middle of the button's top edge, on the sheet.
        const QColor behind = image.pixelColor(box.left() + box.width() / 2, box.top() - 3);
        // Pixels 1 px in from opposite corners must match the sheet behind them, with a contrast
        // ratio below 1.1, since a rounded face leaves them unpainted. The middle of the top edge
        // must differ, which shows the face is drawn there.
        EXPECT_LT(contrastRatio(image.pixelColor(box.topLeft() + QPoint(1, 1)), behind), 1.1);
        EXPECT_LT(contrastRatio(image.pixelColor(box.bottomRight() - QPoint(1, 1)), behind), 1.1);
        EXPECT_GT(contrastRatio(image.pixelColor(box.left() + box.width() / 2, box.top()), behind), 1.1);
    }
}

// ---- Project manager ----

class ProjectManagerSheetTest : public EditorsViewTest {
protected:
    // Opens the sheet without blocking, starting from the given selection and either the active or
    // the archived list.
    std::unique_ptr<ProjectManagerSheet> openSheet(std::optional<UUID> selection, bool archived = false) {
        auto sheet = std::make_unique<ProjectManagerSheet>(*model, selection, archived);
        sheet->open();
        return sheet;
    }
    // Row menus are told apart by an accessible description equal to the project's name. Hidden
    // buttons are skipped, so a row in the list not shown never matches.
    static QToolButton* rowMenu(QWidget* sheet, const char* name) {
        for (QToolButton* button : sheet->findChildren<QToolButton*>())
            if (button->accessibleDescription() == QString::fromUtf8(name) && button->isVisibleTo(sheet))
                return button;
        return nullptr;
    }
    // The action with this text in the button's menu, or null.
    static QAction* item(QToolButton* button, const char* text) {
        for (QAction* action : button->menu()->actions())
            if (action->text() == QString::fromUtf8(text))
                return action;
        return nullptr;
    }
    // Finds a button by text and, when a description is given, by that too. Buttons such as
    // "Restore" repeat on every row and are told apart only by their description.
    static QAbstractButton* button(QWidget* sheet, const QString& text, const QString& description = {}) {
        for (QAbstractButton* button : sheet->findChildren<QAbstractButton*>())
            if (button->text() == text &&
                (description.isEmpty() || button->accessibleDescription() == description))
                return button;
        return nullptr;
    }
};

// Fitted on screens of less and less room below a panel (the offscreen screen is 800x800; the panel takes
// the rest, the window manager's frame 34 px of it), with more projects than the list shows: the list gives
// way, from its 220 down to its least, so that only the list scrolls, the note under it in view; below the
// least the sheet's body scrolls as any sheet's does. Where the room holds it, the sheet is as it asks.
TEST_F(ProjectManagerSheetTest, OnALowScreenTheListGivesWayAndNothingElseScrolls) {
    // Eight projects, more rows than the list shows at its full height.
    for (const char* name : {"Band rehearsals", "Deep work", "Garden", "Home office", "Language course",
                             "Northwind customer portal redesign and migration", "Reading", "Taxes"})
        addProject(name);
    // The least the sheet's layout takes, its list at its least, with the frame around it.
    const int leastRoom =
        ProjectManagerSheet(*model, std::nullopt, false).layout()->totalMinimumSize().height() + 34;
    struct Case {
        const char* name;
        int room; // below the panel, the frame included
        int list; // the list's height; 0 for less than 220 and more than the least
        bool sheetScrolls;
    };
    for (const Case& c :
         {Case{"room to spare", 760, ProjectManagerSheet::kListHeight, false},
          Case{"1280x800 at 150 %", 525, 0, false},
          Case{"the least", leastRoom, ProjectManagerSheet::kLeastListHeight, false},
          Case{"lower than the least", leastRoom - 40, ProjectManagerSheet::kLeastListHeight, true}}) {
        SCOPED_TRACE(c.name);
        FakePanelStruts panels;
        // The top panel takes 800 − room px, so the sheet has room px beneath it. With room 525,
        // the panel is 275 px and the sheet may be at most 491 px tall.
        panels.reading =
            PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 800 - c.room, 0, 799}}};
        FakeWindowFrames frames;
        frames.frame = frames.seen = QMargins(5, 29, 5, 5);
        SheetFit fit(DesktopGeometry{&panels, &frames});
        auto sheet = openSheet(std::nullopt);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        // A few turns of the event loop let the fit and the layout settle before anything is
        // measured.
        for (int turn = 0; turn < 6; ++turn)
            QApplication::processEvents();
        const int asked = sheet->sizeHint().height();
        QScrollArea* list = nullptr;
        for (QScrollArea* area : sheet->findChildren<QScrollArea*>())
            if (area->objectName() != QStringLiteral("drevanSheetScroller"))
                list = area;
        ASSERT_NE(list, nullptr);
        const bool scrolls = sheet->findChild<QScrollArea*>(QStringLiteral("drevanSheetScroller")) != nullptr;
        EXPECT_EQ(scrolls, c.sheetScrolls);
        // The sheet is as tall as it asks, capped by the room less the frame. With room to spare,
        // that is min(asked, 726).
        EXPECT_EQ(sheet->height(), std::min(asked, c.room - 34));
        if (c.list)
            EXPECT_EQ(list->height(), c.list);
        else
            EXPECT_TRUE(list->height() < ProjectManagerSheet::kListHeight &&
                        list->height() > ProjectManagerSheet::kLeastListHeight)
                << list->height();
        // With eight projects, the list needs its scroll bar at every height tried.
        EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "the list shows all of its rows";
        if (!c.sheetScrolls) {
            QLabel* note = nullptr;
            for (QLabel* label : sheet->findChildren<QLabel*>())
                if (label->text() == QStringLiteral("Archiving keeps your session history."))
                    note = label;
            ASSERT_NE(note, nullptr);
            // A visible region equal to the whole rect means no part of the note is clipped.
            EXPECT_EQ(note->visibleRegion(), QRegion(note->rect())) << "the note is out of view";
        }
    }
}

// A row's face, which opens the project for editing, reads as the project it shows.
TEST_F(ProjectManagerSheetTest, ARowsFaceIsNamedByItsProject) {
    // The face is found by accessible name among the visible buttons; a click loads the project
    // into the name field for editing.
    addProject("Deep");
    auto sheet = openSheet(std::nullopt);
    QAbstractButton* face = nullptr;
    for (QAbstractButton* candidate : sheet->findChildren<QAbstractButton*>())
        if (candidate->accessibleName() == QStringLiteral("Deep") && candidate->isVisibleTo(sheet.get()))
            face = candidate;
    ASSERT_NE(face, nullptr);
    QTest::mouseClick(face, Qt::LeftButton);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Deep"));
}

// "deep" matches the active "Deep" in a different case, so no project is created. Deep becomes the
// selection, the field empties, the sheet stays open and the active list still counts one.
TEST_F(ProjectManagerSheetTest, AddingAnActiveNameInAnyCaseSelectsItWithoutANewRow) {
    const UUID deep = addProject("Deep");
    auto sheet = openSheet(std::nullopt);
    EXPECT_EQ(sheet->width(), ProjectManagerSheet::kWidth);
    type(sheet->nameField(), QStringLiteral("deep"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_EQ(model->projects().size(), 1u);
    EXPECT_EQ(sheet->selection(), deep);
    EXPECT_EQ(sheet->nameField()->text(), QString());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(button(sheet.get(), QStringLiteral("Active (1)")));
}

// A project added by Return in the name field or by Space on "Add project" is told by name, and the name
// field has the focus for the next one: "Add project" going off with the emptied name handed the focus on to
// the Active/Archived switch, and nothing was told.
TEST_F(ProjectManagerSheetTest, AProjectAddedIsToldAndTheNameFieldKeepsTheFocus) {
    struct Case final {
        const char* name;
        bool byButton;
    };
    // One name is added by Return in the field, the other by Space on "Add project".
    for (const Case& c : {Case{"Garden", false}, Case{"Orchard", true}}) {
        SCOPED_TRACE(c.name);
        auto sheet = openSheet(std::nullopt);
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        auto* notice = sheet->findChild<SpokenNotice*>();
        ASSERT_NE(notice, nullptr);
        QSignalSpy told(notice, &SpokenNotice::told);
        type(sheet->nameField(), QString::fromUtf8(c.name));
        if (c.byButton) {
            QAbstractButton* add = button(sheet.get(), QStringLiteral("Add project"));
            // The button gets the focus by Tab reason, as a keyboard user would reach it, before
            // Space presses it.
            add->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(add->hasFocus());
            QTest::keyClick(add, Qt::Key_Space);
        } else {
            QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        }
        // The notice is told once the turn that added the project is over.
        EXPECT_EQ(told.count(), 0);
        QCoreApplication::processEvents();
        ASSERT_EQ(told.count(), 1);
        // The first argument of the first emission is the spoken text, "<name> added".
        EXPECT_EQ(told.front().front().toString().toStdString(), std::string(c.name) + " added");
        EXPECT_EQ(QApplication::focusWidget(), sheet->nameField())
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString()
                                            : std::string("nothing"));
        EXPECT_EQ(sheet->nameField()->text(), QString());
    }
}

// The swatches are radio buttons of one choice: the chosen colour is the checked one.
TEST_F(ProjectManagerSheetTest, SwatchesCarryTheirNamesAndTheChosenOneIsChecked) {
    auto sheet = openSheet(std::nullopt);
    // Each of the six swatches is found by its colour's accessible name.
    QAbstractButton* mint = named<QAbstractButton>(sheet.get(), QStringLiteral("Mint"));
    ASSERT_TRUE(mint);
    for (const char* name : {"Blue", "Lavender", "Amber", "Rose", "Slate"})
        EXPECT_TRUE(named<QAbstractButton>(sheet.get(), QString::fromUtf8(name))) << name;
    // A click on Mint checks it and unchecks Blue. The project added afterwards takes Mint as its
    // colour.
    QTest::mouseClick(mint, Qt::LeftButton);
    QAccessibleInterface* chosen = QAccessible::queryAccessibleInterface(mint);
    EXPECT_EQ(chosen->role(), QAccessible::RadioButton);
    EXPECT_TRUE(chosen->state().checked);
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(named<QAbstractButton>(sheet.get(), QStringLiteral("Blue")))
            ->state()
            .checked);
    type(sheet->nameField(), QStringLiteral("Garden"));
    QTest::mouseClick(button(sheet.get(), QStringLiteral("Add project")), Qt::LeftButton);
    ASSERT_EQ(model->projects().size(), 1u);
    EXPECT_EQ(model->projects().front().color, ProjectColor::mint);
}

// The swatches are one Tab stop, as a group of radio buttons is: Tab enters on the chosen colour and leaves
// from there, and the arrow keys choose the colour beside it, keeping the focus on the one chosen, which a
// screen reader hears checked.
TEST_F(ProjectManagerSheetTest, SwatchesAreOneTabStopWhoseArrowsChoose) {
    auto sheet = openSheet(std::nullopt);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    const auto swatch = [&](const char* name) {
        return named<QAbstractButton>(sheet.get(), QString::fromUtf8(name));
    };
    const auto focusedName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString();
    };
    type(sheet->nameField(), QStringLiteral("Garden")); // "Add project" takes the focus once there is a name
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Blue")) << "Tab enters on the chosen colour";

    struct Step {
        Qt::Key key;
        const char* chosen;
    };
    // Right and Down move forward, and Left and Up move back, through the order Blue, Mint,
    // Lavender, Amber, Rose, Slate: Down from Lavender gives Amber, and Up from Lavender gives
    // Mint.
    const Step steps[] = {{Qt::Key_Right, "Mint"},
                          {Qt::Key_Right, "Lavender"},
                          {Qt::Key_Down, "Amber"},
                          {Qt::Key_Left, "Lavender"},
                          {Qt::Key_Up, "Mint"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chosen);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(focusedName(), QString::fromUtf8(step.chosen));
        EXPECT_TRUE(swatch(step.chosen)->isChecked());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(swatch(step.chosen))->state().checked);
        EXPECT_EQ(projectColorName(sheet->state().color), QString::fromUtf8(step.chosen));
        // Counts the swatches that take Tab focus; exactly one, the chosen one, may.
        int stops = 0;
        for (const char* name : {"Blue", "Mint", "Lavender", "Amber", "Rose", "Slate"}) {
            stops += bool(swatch(name)->focusPolicy() & Qt::TabFocus);
            EXPECT_EQ(swatch(name)->isChecked(), std::string_view(name) == step.chosen) << name;
        }
        EXPECT_EQ(stops, 1);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button(sheet.get(), QStringLiteral("Add project")))
        << "Tab leaves the colours from the chosen one";
    // Shift+Tab re-enters the swatches on the chosen Mint, and a second Shift+Tab skips the other
    // swatches and reaches the name field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("Mint"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("Project name"));

    // Return in the name field adds "Garden", which keeps the colour chosen by the arrows.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    ASSERT_EQ(model->projects().size(), 1u);
    EXPECT_EQ(model->projects().front().color, ProjectColor::mint);
}

// A screen reader's Press on a swatch and Toggle on a list choose them as a click does; the chosen colour
// and list stay chosen.
TEST_F(ProjectManagerSheetTest, SwatchesAndListsFollowTheToggleAction) {
    // The archived "Old" gives the Archived list one entry for the Toggle steps below.
    model->archiveProject(project(addProject("Old")));
    auto sheet = openSheet(std::nullopt);
    QAbstractButton* mint = named<QAbstractButton>(sheet.get(), QStringLiteral("Mint"));
    QAbstractButton* blue = named<QAbstractButton>(sheet.get(), QStringLiteral("Blue"));
    ASSERT_TRUE(accessibleAction(mint, QStringLiteral("Press")));
    EXPECT_TRUE(mint->isChecked());
    EXPECT_FALSE(blue->isChecked());
    // Pressing the chosen swatch again leaves it checked.
    ASSERT_TRUE(accessibleAction(mint, QStringLiteral("Press")));
    EXPECT_TRUE(mint->isChecked()) << "a colour is always chosen";
    type(sheet->nameField(), QStringLiteral("Garden"));
    QTest::mouseClick(button(sheet.get(), QStringLiteral("Add project")), Qt::LeftButton);
    ASSERT_EQ(model->projects().size(), 2u);
    // The sheet selects the project it has just added, and that project has the colour Mint.
    EXPECT_EQ(project(*sheet->selection()).color, ProjectColor::mint);

    ASSERT_TRUE(
        accessibleAction(button(sheet.get(), QStringLiteral("Archived (1)")), QStringLiteral("Toggle")));
    QApplication::processEvents(); // new rows show on the next turn
    EXPECT_TRUE(
        button(sheet.get(), QStringLiteral("Restore"), QStringLiteral("Old"))->isVisibleTo(sheet.get()));
    EXPECT_FALSE(button(sheet.get(), QStringLiteral("Active (1)"))->isChecked());
    // The chosen list cannot be turned off.
    ASSERT_TRUE(
        accessibleAction(button(sheet.get(), QStringLiteral("Archived (1)")), QStringLiteral("Toggle")));
    EXPECT_TRUE(button(sheet.get(), QStringLiteral("Archived (1)"))->isChecked());
    EXPECT_TRUE(
        button(sheet.get(), QStringLiteral("Restore"), QStringLiteral("Old"))->isVisibleTo(sheet.get()));
}

// The Active / Archived switch: the chosen list's segment stands out from the other one by its fill, not by
// its bolder title alone, in both schemes and whichever list is chosen.
TEST_F(ProjectManagerSheetTest, TheChosenListStandsOutFromTheOther) {
    // One archived and one active project, so both segments read "(1)".
    model->archiveProject(project(addProject("Old")));
    addProject("Deep");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        auto sheet = openSheet(std::nullopt);
        sheet->setPalette(Theme::palette(scheme));
        QAbstractButton* active = button(sheet.get(), QStringLiteral("Active (1)"));
        QAbstractButton* archived = button(sheet.get(), QStringLiteral("Archived (1)"));
        ASSERT_TRUE(active && archived);
        QWidget* box = active->parentWidget();
        for (const bool archivedList : {false, true}) {
            SCOPED_TRACE(std::string(scheme == ColorScheme::light ? "light, " : "dark, ") +
                         (archivedList ? "Archived chosen" : "Active chosen"));
            // Switches the list in code; inside() shrinks each segment by 4 px to skip its border
            // and rounded edge before the fills are compared.
            sheet->showArchivedList(archivedList);
            const QImage image = box->grab().toImage();
            const auto inside = [box](const QWidget* segment) {
                return QRect(segment->mapTo(box, QPoint(0, 0)), segment->size()).adjusted(4, 4, -4, -4);
            };
            // The dominant fills of the two segments must differ by a contrast ratio of at least
            // 3.
            EXPECT_GE(
                contrastRatio(dominantColor(image, inside(active)), dominantColor(image, inside(archived))),
                3);
        }
    }
}

// "Add project" is disabled for a blank name, yet Return still submits it, so the store's message
// appears.
TEST_F(ProjectManagerSheetTest, ABlankNameStillSubmitsOnReturnAndTheStoreMessageShows) {
    auto sheet = openSheet(std::nullopt);
    type(sheet->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(button(sheet.get(), QStringLiteral("Add project"))->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    const QString message = QStringLiteral("Enter 1–48 characters without control characters.");
    EXPECT_TRUE(shownTexts(sheet.get()).contains(message));
    // A screen reader hears it: the name field's description, and a notification that it speaks as it shows.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->nameField())->text(QAccessible::Description),
              message);
    bool notified = false;
    // The message label must be visible, and its accessible role must be Notification.
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == message)
            notified = QAccessible::queryAccessibleInterface(label)->role() == QAccessible::Notification;
    EXPECT_TRUE(notified);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("   "));
    EXPECT_TRUE(sheet->isVisible());
}

// "Edit project" from Reading's row menu loads Reading for editing. "dEEP" matches the active Deep
// in a different case, so the save is refused: the field keeps what was typed and Reading keeps
// its name.
TEST_F(ProjectManagerSheetTest, RenamingOntoAnotherActiveNameIsRefused) {
    addProject("Deep");
    const UUID reading = addProject("Reading");
    auto sheet = openSheet(std::nullopt);
    item(rowMenu(sheet.get(), "Reading"), "Edit project")->trigger();
    EXPECT_TRUE(shownTexts(sheet.get()).contains(QStringLiteral("Edit project")));
    type(sheet->nameField(), QStringLiteral("dEEP"));
    QTest::mouseClick(button(sheet.get(), QStringLiteral("Save")), Qt::LeftButton);
    EXPECT_TRUE(
        shownTexts(sheet.get())
            .contains(QStringLiteral("An active project already uses this name. Choose a different name.")));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("dEEP"));
    EXPECT_EQ(project(reading).name, "Reading");
    EXPECT_TRUE(button(sheet.get(), QStringLiteral("New project"))->isVisibleTo(sheet.get()));
}

// Archiving the selected Deep from its row menu clears the selection. After a turn for the rows to
// update, the Archived count shows 1 and the empty-active message appears.
TEST_F(ProjectManagerSheetTest, ArchivingTheSelectedProjectClearsTheSelection) {
    const UUID deep = addProject("Deep");
    auto sheet = openSheet(deep);
    item(rowMenu(sheet.get(), "Deep"), "Archive project")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(project(deep).isArchived());
    EXPECT_EQ(sheet->selection(), std::nullopt);
    EXPECT_TRUE(button(sheet.get(), QStringLiteral("Archived (1)"))->isVisibleTo(sheet.get()));
    EXPECT_TRUE(
        shownTexts(sheet.get())
            .contains(QStringLiteral("No active projects. Add one above or restore an archived project.")));
}

// The archived "Deep" clashes in a different case with the active "DEEP", so the restore is
// refused. The project stays archived, and the sheet, opened on the Archived list, stays on it.
TEST_F(ProjectManagerSheetTest, AConflictingRestoreShowsTheMessageAndTheProjectStaysArchived) {
    const UUID old = addProject("Deep");
    model->archiveProject(project(old));
    addProject("DEEP");
    auto sheet = openSheet(std::nullopt, true);
    QTest::mouseClick(button(sheet.get(), QStringLiteral("Restore"), QStringLiteral("Deep")), Qt::LeftButton);
    EXPECT_TRUE(project(old).isArchived());
    EXPECT_TRUE(
        shownTexts(sheet.get())
            .contains(QStringLiteral("An active project already uses this name. Choose a different name.")));
    EXPECT_TRUE(button(sheet.get(), QStringLiteral("Archived (1)"))->isChecked());
}

// Select from a row menu sets the selection and closes the sheet.
TEST_F(ProjectManagerSheetTest, SelectPicksTheProjectAndCloses) {
    const UUID deep = addProject("Deep");
    auto sheet = openSheet(std::nullopt);
    item(rowMenu(sheet.get(), "Deep"), "Select")->trigger();
    EXPECT_EQ(sheet->selection(), deep);
    EXPECT_FALSE(sheet->isVisible());
}

// ---- Daily-goal settings section (saved on commit) ----

class DailyGoalSettingsSectionTest : public EditorsViewTest {
protected:
    // Same start as the state tests: the goal on at 2 and one session done. The section is given
    // the fixture's scheduler, so advance drives its rest delay. field is the line edit inside the
    // number field.
    void SetUp() override {
        EditorsViewTest::SetUp();
        ASSERT_TRUE(model->setDailyGoal(true, 2, true));
        completeFocusSession(*this);
        before = dailyGoalChangeLog(databasePath()).size();
        section = std::make_unique<DailyGoalSettingsSection>(*model, QStringLiteral("2"), &scheduler);
        section->show();
        field = section->numberField()->lineEdit();
    }
    void TearDown() override { section.reset(); }
    std::vector<std::int64_t> newChanges() const {
        const std::vector<std::int64_t> all = dailyGoalChangeLog(databasePath());
        return {all.begin() + std::ptrdiff_t(before), all.end()};
    }

    std::size_t before = 0;
    std::unique_ptr<DailyGoalSettingsSection> section;
    QLineEdit* field = nullptr;
};

// Emptying the field shows the range message at once. "12" then saves after one second of fake
// time and applies to today's target.
TEST_F(DailyGoalSettingsSectionTest, TypingSavesOnceAfterASecondOfRest) {
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(shownTexts(section.get()).contains(QStringLiteral("Enter a whole number from 1 to 99.")));
    QTest::keyClicks(field, QStringLiteral("12"));
    EXPECT_TRUE(newChanges().empty()) << "nothing before a commit";
    advance(1.0);
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{12});
    ASSERT_TRUE(model->dailyGoalProgress().today);
    EXPECT_EQ(model->dailyGoalProgress().today->target, 12);
    EXPECT_FALSE(model->dailyGoalProgress().today->isMet());
    EXPECT_FALSE(shownTexts(section.get()).contains(QStringLiteral("Starts tomorrow.")));
}

// Return commits at once and the field turns "07" into the stored "7"; no second save follows.
TEST_F(DailyGoalSettingsSectionTest, ReturnCommitsAndTheFieldReadsTheStoredNumber) {
    type(field, QStringLiteral("07"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{7});
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    advance(2);
    EXPECT_EQ(newChanges().size(), 1u);
}

// "02" equals the stored 2, so neither Return, the rest nor hiding the section saves, and the
// field keeps "02".
TEST_F(DailyGoalSettingsSectionTest, TheStoredNumberTypedAgainSavesNothing) {
    type(field, QStringLiteral("02"));
    QTest::keyClick(field, Qt::Key_Return);
    advance(2);
    section->hide();
    EXPECT_TRUE(newChanges().empty());
    EXPECT_EQ(field->text(), QStringLiteral("02"));
}

// Hiding the section commits the pending 5. Switching the goal off writes again with the stored 5,
// so the log reads 5 then 5. The number field is hidden while the goal is off.
TEST_F(DailyGoalSettingsSectionTest, HidingTheSectionCommitsAndTheSwitchUsesTheStoredNumber) {
    type(field, QStringLiteral("5"));
    section->hide();
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{5});
    section->show();
    QTest::mouseClick(section->goalSwitch(), Qt::LeftButton);
    EXPECT_FALSE(model->dailyGoalProgress().settings.enabled);
    EXPECT_EQ(newChanges(), (std::vector<std::int64_t>{5, 5}));
    EXPECT_FALSE(section->numberField()->isVisibleTo(section.get()));
    EXPECT_EQ(section->goalSwitch()->toolTip(),
              QStringLiteral("All projects count. Breaks and stopped sessions do not."));
}

// A number set by a screen reader (the whole text at once, without typing) is saved as a typed one.
TEST_F(DailyGoalSettingsSectionTest, ANumberSetByAScreenReaderIsSaved) {
    // The text is set whole, with no key events, and still saves after the one-second rest.
    ASSERT_TRUE(accessibleSetText(field, QStringLiteral("7")));
    advance(1.0);
    EXPECT_EQ(newChanges(), std::vector<std::int64_t>{7});
    EXPECT_EQ(field->text(), QStringLiteral("7"));
}

// The switch saves once per flip, whether a screen reader's Toggle or Space flips it.
TEST_F(DailyGoalSettingsSectionTest, TheSwitchIsStoredWhenFlippedWithoutTheMouse) {
    // The goal starts on, so Toggle turns it off and writes one entry. Space turns it back on and
    // writes a second.
    QAbstractButton* goalSwitch = section->goalSwitch();
    ASSERT_TRUE(accessibleAction(goalSwitch, QStringLiteral("Toggle")));
    EXPECT_FALSE(model->dailyGoalProgress().settings.enabled);
    EXPECT_FALSE(goalSwitch->isChecked());
    EXPECT_EQ(newChanges().size(), 1u);
    goalSwitch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(goalSwitch, Qt::Key_Space);
    EXPECT_TRUE(model->dailyGoalProgress().settings.enabled);
    EXPECT_TRUE(goalSwitch->isChecked());
    EXPECT_EQ(newChanges().size(), 2u);
}

// "abc" is invalid, so stepping up counts from 2 and gives 3. An empty field steps down from 2 to
// 1.
TEST_F(DailyGoalSettingsSectionTest, TheStepperCountsFromTwoWhileTheDraftIsInvalid) {
    type(field, QStringLiteral("abc"));
    section->numberField()->stepUp();
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    section->numberField()->stepDown();
    EXPECT_EQ(field->text(), QStringLiteral("1"));
}

// ---- Onboarding ----

class DailyGoalOnboardingViewTest : public EditorsViewTest {
protected:
    // Marks daily-goal onboarding as pending and puts the model on its daily-goal step.
    void SetUp() override {
        EditorsViewTest::SetUp();
        defaults.setBool(DefaultsKey::dailyGoalOnboardingPending, true);
        model->setOnboardingStep(OnboardingStep::dailyGoal);
    }
};

// Return in the field sets the goal to {on, 3, true}. The pending flag is written as false rather
// than removed, which isValid shows, and the step moves on to notifications.
TEST_F(DailyGoalOnboardingViewTest, SetGoalStoresTheNumberAndMovesOnToNotifications) {
    DailyGoalOnboardingView view(*model);
    view.show();
    QLineEdit* field = view.numberField()->lineEdit();
    type(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Return);
    const DailyGoalSettings& settings = model->dailyGoalProgress().settings;
    EXPECT_EQ(settings, (DailyGoalSettings{true, 3, true}));
    EXPECT_FALSE(defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending));
    EXPECT_TRUE(defaults.value(DefaultsKey::dailyGoalOnboardingPending).isValid());
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::notifications);
}

// Skip stores the goal off at 2 whatever the draft holds, here 7, and moves on as well.
TEST_F(DailyGoalOnboardingViewTest, SkipStoresTheGoalOffAtTwo) {
    DailyGoalOnboardingView view(*model, QStringLiteral("7"));
    QTest::mouseClick(view.skipButton(), Qt::LeftButton);
    EXPECT_EQ(model->dailyGoalProgress().settings, (DailyGoalSettings{false, 2, true}));
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::notifications);
}

// The broken store refuses both setGoal and skip: the step stays, the pending flag stays true, and
// the view shows the model's data-unavailable message.
TEST_F(DailyGoalOnboardingViewTest, AFailureStaysOnTheStepAndWritesNeither) {
    model.reset();
    std::filesystem::remove_all(home.path() / ".local/share/tarnwick");
    std::filesystem::create_directories(databasePath());
    AppModel& broken = makeModel();
    broken.setOnboardingStep(OnboardingStep::dailyGoal);
    DailyGoalOnboardingView view(broken);
    view.setGoal();
    view.skip();
    EXPECT_EQ(broken.onboardingStep(), OnboardingStep::dailyGoal);
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending));
    EXPECT_TRUE(shownTexts(&view).contains(AppModel::dataUnavailableMessage));
}

// The draft 4 gives 4 × 25 minutes = 100 minutes, "1 hour 40 minutes". "01" reads singular. "0" is
// invalid: the detail shows the range message, Set goal is disabled, and Return does not leave the
// step.
TEST_F(DailyGoalOnboardingViewTest, TextsFollowTheDraft) {
    DailyGoalOnboardingView view(*model, QStringLiteral("4"));
    EXPECT_EQ(view.detailText(), QStringLiteral("1 hour 40 minutes at 25 minutes each"));
    EXPECT_EQ(view.unitText(), QStringLiteral("sessions per day"));
    QLineEdit* field = view.numberField()->lineEdit();
    type(field, QStringLiteral("01"));
    EXPECT_EQ(view.unitText(), QStringLiteral("session per day"));
    type(field, QStringLiteral("0"));
    EXPECT_EQ(view.detailText(), QStringLiteral("Enter a whole number from 1 to 99."));
    EXPECT_FALSE(view.setGoalButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::dailyGoal);
}

} // namespace
} // namespace drevan::testing
