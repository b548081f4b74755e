// A sheet of the built app opened by keyboard alone, heard by Debian's Orca (ScreenReaderDesktop.h) and seen
// on the X server: read by its own title as it opens, its window titled with that title and the app's name.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace drevan {
namespace {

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
    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Timer settings"), mark));
    ASSERT_TRUE(move("End", mark));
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

} // namespace
} // namespace drevan
