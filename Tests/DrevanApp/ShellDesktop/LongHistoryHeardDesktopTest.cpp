// Three years of history heard by Debian's Orca in the built app (ScreenReaderDesktop.h), a session a day in
// each of four projects: a choice made with the mouse from a menu is heard giving the keyboard back to the
// control it was on, and the next key is heard, where Orca, looking for the focus through every chart mark
// and every row of a hidden page, said nothing for minutes, and later still took the control a Tab had
// reached for the focus it already had, unread.

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"


#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace drevan {
namespace {

using testing::runUntil;

class LongHistoryHeardTest : public testing::ScreenReaderTest {
protected:
    LongHistoryHeardTest() {
        seed = [](SQLiteStore& store) {
            const Instant now = systemNow();
            std::vector<FocusProject> projects;
            for (const char* name : {"Atlas", "Beacon", "Cedar", "Delta"})
                projects.push_back(store.createProject(name, ProjectColor::mint, now));
            std::vector<SessionRecord> history;
            std::uint32_t n = 0;
            for (int day = 1; day <= kDays; ++day)
                for (const FocusProject& project : projects) {
                    SessionRecord record;
                    record.id = testing::numberedUUID(0x6a, ++n);
                    record.timerId = testing::numberedUUID(0x6b, n);
                    record.phase = TimerPhase::focus;
                    record.startedAt = now - day * 86400.0 + (n % 4) * 3600.0;
                    record.plannedDurationSeconds = 1500;
                    record.actualDurationSeconds = 1500;
                    record.endedAt = record.startedAt + 1500;
                    record.createdAt = record.endedAt;
                    record.status = SessionStatus::completed;
                    record.projectID = project.id;
                    record.projectLabel = project.name;
                    history.push_back(std::move(record));
                }
            testing::insertSessionRecords(store, history);
        };
    }
    static constexpr int kDays = 3 * 365;

    // Opens the page's Date menu and clicks its "All time", with the mouse; waits until the menu is gone.
    ::testing::AssertionResult clickAllTime() {
        if (auto clicked = clickOn(QStringLiteral("Date")); !clicked)
            return clicked;
        if (auto clicked = clickOn(QStringLiteral("All time")); !clicked)
            return clicked;
        if (!runUntil([&] { return !controls->find(QStringLiteral("This month")).has_value(); },
                      testing::kHangMs))
            return ::testing::AssertionFailure() << "the Date menu stayed open";
        return ::testing::AssertionSuccess();
    }
};

// Sessions and then Insights chosen with the mouse, each on "All time" from its Date menu, clicked: the menu
// closing is heard on the control that has the keyboard again, and Tab is then heard as the stop it reaches.
// Orca said "tarnwick frame." and then nothing for minutes.
TEST_F(LongHistoryHeardTest, AKeyAfterMouseChoicesIsHeard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    ASSERT_TRUE(clickOn(QStringLiteral("Sessions")));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Export")); }, testing::kHangMs));
    ASSERT_TRUE(clickAllTime());
    ASSERT_TRUE(
        runUntil([&] { return controls->find(QStringLiteral("Load more")).has_value(); }, testing::kHangMs))
        << "the Sessions page never listed the whole history";
    std::size_t mark = orca.utteranceCount();
    ASSERT_TRUE(clickOn(QStringLiteral("Insights")));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Overview")); }, testing::kHangMs));
    // The click gave the sidebar's Insights the keyboard, which the Date menu gives back as it closes.
    QString focus;
    ASSERT_TRUE(runUntil(
        [&] { return (focus = controls->lastAnnouncedFocus()).contains(QStringLiteral("Insights")); },
        testing::kHangMs))
        << "the focus was last told on " << focus.toStdString();
    ASSERT_TRUE(orca.waitToHear(focus, mark)) << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    ASSERT_TRUE(clickAllTime());
    EXPECT_TRUE(orca.waitToHear(focus, mark)) << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move("Tab", mark));
    const QString reached = controls->lastAnnouncedFocus();
    ASSERT_FALSE(reached.isEmpty());
    EXPECT_TRUE(orca.waitToHear(reached, mark))
        << "Tab reached " << reached.toStdString() << "; Orca said " << orca.heard(mark);
}

} // namespace
} // namespace drevan
