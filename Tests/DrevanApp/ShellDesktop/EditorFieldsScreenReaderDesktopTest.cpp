// The editors' fields as a blind user meets them as they open, the keyboard alone driving the built app and
// Debian's Orca reading it (ScreenReaderDesktop.h).

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;

// The goal editor's estimate is read as the Focus page's: a spin button with its number, heard with the new
// number as Up steps it. Orca read "Estimated sessions text. selected." without its 3.
class GoalEditorEstimateTest : public ScreenReaderTest {
protected:
    GoalEditorEstimateTest() { outlineEstimate = 3; }

    // Opens the editor of "Outline chapter" from its row's menu; it opens on its title field. `mark` is where
    // Orca's words for the opening begin.
    void openEditor(std::size_t& mark) {
        ASSERT_TRUE(tabTo(QStringLiteral("Mark Outline chapter done"), mark));
        mark = orca.utteranceCount();
        key("Menu");
        ASSERT_TRUE(orca.waitToHear(QStringLiteral("Start"), mark)) << "Orca said " << orca.heard(mark);
        mark = orca.utteranceCount();
        key("Down");
        ASSERT_TRUE(orca.waitToHear(QStringLiteral("Edit goal"), mark)) << "Orca said " << orca.heard(mark);
        ASSERT_TRUE(move("Return", mark));
        ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Goal")) << "the editor opened elsewhere";
    }
};

TEST_F(GoalEditorEstimateTest, IsReadAsASpinButtonWithItsNumber) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_NO_FATAL_FAILURE(openEditor(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Estimated sessions"), mark));
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("\\bEstimated sessions 3 spin button\\.")), mark))
        << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Up");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b4\\b")), mark))
        << "Up never made Orca say 4; it said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("unselected"), mark), 0) << "Orca said " << orca.heard(mark);
}

// Tab out of the editor's title field, its title selected as the editor opened, is heard as the estimate
// the focus goes to, first and alone. Orca said "Text unselected." first: the field unselected its title as
// the estimate took the focus.
TEST_F(GoalEditorEstimateTest, TabOutOfTheTitleIsHeardAsTheEstimateOnly) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_NO_FATAL_FAILURE(openEditor(mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Outline chapter selected"), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Estimated sessions"));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Estimated sessions"), mark))
        << "Orca said " << orca.heard(mark);
    QStringList said = orca.utterances(mark);
    said.removeIf(testing::OrcaScreenReader::isKeyEcho);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.first().startsWith(QStringLiteral("Estimated sessions")))
        << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("unselected"), mark), 0) << "Orca said " << orca.heard(mark);
}

// Tab out of the Focus page's open minutes field is heard as the Goal row it goes to, where the keyboard then
// is: the next Tab goes on from the row and is heard there. Orca said "Goal, optional push button." while the
// ring had taken the keyboard back, and the next Tab went to the Goal row without a word.
class MinutesFieldLeftTest : public ScreenReaderTest {};

TEST_F(MinutesFieldLeftTest, TabIsHeardWhereTheKeyboardGoes) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Edit focus duration, 25:00"), mark));
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Default focus minutes"));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Default focus minutes"), mark))
        << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Goal, optional"));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Goal, optional push button"), mark))
        << "Orca said " << orca.heard(mark);

    const std::size_t announced = controls->announcementCount();
    ASSERT_TRUE(move("Tab", mark));
    const QString next = controls->lastAnnouncedFocus();
    EXPECT_GT(controls->announcementCount(), announced);
    EXPECT_NE(next, QStringLiteral("Goal, optional")) << "the second Tab was still on its way to the row";
    EXPECT_NE(next, QStringLiteral("Edit focus duration, 25:00"));
    EXPECT_TRUE(orca.waitToHear(next, mark))
        << "Orca never said " << next.toStdString() << "; it said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("Default focus minutes"), mark), 0)
        << "Orca said " << orca.heard(mark);
}

// The tray's timer panel, over a tray host.
class PanelEditorsTest : public ScreenReaderTest {
protected:
    PanelEditorsTest() { withTrayHost = true; }
};

// The timer panel's editors are heard by their names as they open: the duration editor's minutes field with
// its number as the ring opens it, the project's name field as its pencil opens it. Orca read "25 selected
// 25" without the field's name, and nothing at all as the project's field opened.
TEST_F(PanelEditorsTest, AreHeardByTheirNamesAsTheyOpen) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(openPanelAndHearIt(mark));

    const QString ring = QStringLiteral("Edit focus duration, 25:00");
    ASSERT_TRUE(tabTo(ring, mark));
    // The ring's description, the phase, is said after its name: the editor's words begin once it is in.
    ASSERT_TRUE(orca.waitToHear(
        QRegularExpression(QRegularExpression::escape(ring) + QStringLiteral(".*\\bReady\\b")), mark))
        << "Orca said " << orca.heard(mark);
    const std::size_t opened = controls->announcementCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_EQ(controls->announcedFocus(opened), QStringList{QStringLiteral("Default focus minutes")});
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("^Default focus minutes text\\. 25 selected\\.")), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Escape", mark));

    // A project chosen in the Project row, whose pencil then opens its name.
    ASSERT_TRUE(tabTo(QStringLiteral("Project, optional"), mark));
    ASSERT_TRUE(move("Return", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Projects"), mark)) << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Down");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Archive"), mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Return", mark));
    const QString pencil = QStringLiteral("Edit project name and color");
    ASSERT_TRUE(tabTo(pencil, mark));
    ASSERT_TRUE(orca.waitToHear(pencil, mark)) << "Orca said " << orca.heard(mark);
    const std::size_t editing = controls->announcementCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_EQ(controls->announcedFocus(editing), QStringList{QStringLiteral("Project, optional")});
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("^Project, optional text\\. Archive\\b")), mark))
        << "Orca said " << orca.heard(mark);
}

} // namespace
} // namespace drevan
