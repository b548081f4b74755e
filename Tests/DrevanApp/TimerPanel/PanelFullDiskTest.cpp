// The panel's goal field over a real store on a small file system of its own that is full: a goal that cannot
// be stored keeps its text and shows why; the reloads that then cannot save either keep the panel and the
// draft as they are, the data already shown, and once space is free again and a reload has saved, Return
// stores the goal once. (While a run waits to be recorded the panel shows that run, not the goal field.)
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Support/AppTestEnvironment.h"
#include "Support/FullFileSystem.h"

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

    // The next reloads of the data cannot store the progress they work out either: the data stays shown,
    // and so do the panel's editors and the draft, where they were once hidden behind the load error.
    for (int i = 0; i < 16; ++i) {
        env.tick();
        QApplication::processEvents();
    }
    EXPECT_EQ(model.storageError(), std::nullopt);
    EXPECT_TRUE(model.savingRefused().has_value());
    EXPECT_EQ(panel->composer().editor(), OpenEditor(ComposerEditor::goal));
    EXPECT_EQ(panel->composer().query().toStdString(), "Write the report");

    disk.free();
    for (int i = 0; i < 16; ++i) {
        env.tick();
        QApplication::processEvents();
    }
    EXPECT_EQ(model.savingRefused(), std::nullopt);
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
