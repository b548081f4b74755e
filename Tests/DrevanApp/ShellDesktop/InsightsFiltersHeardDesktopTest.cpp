// The Insights page's filters heard by Debian's Orca with the keyboard alone driving the built app
// (ScreenReaderDesktop.h): a range chosen from the Date menu is told as the figures it gives, in one line and
// once, while the keyboard stays on the Date button.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::key;

// With the sessions of the last hour, so that today's figures are not all nought.
class InsightsFiltersHeardTest : public testing::ScreenReaderTest {
protected:
    InsightsFiltersHeardTest() { withSessions = true; }

    // Where, among Orca's utterances from the `from`th on, the first to match `pattern` is; -1 for none.
    qsizetype firstMatched(const QRegularExpression& pattern, std::size_t from) {
        const QStringList said = orca.utterances(from);
        for (qsizetype i = 0; i < said.size(); ++i)
            if (pattern.match(said[i]).hasMatch())
                return i;
        return -1;
    }
    // How many of Orca's utterances from the `from`th on match `pattern`.
    int timesMatched(const QRegularExpression& pattern, std::size_t from) {
        int times = 0;
        for (const QString& utterance : orca.utterances(from))
            times += pattern.match(utterance).hasMatch() ? 1 : 0;
        return times;
    }
};

// Date, then Today from its menu: Orca tells the tiles as they now read, once, and reads the Date button the
// keyboard is back on; Tab goes on from there to the Project menu. Orca said "Date push button. Today." and
// nothing of the figures, which changed on the screen.
TEST_F(InsightsFiltersHeardTest, TodayChosenFromTheDateMenuIsToldOnceAsItsFigures) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showInsights(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Date"), mark));

    // The menu opens on "This week"; "Today" is the one above it.
    mark = orca.utteranceCount();
    key("space");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("This week"), mark)) << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Up");
    ASSERT_TRUE(
        orca.waitToHear([](const QString& said) { return said.startsWith(QStringLiteral("Today")); }, mark))
        << "Orca said " << orca.heard(mark);
    const std::size_t picked = orca.utteranceCount();
    ASSERT_TRUE(move("Return", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Date"));
    const QRegularExpression figures(
        QStringLiteral("(^|notification )Today\\. \\d+m focus time, \\d+ sessions?, \\d+ active days?\\."));
    EXPECT_TRUE(orca.waitToHear(figures, picked)) << "Orca said " << orca.heard(picked);
    const QRegularExpression button(QStringLiteral("\\bDate push button\\b"));
    EXPECT_TRUE(orca.waitToHear(button, picked)) << "Orca said " << orca.heard(picked);
    // Told where the keyboard is: after Orca has read the button it is back on.
    EXPECT_GT(firstMatched(figures, picked), firstMatched(button, picked))
        << "Orca said " << orca.heard(picked);

    // Once Orca has read the next stop, all it says for the choice is in.
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Project"));
    EXPECT_EQ(timesMatched(figures, picked), 1) << "Orca said " << orca.heard(picked);
}

} // namespace
} // namespace drevan
