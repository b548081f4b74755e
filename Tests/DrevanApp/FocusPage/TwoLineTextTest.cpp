// A goal's title on up to two lines: the height it asks for at a width is that of the lines it paints there,
// however often and in whatever order a layout asks, and after its text or its font changed.

#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/Theme/ElidedLines.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace drevan {
namespace {

// The height of the lines painted at `width`: one line at least.
int paintedHeight(const TwoLineText& text, int width) {
    const auto lines = elidedLines(text.text(), text.font(), width, 2).size();
    return std::max<int>(1, int(lines)) * QFontMetrics(text.font()).lineSpacing();
}

TEST(TwoLineTextTest, TheHeightAtEachWidthIsThatOfTheLinesPaintedThere) {
    TwoLineText text(14, QFont::Medium, IceSilver::ink);
    // A layout's tries, more widths than are kept, asked in turn and again.
    const int widths[] = {60, 90, 120, 160, 200, 240, 300, 360, 420, 480, 600, 90, 480, 60};
    const auto heightsMatch = [&](const char* when) {
        for (const int width : widths)
            EXPECT_EQ(text.heightForWidth(width), paintedHeight(text, width)) << when << ", at " << width;
    };
    struct Case {
        const char* text;
        // The lines at 160 and at 600.
        int narrow;
        int wide;
    };
    for (const Case& c :
         {Case{"Read paper", 1, 1}, Case{"Outline the chapter on tides and their storage", 2, 1},
          Case{"Outline the chapter on the tides, their storage and the turbines that take "
               "their energy, with the figures of the last ten years",
               2, 2}}) {
        SCOPED_TRACE(c.text);
        text.setText(QString::fromUtf8(c.text));
        heightsMatch("as set");
        const int line = QFontMetrics(text.font()).lineSpacing();
        EXPECT_EQ(text.heightForWidth(160), c.narrow * line);
        EXPECT_EQ(text.heightForWidth(600), c.wide * line);
    }
    // One line at 600 in its own font, two at 30 px.
    text.setText(QStringLiteral("Outline the chapter on tides and their storage"));
    heightsMatch("before the font changed");
    QFont larger = text.font();
    larger.setPixelSize(30);
    text.setFont(larger);
    EXPECT_EQ(text.heightForWidth(600), 2 * QFontMetrics(larger).lineSpacing());
    heightsMatch("in a larger font");
}

// A layout asks a title its height at the few widths it tries, in turn and again and again, as a page of a
// few hundred goals first shows: the title's text is laid out once at each width, not at each asking; anew at
// each once its text changes.
TEST(TwoLineTextTest, ALayoutAskingAgainAndAgainLaysTheTextOutOncePerWidth) {
    TwoLineText text(14, QFont::Medium, IceSilver::ink);
    const int widths[] = {200, 320, 480};
    const auto askAsALayoutDoes = [&] {
        const std::uint64_t before = elidedLinesLaidOut();
        for (int round = 0; round < 40; ++round)
            for (const int width : widths)
                text.heightForWidth(width);
        return elidedLinesLaidOut() - before;
    };
    text.setText(QStringLiteral("Outline the chapter on tides and their storage"));
    EXPECT_EQ(askAsALayoutDoes(), std::size(widths));
    EXPECT_EQ(askAsALayoutDoes(), 0U) << "asked again at the same widths";
    text.setText(QStringLiteral("Read paper"));
    EXPECT_EQ(askAsALayoutDoes(), std::size(widths)) << "after the text changed";
}

} // namespace
} // namespace drevan
