// What Orca says as the keyboard alone marks a running goal done with "Mark done": the goal done as its row's
// checkbox tells it, then where the focus went.

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;

// The first of Orca's utterances from the `from`th on that `pattern` matches, counted from `from`; -1 when
// none does.
qsizetype firstMatched(testing::OrcaScreenReader& orca, const QRegularExpression& pattern, std::size_t from) {
    const QStringList said = orca.utterances(from);
    for (qsizetype i = 0; i < said.size(); ++i)
        if (pattern.match(said[i]).hasMatch())
            return i;
    return -1;
}

int timesMatched(testing::OrcaScreenReader& orca, const QRegularExpression& pattern, std::size_t from) {
    int times = 0;
    for (const QString& said : orca.utterances(from))
        times += pattern.match(said).hasMatch() ? 1 : 0;
    return times;
}

// A focus run on "Outline chapter" going on as the app starts, and where the keyboard is as it is marked
// done.
struct MarkDonePlace final {
    const char* name;
    bool inPanel;
};

void PrintTo(const MarkDonePlace& place, std::ostream* out) {
    *out << place.name;
}

class MarkDoneHeardTest : public ScreenReaderTest, public ::testing::WithParamInterface<MarkDonePlace> {
protected:
    MarkDoneHeardTest() {
        withTrayHost = GetParam().inPanel;
        seed = [](SQLiteStore& store) {
            for (const FocusGoal& goal : store.goals(false))
                if (goal.title == "Outline chapter")
                    TimerService(store, [] { return systemNow(); })
                        .startFocus(std::nullopt, std::nullopt, goal.id);
        };
    }
};

// Space on "Mark done" is heard as the goal's checkbox is heard ("Outline chapter done"), once, and then
// "Stop", where the focus went. Orca said only "Stop push button.".
TEST_P(MarkDoneHeardTest, TheGoalIsHeardDoneThenWhereTheFocusWent) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    if (GetParam().inPanel) {
        ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
        const std::size_t announced = controls->announcementCount();
        mark = orca.utteranceCount();
        ASSERT_TRUE(openPanel().has_value());
        ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > announced; }))
            << "the panel took no focus";
        ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark))
            << "Orca said " << orca.heard(mark);
    }
    ASSERT_TRUE(tabTo(QStringLiteral("Mark done"), mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Mark done"), mark)) << "Orca said " << orca.heard(mark);

    const std::size_t pressed = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Stop"));
    const QRegularExpression stop(QStringLiteral("\\bStop push button\\b"));
    ASSERT_TRUE(orca.waitToHear(stop, pressed)) << "Orca said " << orca.heard(pressed);
    // The checkbox's own words, not the checkbox's name ("Mark Outline chapter done").
    const QRegularExpression done(QStringLiteral("(^|notification )Outline chapter done\\b"));
    EXPECT_TRUE(orca.waitToHear(done, pressed)) << "Orca said " << orca.heard(pressed);
    const qsizetype toldDone = firstMatched(orca, done, pressed);
    EXPECT_GE(toldDone, 0) << "Orca said " << orca.heard(pressed);
    EXPECT_LT(toldDone, firstMatched(orca, stop, pressed))
        << "the goal was heard done only after the focus had moved on; Orca said " << orca.heard(pressed);

    // Once Orca has read the next stop, all it says for the press is in.
    ASSERT_TRUE(move("shift+Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesMatched(orca, done, pressed), 1) << "Orca said " << orca.heard(pressed);
    SQLiteStore store(SQLiteAccessMode::readWrite);
    for (const FocusGoal& goal : store.goals(true)) {
        if (goal.title == "Outline chapter") {
            EXPECT_TRUE(goal.isDone());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, MarkDoneHeardTest,
                         ::testing::Values(MarkDonePlace{"FocusPage", false}, MarkDonePlace{"Panel", true}),
                         [](const ::testing::TestParamInfo<MarkDonePlace>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drevan
