// Each editor in the main window over a real store on a small file system of its own that is full, while a
// focus run has ended that the timer cannot record yet: the timer's retry fails on every tick and raises the
// alert while the user is typing. What is typed stays in its field, a failed save shows its error, and once
// space is free again the next Return stores it once.
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Settings/TimerSettingsPage.h"
#include "Support/AppTestEnvironment.h"
#include "Support/FullFileSystem.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace drevan::testing {
namespace {

const QString kFull = QStringLiteral("database or disk is full");

class FullDiskEditorsTest;

// One editor: how it is opened (its field focused and emptied), the text typed in two halves, where its
// error shows and how often the typed value is stored.
struct EditorCase final {
    const char* name;
    std::function<QLineEdit*(FullDiskEditorsTest&)> open;
    QString firstHalf;
    QString secondHalf;
    std::function<QWidget*(FullDiskEditorsTest&)> errorArea;
    std::function<int(FullDiskEditorsTest&)> storedCount;
};

void PrintTo(const EditorCase& editor, std::ostream* out) {
    *out << editor.name;
}

class FullDiskEditorsTest : public ::testing::TestWithParam<EditorCase>, public AppTestEnvironment {
public:
    void SetUp() override {
        disk = std::make_unique<FullFileSystem>(home.path() / ".local/share/tarnwick");
        if (!disk->mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        makeModel();
        ASSERT_TRUE(model->createGoal(QStringLiteral("Write"), 2, std::nullopt, false));
        window = std::make_unique<MainWindowView>(
            *model, [this](MainDestination destination) { return makeMainPage(*model, time, destination); },
            MainWindowView::Links{QUrl(QStringLiteral("https://feedback.example/")), [](const QUrl&) {}, {}});
        window->resize(1100, 760);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        model.reset();
        disk.reset();
    }

    // Keys go where the keyboard's focus is, as they do from a real keyboard; with no focus they are lost.
    static void typeKeys(const QString& text) {
        for (const QChar c : text)
            if (QWidget* focus = QApplication::focusWidget())
                QTest::keyClicks(focus, QString(c));
    }
    static void pressReturn() {
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Return);
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            tick();
            QApplication::processEvents();
        }
    }
    static bool shows(QWidget* area, const QString& text) {
        if (!area)
            return false;
        for (QLabel* label : area->findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(area->window()) && area->isVisible())
                return true;
        return false;
    }
    int storedGoals(const std::string& title) const {
        int found = 0;
        for (const FocusGoal& goal : openStore()->goals(true))
            found += goal.title == title ? 1 : 0;
        return found;
    }

    std::unique_ptr<FullFileSystem> disk;
    std::unique_ptr<MainWindowView> window;
    QPointer<QWidget> sheet;
};

QLineEdit* focused(QLineEdit* field) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    return field;
}

TEST_P(FullDiskEditorsTest, TypedTextStaysAndIsStoredOnceWhenSpaceIsBack) {
    const EditorCase& editor = GetParam();
    model->startFocus();
    advance(double(model->settings().focusDurationSeconds) - 2);
    scheduler.tick();

    QLineEdit* field = editor.open(*this);
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->hasFocus());
    typeKeys(editor.firstHalf);
    // The run ends while the user types; recording it fails, and the timer keeps trying.
    disk->fill();
    ticks(4);
    ASSERT_EQ(model->lastError(), std::optional<QString>(kFull));
    ASSERT_TRUE(window->alert() && window->alert()->isVisible());
    ASSERT_TRUE(model->timerStatus().isRunning());

    typeKeys(editor.secondHalf);
    pressReturn();
    const QString typed = editor.firstHalf + editor.secondHalf;
    EXPECT_EQ(field->text().toStdString(), typed.toStdString());
    EXPECT_TRUE(shows(editor.errorArea(*this), kFull));
    EXPECT_EQ(editor.storedCount(*this), 0);

    ticks(5);
    EXPECT_EQ(field->text().toStdString(), typed.toStdString());
    EXPECT_TRUE(shows(editor.errorArea(*this), kFull));

    // Space is back: the next retry records the run, and the text and its error stay until the next save.
    disk->free();
    ticks(1);
    EXPECT_EQ(model->timerStatus().phase, std::optional<TimerPhase>(TimerPhase::shortBreak));
    EXPECT_EQ(field->text().toStdString(), typed.toStdString());
    EXPECT_TRUE(shows(editor.errorArea(*this), kFull));

    field->setFocus(Qt::MouseFocusReason);
    pressReturn();
    EXPECT_EQ(editor.storedCount(*this), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, FullDiskEditorsTest,
    ::testing::Values(
        EditorCase{
            "FocusPageGoal",
            [](FullDiskEditorsTest& t) { return focused(t.window->findChild<GoalsColumn*>()->titleField()); },
            QStringLiteral("Write the"), QStringLiteral(" report"),
            [](FullDiskEditorsTest& t) -> QWidget* { return t.window->findChild<GoalsColumn*>(); },
            [](FullDiskEditorsTest& t) { return t.storedGoals("Write the report"); }},
        EditorCase{"GoalEditor",
                   [](FullDiskEditorsTest& t) {
                       auto* sheet = new GoalEditorSheet(*t.model, t.model->goals().front(), t.window.get());
                       t.sheet = sheet;
                       sheet->open();
                       QApplication::setActiveWindow(sheet);
                       EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
                       return focused(sheet->titleField());
                   },
                   QStringLiteral("Rewrite"), QStringLiteral(" intro"),
                   [](FullDiskEditorsTest& t) -> QWidget* { return t.sheet; },
                   [](FullDiskEditorsTest& t) { return t.storedGoals("Rewrite intro"); }},
        EditorCase{"ProjectManager",
                   [](FullDiskEditorsTest& t) {
                       auto* sheet = new ProjectManagerSheet(*t.model, std::nullopt, false, t.window.get());
                       t.sheet = sheet;
                       sheet->open();
                       QApplication::setActiveWindow(sheet);
                       EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
                       return focused(sheet->nameField());
                   },
                   QStringLiteral("Deep"), QStringLiteral(" work"),
                   [](FullDiskEditorsTest& t) -> QWidget* { return t.sheet; },
                   [](FullDiskEditorsTest& t) {
                       int found = 0;
                       for (const FocusProject& project : t.openStore()->projects(true))
                           found += project.name == "Deep work" ? 1 : 0;
                       return found;
                   }},
        EditorCase{"SettingsMinutes",
                   [](FullDiskEditorsTest& t) {
                       t.model->setDestination(MainDestination::settings);
                       auto* settings = t.window->findChild<SettingsView*>();
                       settings->select(SettingsTab::timer);
                       return focused(
                           dynamic_cast<TimerSettingsPage*>(settings->page())->focusRow()->field());
                   },
                   QStringLiteral("3"), QStringLiteral("0"),
                   // A settings save reports in the alert; the row keeps the text without an error line.
                   [](FullDiskEditorsTest& t) -> QWidget* { return t.window->alert(); },
                   [](FullDiskEditorsTest& t) {
                       return t.openStore()->settings().focusDurationSeconds == 1800 ? 1 : 0;
                   }}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan::testing
