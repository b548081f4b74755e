// The panel's goal field over a real store on a small file system of its own that is full: a goal that cannot
// be stored keeps its text and shows why; the reload that then fails too hides it behind the load error, and
// once space is free again and the data is loaded again it is back, and Return stores it once. (While a run
// waits to be recorded the panel shows that run, not the goal field.)
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Support/AppTestEnvironment.h"
#include "Support/FullFileSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace drevan::testing {
namespace {

const QString kFull = QStringLiteral("database or disk is full");

bool shows(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    return false;
}

int storedGoals(const AppTestEnvironment& env, const std::string& title) {
    int found = 0;
    for (const FocusGoal& goal : env.openStore()->goals(true))
        found += goal.title == title ? 1 : 0;
    return found;
}

void typeKeys(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
}

void pressReturn() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

TEST(PanelFullDiskTest, AGoalThatCannotBeStoredKeepsItsTextAndErrorUntilItIsStored) {
    AppTestEnvironment env;
    FullFileSystem disk(env.home.path() / ".local/share/tarnwick");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    AppModel& model = env.makeModel();
    auto panel = std::make_unique<TimerPopoverView>(model, env.windows);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));

    panel->composer().begin(ComposerEditor::goal);
    QApplication::processEvents();
    typeKeys(QStringLiteral("Write the report"));
    disk.fill();
    pressReturn();
    EXPECT_EQ(panel->composer().editor(), OpenEditor(ComposerEditor::goal));
    EXPECT_EQ(panel->composer().query().toStdString(), "Write the report");
    EXPECT_TRUE(shows(panel.get(), kFull));
    EXPECT_EQ(storedGoals(env, "Write the report"), 0);

    // The next reload of the data cannot store the progress it works out either: the panel shows the load
    // error instead of its editors, and the draft waits behind it.
    for (int i = 0; i < 5; ++i) {
        env.tick();
        QApplication::processEvents();
    }
    ASSERT_EQ(model.storageError(), std::optional<QString>(kFull));
    EXPECT_EQ(panel->composer().query().toStdString(), "Write the report");

    disk.free();
    QAbstractButton* retry = nullptr;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Try again") && button->isVisibleTo(panel.get()))
            retry = button;
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(model.storageError(), std::nullopt);
    EXPECT_EQ(panel->composer().editor(), OpenEditor(ComposerEditor::goal));
    EXPECT_EQ(panel->composer().query().toStdString(), "Write the report");
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>())
        if (edit->text() == QStringLiteral("Write the report") && edit->isVisibleTo(panel.get()))
            field = edit;
    ASSERT_TRUE(field);

    field->setFocus(Qt::MouseFocusReason);
    pressReturn();
    EXPECT_EQ(storedGoals(env, "Write the report"), 1);
    EXPECT_FALSE(shows(panel.get(), kFull));

    panel.reset();
    env.model.reset();
}

} // namespace
} // namespace drevan::testing
