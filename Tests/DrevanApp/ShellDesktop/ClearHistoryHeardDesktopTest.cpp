// The sheet that clears the whole history, by keyboard alone with Debian's Orca (ScreenReaderDesktop.h):
// Return on its "Clear history" button does nothing, heard as nothing.

#include "ScreenReaderDesktop.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::key;
using testing::ScreenReaderTest;

class ClearHistoryHeardTest : public ScreenReaderTest {
protected:
    ClearHistoryHeardTest() { withSessions = true; }
};

// Settings › Data & MCP, "Clear history…" by Space, Tab to the sheet's "Clear history", Return: nothing is
// heard cleared or closed, and the Tab after it goes on round the sheet ("Export first", where the sheet
// begins). The three sessions are still stored. Return used to clear them and close the sheet, and that Tab
// then went on across the page behind it.
TEST_F(ClearHistoryHeardTest, ReturnOnClearHistoryIsHeardAsNothingDoneAndTheSheetIsStillRead) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showDataSettings(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Clear session history\u2026"), mark));
    ASSERT_TRUE(move("space", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Clear session history? dialog"), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(tabTo(QStringLiteral("Clear session history"), mark));

    const std::size_t pressed = orca.utteranceCount();
    key("Return");
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Export first"))
        << "Orca said " << orca.heard(pressed);
    EXPECT_EQ(timesHeard(QStringLiteral("Cleared"), pressed), 0) << "Orca said " << orca.heard(pressed);
    EXPECT_EQ(timesHeard(QStringLiteral("Clear session history\u2026"), pressed), 0)
        << "the page's button took the focus back; Orca said " << orca.heard(pressed);
    EXPECT_TRUE(controls->shows(QStringLiteral("Export first")));

    SQLiteStore store(SQLiteAccessMode::readWrite);
    EXPECT_EQ(store.allSessions().size(), 3u);
}

} // namespace
} // namespace drevan
