#include "DrevanApp/Settings/TimerSettingsPage.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include "Settings/SettingsTestSupport.h"
#include "Support/AccessibleAction.h"
#include "Support/ErrorLines.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace drevan {
namespace {

const QString kMinutesMessage = QStringLiteral("Enter a whole number from 1 to 1440.");

class TimerSettingsPageTest : public ::testing::Test, public testing::SettingsViewFixture {
protected:
    TimerSettingsPage& timer() { return pageOf<TimerSettingsPage>(*view); }

    // Focuses the row's field the way a click into it does.
    static void focus(SettingsStepperRow& row) {
        row.field()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(row.field()->hasFocus());
    }
    static bool errorShown(const SettingsStepperRow& row) {
        return row.errorLine()->isVisibleTo(row.window()) && row.errorLine()->text() == kMinutesMessage;
    }

    std::unique_ptr<SettingsView> view = makeSettings();
};

TEST_F(TimerSettingsPageTest, DefaultsShowAsWholeMinutes) {
    EXPECT_EQ(timer().focusRow()->field()->text(), QStringLiteral("25"));
    EXPECT_EQ(timer().shortBreakRow()->field()->text(), QStringLiteral("5"));
    EXPECT_EQ(timer().longBreakRow()->field()->text(), QStringLiteral("15"));
    EXPECT_EQ(timer().cadenceRow()->field()->text(), QStringLiteral("4"));
    EXPECT_FALSE(timer().stopAfterBreakRow()->toggle()->isChecked());
    EXPECT_EQ(timer().focusRow()->field()->accessibleName(), QStringLiteral("Focus value"));
    EXPECT_EQ(timer().stopAfterBreakRow()->toggle()->accessibleName(), QStringLiteral("Stop after break"));
    EXPECT_TRUE(timer().dailyGoalSection()->isVisibleTo(view.get()));
}

// The card's four number fields stand in one column, their units beside them, "min" as "focus sessions"; the
// daily goal's number below, in the other card, has its step buttons under theirs.
TEST_F(TimerSettingsPageTest, TheNumberFieldsStandInOneColumn) {
    model->setDailyGoal(true, 2, std::nullopt);
    view->resize(852, 720);
    view->show();
    QApplication::processEvents();
    const auto left = [this](const SettingsStepperRow* row) {
        return row->field()->mapTo(view.get(), QPoint(0, 0)).x();
    };
    const int column = left(timer().focusRow());
    for (const SettingsStepperRow* row :
         {timer().shortBreakRow(), timer().longBreakRow(), timer().cadenceRow()})
        EXPECT_EQ(left(row), column) << row->suffix().toStdString();
    const auto right = [this](const QWidget* stepper) {
        return stepper->mapTo(view.get(), QPoint(stepper->width(), 0)).x();
    };
    EXPECT_EQ(right(timer().dailyGoalSection()->numberField()->stepper()),
              right(timer().focusRow()->incrementButton()->parentWidget()));
}

// The page's refusals look alike: a row's number out of range and the daily goal's, each in the one error
// look (caption-size text in the error red), where the goal's showed in the page's ink.
TEST_F(TimerSettingsPageTest, ItsErrorLinesLookAlike) {
    model->setDailyGoal(true, 2, std::nullopt);
    QApplication::processEvents();
    timer().longBreakRow()->field()->setText(QStringLiteral("14400"));
    DailyGoalNumberField* goal = timer().dailyGoalSection()->numberField();
    goal->lineEdit()->setText(QStringLiteral("0"));
    emit goal->edited(QStringLiteral("0"));
    const std::vector<testing::ShownErrorLine> lines = testing::shownErrorLines(view.get());
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(testing::otherLooks(lines), "");
}

TEST_F(TimerSettingsPageTest, PlusOnFocusStoresAMinuteMore) {
    QTest::mouseClick(timer().focusRow()->incrementButton(), Qt::LeftButton);
    EXPECT_EQ(storedSettings().focusDurationSeconds, 1560);
    EXPECT_EQ(timer().focusRow()->field()->text(), QStringLiteral("26"));
}

TEST_F(TimerSettingsPageTest, EveryValidKeystrokeIsSavedAndAnInvalidOneKeepsTheLastNumber) {
    SettingsStepperRow& row = *timer().longBreakRow();
    focus(row);
    row.field()->selectAll();
    QTest::keyClick(row.field(), Qt::Key_Backspace);
    EXPECT_TRUE(errorShown(row)) << "an emptied field asks for a number";
    EXPECT_EQ(storedSettings().longBreakDurationSeconds, 900);

    const std::pair<char, std::int64_t> keystrokes[] = {{'1', 60}, {'4', 840}, {'4', 8640}, {'0', 86400}};
    for (const auto& [key, seconds] : keystrokes) {
        QTest::keyClick(row.field(), key);
        EXPECT_EQ(storedSettings().longBreakDurationSeconds, seconds) << row.field()->text().toStdString();
        EXPECT_FALSE(errorShown(row));
    }
    QTest::keyClick(row.field(), '0');
    EXPECT_EQ(row.field()->text(), QStringLiteral("14400"));
    EXPECT_TRUE(errorShown(row));
    EXPECT_EQ(storedSettings().longBreakDurationSeconds, 86400);

    // Return and leaving the field keep the text and the message; the stored number stays.
    QTest::keyClick(row.field(), Qt::Key_Return);
    row.field()->clearFocus();
    EXPECT_EQ(row.field()->text(), QStringLiteral("14400"));
    EXPECT_TRUE(errorShown(row));
    EXPECT_EQ(storedSettings().longBreakDurationSeconds, 86400);

    // Another tab and back: the row starts over from the stored value.
    QTest::mouseClick(view->tabButton(SettingsTab::alerts), Qt::LeftButton);
    QTest::mouseClick(view->tabButton(SettingsTab::timer), Qt::LeftButton);
    EXPECT_EQ(timer().longBreakRow()->field()->text(), QStringLiteral("1440"));
    EXPECT_FALSE(timer().longBreakRow()->errorLine()->isVisibleTo(view.get()));
}

// The error under a field reaches a screen reader: the line is a notification named by its message, which
// a screen reader speaks as it shows, and the field's description while it shows; a number again takes it
// back.
TEST_F(TimerSettingsPageTest, AnErrorIsANotificationAndTheFieldsDescription) {
    SettingsStepperRow& row = *timer().cadenceRow();
    const QString message = QStringLiteral("Enter a whole number from 1 to 100.");
    focus(row);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(row.field());
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(row.errorLine());
    ASSERT_TRUE(field && line);
    const QString own = field->text(QAccessible::Description);

    row.field()->selectAll();
    QTest::keyClick(row.field(), '0');
    ASSERT_TRUE(row.errorLine()->isVisibleTo(view.get()));
    EXPECT_EQ(line->role(), QAccessible::Notification);
    EXPECT_EQ(line->text(QAccessible::Name), message);
    EXPECT_EQ(field->text(QAccessible::Description), message);

    QTest::keyClick(row.field(), Qt::Key_Backspace);
    QTest::keyClick(row.field(), '3');
    EXPECT_FALSE(row.errorLine()->isVisibleTo(view.get()));
    EXPECT_EQ(field->text(QAccessible::Description), own);
}

TEST_F(TimerSettingsPageTest, TheTextFollowsTheStoredValueOnlyWhileNotEdited) {
    SettingsStepperRow& row = *timer().focusRow();
    focus(row);
    row.field()->selectAll();
    QTest::keyClicks(row.field(), QStringLiteral("030"));
    EXPECT_EQ(storedSettings().focusDurationSeconds, 1800);
    EXPECT_EQ(row.field()->text(), QStringLiteral("030")) << "typed as typed while focused";
    model->setFocusMinutes(40);
    EXPECT_EQ(row.field()->text(), QStringLiteral("030"));

    // A click elsewhere in the window (here on the header, which takes no focus) ends the editing; from then
    // on the field follows the model.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(view->width() / 2, 10));
    EXPECT_FALSE(row.field()->hasFocus());
    EXPECT_EQ(storedSettings().focusDurationSeconds, 1800) << "the commit on leaving saved 30 again";
    model->setFocusMinutes(45);
    EXPECT_EQ(row.field()->text(), QStringLiteral("45"));
}

TEST_F(TimerSettingsPageTest, AnErrorLineStaysWhenTheValueChangesElsewhere) {
    SettingsStepperRow& row = *timer().shortBreakRow();
    focus(row);
    row.field()->selectAll();
    QTest::keyClicks(row.field(), QStringLiteral("5 min"));
    EXPECT_TRUE(errorShown(row));
    row.field()->clearFocus();
    model->setShortBreakMinutes(7);
    EXPECT_EQ(row.field()->text(), QStringLiteral("7"));
    EXPECT_TRUE(errorShown(row)) << "until the row commits again";
    QTest::mouseClick(row.incrementButton(), Qt::LeftButton);
    EXPECT_FALSE(errorShown(row));
    EXPECT_EQ(storedSettings().shortBreakDurationSeconds, 480);
}

TEST_F(TimerSettingsPageTest, StepsStopAtTheBoundsAndAStoredPartialMinuteShowsRoundedDown) {
    model->setLongBreakCadence(1);
    SettingsStepperRow& cadence = *timer().cadenceRow();
    EXPECT_EQ(cadence.field()->text(), QStringLiteral("1"));
    QTest::mouseClick(cadence.decrementButton(), Qt::LeftButton);
    EXPECT_EQ(cadence.field()->text(), QStringLiteral("1"));
    EXPECT_FALSE(cadence.errorLine()->isVisibleTo(view.get()));
    EXPECT_EQ(storedSettings().longBreakCadence, 1);

    // 90 s, written by another program, shows as 1 minute.
    TimerSettings settings = storedSettings();
    settings.focusDurationSeconds = 90;
    openStore()->updateSettings(settings);
    model->refreshDomain(false, false);
    EXPECT_EQ(timer().focusRow()->field()->text(), QStringLiteral("1"));
}

TEST_F(TimerSettingsPageTest, StopAfterBreakIsStoredOnEveryFlip) {
    QCheckBox* toggle = timer().stopAfterBreakRow()->toggle();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(storedSettings().stopAfterBreak);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(storedSettings().stopAfterBreak);
}

// Space and a screen reader's Toggle flip the box as a click does, and each flip is stored.
TEST_F(TimerSettingsPageTest, StopAfterBreakIsStoredHoweverTheBoxIsFlipped) {
    QCheckBox* toggle = timer().stopAfterBreakRow()->toggle();
    const std::vector<std::pair<const char*, std::function<void()>>> flips{
        {"Space",
         [&] {
             toggle->setFocus(Qt::TabFocusReason);
             QTest::keyClick(toggle, Qt::Key_Space);
         }},
        {"Toggle action", [&] { ASSERT_TRUE(testing::accessibleAction(toggle, QStringLiteral("Toggle"))); }},
        {"Space again",
         [&] {
             toggle->setFocus(Qt::TabFocusReason);
             QTest::keyClick(toggle, Qt::Key_Space);
         }},
        {"Toggle action again",
         [&] { ASSERT_TRUE(testing::accessibleAction(toggle, QStringLiteral("Toggle"))); }},
    };
    bool on = false;
    for (const auto& [name, flip] : flips) {
        flip();
        on = !on;
        EXPECT_EQ(storedSettings().stopAfterBreak, on) << name;
        EXPECT_EQ(toggle->isChecked(), on) << name;
    }
}

// A number's field is read by its own name once: no label names it besides ("Focus" before "Focus value"),
// and it is a spin button with the number as its value. Its stepper's halves take no Tab.
TEST_F(TimerSettingsPageTest, ANumberIsReadByItsNameOnceAndItsStepperIsNoStop) {
    SettingsStepperRow& row = *timer().focusRow();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row.field());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::SpinBox);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Focus value"));
    EXPECT_TRUE(element->relations(QAccessible::Label).isEmpty()) << "a label names the field too";
    ASSERT_NE(element->valueInterface(), nullptr);
    EXPECT_EQ(element->valueInterface()->currentValue().toInt(), 25);
    for (QToolButton* half : {row.incrementButton(), row.decrementButton()})
        EXPECT_FALSE(half->focusPolicy() & Qt::TabFocus) << half->accessibleName().toStdString();
}

// Each number's field is described by the unit its row shows after it, which a screen reader says after the
// number; an error line takes the description's place only while it shows.
TEST_F(TimerSettingsPageTest, EachNumberIsDescribedByItsUnit) {
    const std::pair<SettingsStepperRow*, const char*> rows[] = {{timer().focusRow(), "min"},
                                                                {timer().shortBreakRow(), "min"},
                                                                {timer().longBreakRow(), "min"},
                                                                {timer().cadenceRow(), "focus sessions"}};
    for (const auto& [row, unit] : rows) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row->field());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Description), QString::fromUtf8(unit))
            << row->field()->accessibleName().toStdString();
    }
    SettingsStepperRow& row = *timer().cadenceRow();
    focus(row);
    row.field()->selectAll();
    QTest::keyClick(row.field(), '0');
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(row.field());
    EXPECT_EQ(field->text(QAccessible::Description), QStringLiteral("Enter a whole number from 1 to 100."));
    QTest::keyClick(row.field(), Qt::Key_Backspace);
    QTest::keyClick(row.field(), '3');
    EXPECT_EQ(field->text(QAccessible::Description), QStringLiteral("focus sessions"));
}

// A screen reader sets the field's whole text without typing: the number is saved as if typed.
TEST_F(TimerSettingsPageTest, ANumberSetByAScreenReaderIsSaved) {
    SettingsStepperRow& row = *timer().focusRow();
    ASSERT_TRUE(testing::accessibleSetText(row.field(), QStringLiteral("1441")));
    EXPECT_EQ(storedSettings().focusDurationSeconds, 1500);
    EXPECT_TRUE(errorShown(row));
    ASSERT_TRUE(testing::accessibleSetText(row.field(), QStringLiteral("40")));
    EXPECT_EQ(storedSettings().focusDurationSeconds, 2400);
    EXPECT_FALSE(errorShown(row));
    // The increment button answers Press, once Qt's short press animation has run.
    ASSERT_TRUE(testing::accessibleAction(row.incrementButton(), QStringLiteral("Press")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedSettings().focusDurationSeconds == 2460; }));
    EXPECT_EQ(row.field()->text(), QStringLiteral("41"));
}

} // namespace
} // namespace drevan

namespace drevan {
namespace {

// A HOME whose tarnwick folder is a file: the store cannot open and every setter refuses. The rows report
// nothing themselves; the model's message goes to the main window's alert and the controls keep the stored
// values (a typed number stays as typed, with no error line).
TEST(SettingsRefusedSaveTest, ARefusedSaveLeavesTheStoredValuesAndOnlyTheModelReportsIt) {
    testing::SettingsViewFixture fixture;
    const std::filesystem::path share = fixture.home.path() / ".local/share";
    std::filesystem::create_directories(share);
    std::ofstream(share / "tarnwick") << "not a folder";
    AppModel& model = fixture.makeModel();
    ASSERT_TRUE(model.storageError().has_value());
    auto view = fixture.makeSettings();
    const QString refusal = QStringLiteral("Couldn’t load your data. Try again before making changes.");

    auto& timer = fixture.pageOf<TimerSettingsPage>(*view);
    SettingsStepperRow& focus = *timer.focusRow();
    focus.field()->setFocus(Qt::MouseFocusReason);
    focus.field()->selectAll();
    QTest::keyClicks(focus.field(), QStringLiteral("40"));
    EXPECT_EQ(model.lastError(), refusal);
    EXPECT_EQ(model.settings().focusDurationSeconds, 1500);
    EXPECT_EQ(focus.field()->text(), QStringLiteral("40"));
    EXPECT_FALSE(focus.errorLine()->isVisibleTo(view.get()));

    model.setLastError(std::nullopt);
    view->select(SettingsTab::alerts);
    QCheckBox* sessionSounds = fixture.pageOf<AlertsSettingsPage>(*view).sessionSoundsRow()->toggle();
    const bool before = sessionSounds->isChecked();
    QTest::mouseClick(sessionSounds, Qt::LeftButton);
    EXPECT_EQ(sessionSounds->isChecked(), before) << "the box returns to the stored value";
    EXPECT_EQ(model.lastError(), refusal);
    // A screen reader's Toggle is refused the same way: the box never shows what was not saved.
    model.setLastError(std::nullopt);
    ASSERT_TRUE(testing::accessibleAction(sessionSounds, QStringLiteral("Toggle")));
    EXPECT_EQ(sessionSounds->isChecked(), before);
    EXPECT_EQ(model.lastError(), refusal);
}

} // namespace
} // namespace drevan
