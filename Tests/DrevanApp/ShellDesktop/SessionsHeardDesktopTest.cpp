// The Sessions page heard by Debian's Orca with the keyboard alone driving the built app
// (ScreenReaderDesktop.h): what the search gives is told, "Load more" is told as the rows it added after the
// row the keyboard goes on with, and the page shown again has its list start from its first row.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;
using testing::xdotool;

// 150 completed focus sessions of the last quarter of an hour, a few seconds apart, the newest on the goal
// "Entry 1" and the oldest on "Entry 150": row n of the list reads "Entry n".
class SessionsHeardTest : public testing::ScreenReaderTest {
protected:
    static constexpr int kSessions = 150;

    SessionsHeardTest() {
        seed = [](SQLiteStore& store) {
            const Instant now = systemNow();
            store.writeTransaction([&] {
                for (int n = 1; n <= kSessions; ++n) {
                    SessionRecord record;
                    record.id = testing::numberedUUID(0x5e, std::uint32_t(n));
                    record.timerId = testing::numberedUUID(0x7e, std::uint32_t(n));
                    record.phase = TimerPhase::focus;
                    record.startedAt = now - 5.0 * n - 4;
                    record.plannedDurationSeconds = 4;
                    record.actualDurationSeconds = 4;
                    record.endedAt = record.startedAt + 4;
                    record.createdAt = record.endedAt;
                    record.status = SessionStatus::completed;
                    record.goalTitle = "Entry " + std::to_string(n);
                    testing::insertSessionRecord(store, record);
                }
            });
        };
    }

    // How many of Orca's utterances from the `from`th on match `pattern`.
    int timesMatched(const QRegularExpression& pattern, std::size_t from) {
        int times = 0;
        for (const QString& utterance : orca.utterances(from))
            times += pattern.match(utterance).hasMatch() ? 1 : 0;
        return times;
    }
};

// "zzz" typed in the search, which empties the list: Orca says "No sessions match these filters.", once, as
// the page shows it. It said nothing but the echo of the keys.
TEST_F(SessionsHeardTest, ASearchThatMatchesNothingIsToldSo) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("Down", mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Export")); }))
        << "the Sessions page never showed";
    ASSERT_TRUE(tabTo(QStringLiteral("Search goals or projects"), mark));

    const std::size_t typed = orca.utteranceCount();
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("zzz")});
    const QRegularExpression noMatch(QStringLiteral("(^|notification )No sessions match these filters\\."));
    EXPECT_TRUE(orca.waitToHear(noMatch, typed)) << "Orca said " << orca.heard(typed);
    // Once Orca has read the next stop, all it says for the typing is in.
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(timesMatched(noMatch, typed), 1) << "Orca said " << orca.heard(typed);
}

// The keyboard on the twelfth row, then back in the search: "Entry 14" typed leaves eleven rows, fewer than
// the row the list was on, and the list is not told as taking the focus, which stays on the field: Orca said
// the list ("Sessions. List with … items.") with the keyboard still in the field.
TEST_F(SessionsHeardTest, AListChangingUnderTheSearchIsNotToldAsTakingTheFocus) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    for (int down = 0; down < 11; ++down)
        ASSERT_TRUE(move("Down", mark)) << down;
    for (int back = 0;
         back < 8 && controls->lastAnnouncedFocus() != QStringLiteral("Search goals or projects"); ++back)
        ASSERT_TRUE(move("shift+Tab", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Search goals or projects"));

    const std::size_t announced = controls->announcementCount();
    const std::size_t typed = orca.utteranceCount();
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"),
             QStringLiteral("Entry 14")});
    const QRegularExpression count(QStringLiteral("(^|notification )11 records\\b"));
    EXPECT_TRUE(orca.waitToHear(count, typed)) << "Orca said " << orca.heard(typed);
    ASSERT_TRUE(orca.waitUntilSettled(typed));
    EXPECT_EQ(controls->announcementCount(), announced)
        << "the focus was told moving to " << controls->lastAnnouncedFocus().toStdString();
    EXPECT_EQ(timesMatched(QRegularExpression(QStringLiteral("\\bList with\\b")), typed), 0)
        << "Orca said " << orca.heard(typed);
}

// End, then Return on "Load more": the keyboard goes on with the first row it added, which Orca reads, and
// Orca says how many rows it added. It said nothing, not even the row.
TEST_F(SessionsHeardTest, LoadMoreByReturnIsHeardAsTheRowsItAddedAndTheRowTheKeyboardIsOn) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    ASSERT_TRUE(move("End", mark));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Load more"), mark)) << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move("Return", mark));
    EXPECT_EQ(controls->lastAnnouncedFocusRole(), testing::AccessibleControls::listItemRole);
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bEntry 101, No project\\b")), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("(^|notification )50 more sessions\\b")), mark))
        << "Orca said " << orca.heard(mark);
}

// Down eleven rows into the list, the Focus page, then Sessions again: Tab into the list reads its first row
// and Down the second, as on the first visit. Orca read the twelfth row and then the thirteenth.
TEST_F(SessionsHeardTest, ThePageShownAgainStartsItsListFromTheFirstRow) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    for (int down = 0; down < 11; ++down)
        ASSERT_TRUE(move("Down", mark)) << down;
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bEntry 12, No project\\b")), mark))
        << "Orca said " << orca.heard(mark);

    // To the sidebar, up to Focus and down to Sessions again.
    ASSERT_TRUE(move("F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Sessions"));
    ASSERT_TRUE(move("Up", mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("More goal options")); }))
        << "the Focus page never showed";
    ASSERT_TRUE(move("Down", mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Export")); }))
        << "the Sessions page never showed";
    ASSERT_TRUE(tabTo(
        [&] {
            const uint role = controls->lastAnnouncedFocusRole();
            return role == testing::AccessibleControls::listRole ||
                   role == testing::AccessibleControls::listItemRole;
        },
        "the Sessions list", mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bEntry 1, No project\\b")), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Down", mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bEntry 2, No project\\b")), mark))
        << "Orca said " << orca.heard(mark);
}

} // namespace
} // namespace drevan
