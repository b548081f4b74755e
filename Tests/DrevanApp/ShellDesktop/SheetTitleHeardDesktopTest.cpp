// A sheet of the built app opened by keyboard alone, heard by Debian's Orca (ScreenReaderDesktop.h) and seen
// on the X server: read by its own title as it opens, its window titled with that title and the app's name.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;
using testing::xdotool;

class SheetTitleHeardTest : public ScreenReaderTest {};

// "Clear history…" on the Data & MCP tab opens its sheet, heard first by the sheet's title and as a dialog,
// with no word of the app's name; the window it opens is "Clear session history? — tarnwick", as the window
// list and the title bar show it. The window was a bare "tarnwick", like the window it was opened over.
TEST_F(SheetTitleHeardTest, ASheetOpensHeardByItsTitleInAWindowThatSaysWhoseItIs) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showDataSettings(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Clear session history\u2026"), mark));
    const QString window = QStringLiteral("Clear session history? \u2014 tarnwick");
    // xdotool's pattern (POSIX extended): the window's whole title.
    const QString named = QStringLiteral("^Clear session history[?] \u2014 tarnwick$");
    ASSERT_TRUE(
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), named})
            .isEmpty());
    ASSERT_TRUE(move("space", mark));
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("^Clear session history\\? dialog\\b")), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("tarnwick"), mark), 0) << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(runUntil([&] {
        return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         named})
                    .isEmpty();
    }, testing::kHangMs)) << "no window is titled "
        << window.toStdString();
}

// Two goals finished on earlier days, one with an estimate.
class EarlierGoalsHeardTest : public ScreenReaderTest {
protected:
    EarlierGoalsHeardTest() {
        seed = [](SQLiteStore& store) {
            const Instant before = systemNow() - 3 * 86400.0;
            store.setGoalDone(store.createGoal("Draft chapter 4", 3, std::nullopt, before, false).id, true,
                              before + 3600);
            store.setGoalDone(
                store.createGoal("Draft chapter 6", std::nullopt, std::nullopt, before + 60, false).id, true,
                before + 7200);
        };
    }
};

// "Show earlier goals" opens its sheet heard by its title, how many goals it holds and the first goal with
// its sessions, where the keyboard is; "Reopen" there is told once as the goal moving to today, and the
// keyboard goes on to the goal that took its place. Orca said nothing for seconds, then every row's count
// and no title; and "Reopen" was heard only as the next row.
TEST_F(EarlierGoalsHeardTest, TheSheetOpensOnWhatItHoldsAndReopenIsTold) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("F6", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("More goal options"));
    mark = orca.utteranceCount();
    key("space");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Show earlier goals"), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Return", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Reopen"));
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("^Earlier goals dialog 2 goals\\b.*")), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Reopen push button"), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Draft chapter 4, 0 / 3 sessions"), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("Draft chapter 6"), mark), 0) << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move("space", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Reopen"));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Draft chapter 6, 0 sessions"), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Draft chapter 4 moved to today."), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(orca.waitUntilIdleAfter(orca.utteranceCount() - 1));
    EXPECT_EQ(timesHeard(QStringLiteral("moved to today"), mark), 1) << "Orca said " << orca.heard(mark);
}

} // namespace
} // namespace drevan
