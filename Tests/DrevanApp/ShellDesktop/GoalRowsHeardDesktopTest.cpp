// What Orca says as the keyboard alone marks a running goal done with "Mark done", moves a goal with its
// row's menu and starts a run with a row's "Start": the goal done as its row's checkbox tells it, then where
// the focus went; the move with the goal's new place, once; and after a row's "Start", the focus on a
// control, from which Tab and Shift+Tab go the way the page reads.

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;

// `text` as words of their own in an utterance.
QRegularExpression words(const QString& text) {
    return QRegularExpression(QStringLiteral("(^|\\W)") + QRegularExpression::escape(text) +
                              QStringLiteral("($|\\W)"));
}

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
        ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > announced; }, testing::kHangMs))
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
    const std::vector<FocusGoal> goals = store.goals(true);
    const auto outline = std::find_if(goals.begin(), goals.end(),
                                      [](const FocusGoal& goal) { return goal.title == "Outline chapter"; });
    ASSERT_NE(outline, goals.end()) << "the goal is gone";
    EXPECT_TRUE(outline->isDone());
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, MarkDoneHeardTest,
                         ::testing::Values(MarkDonePlace{"FocusPage", false}, MarkDonePlace{"Panel", true}),
                         [](const ::testing::TestParamInfo<MarkDonePlace>& info) {
                             return std::string(info.param.name);
                         });

// "Move up" and then "Move down" from the Menu key on "Read paper", the second of today's two goals: each
// move is heard with the goal's new place, once, and the keyboard stays on the goal's checkbox. Orca said
// only "tarnwick" and "Mark Read paper done check box not checked.".
TEST_F(ScreenReaderTest, AMoveFromARowsMenuIsHeardWithTheNewPlace) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QString checkbox = QStringLiteral("Mark Read paper done");
    std::size_t mark = 0;
    // Tab reaches the list on its first row; Down goes on to the second.
    ASSERT_TRUE(tabTo(QStringLiteral("Mark Outline chapter done"), mark));
    ASSERT_TRUE(move("Down", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), checkbox);
    ASSERT_TRUE(orca.waitToHear(checkbox, mark)) << "Orca said " << orca.heard(mark);
    struct Move final {
        const char* entry;
        const char* heard;
        const char* order[2];
    };
    for (const Move& m :
         {Move{"Move up", "Read paper moved up, 1 of 2", {"Read paper", "Outline chapter"}},
          Move{"Move down", "Read paper moved down, 2 of 2", {"Outline chapter", "Read paper"}}}) {
        ASSERT_TRUE(move("Menu", mark)) << "the Menu key opened no menu on the goal's row";
        const QString entry = QString::fromUtf8(m.entry);
        for (int downs = 0; downs < 6 && controls->lastAnnouncedFocus() != entry; ++downs)
            ASSERT_TRUE(move("Down", mark));
        ASSERT_EQ(controls->lastAnnouncedFocus(), entry);
        const std::size_t chosen = orca.utteranceCount();
        key("Return");
        const QRegularExpression heard = words(QString::fromUtf8(m.heard));
        EXPECT_TRUE(orca.waitToHear(heard, chosen)) << m.entry << ": Orca said " << orca.heard(chosen);
        EXPECT_TRUE(runUntil([&] { return controls->focusedName() == checkbox; }, testing::kHangMs))
            << m.entry << ": the focus is on " << controls->focusedName().toStdString();
        std::vector<std::string> stored;
        for (const FocusGoal& goal : SQLiteStore(SQLiteAccessMode::readWrite).goals(false))
            stored.push_back(goal.title);
        EXPECT_EQ(stored, (std::vector<std::string>{m.order[0], m.order[1]})) << m.entry;
        // Once Orca has read the next stop, all it says for the move is in.
        ASSERT_TRUE(move("Tab", mark));
        ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark))
            << "Orca said " << orca.heard(mark);
        EXPECT_EQ(timesMatched(orca, heard, chosen), 1) << m.entry << ": Orca said " << orca.heard(chosen);
        ASSERT_TRUE(move("shift+Tab", mark));
        ASSERT_EQ(controls->lastAnnouncedFocus(), checkbox);
    }
}

// Space on "Start focus on Outline chapter" puts the focus on the timer's "Stop", a control, and Orca reads
// it; Shift+Tab goes back to "Mark done" and the running ring, Tab forward again to "Stop" and on out of the
// page to the sidebar, as the page reads. Orca said "Focusing label.", the row's status, ringed; Tab from
// there went to the sidebar and Shift+Tab to "Stop".
TEST_F(ScreenReaderTest, ARowsStartPutsTheFocusOnAControlThatTabReadsOnFrom) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QString start = QStringLiteral("Start focus on Outline chapter");
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(start, mark));
    ASSERT_TRUE(orca.waitToHear(start, mark)) << "Orca said " << orca.heard(mark);

    const std::size_t pressed = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Stop"));
    EXPECT_EQ(controls->lastAnnouncedFocusRole(), AccessibleControls::pushButtonRole);
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bStop push button\\b")), pressed))
        << "Orca said " << orca.heard(pressed);
    EXPECT_TRUE(orca.waitToHear(words(QStringLiteral("Focusing")), pressed))
        << "Orca said " << orca.heard(pressed);

    struct Step final {
        const char* keys;
        const char* lands; // null: the sidebar's page tab
    };
    for (const Step& step : {Step{"shift+Tab", "Mark done"}, Step{"shift+Tab", "Focus time remaining"},
                             Step{"Tab", "Mark done"}, Step{"Tab", "Stop"}, Step{"Tab", nullptr}}) {
        ASSERT_TRUE(move(step.keys, mark));
        if (step.lands) {
            EXPECT_EQ(controls->lastAnnouncedFocus(), QString::fromUtf8(step.lands)) << step.keys;
            EXPECT_TRUE(orca.waitToHear(QString::fromUtf8(step.lands), mark))
                << step.keys << ": Orca said " << orca.heard(mark);
        } else {
            EXPECT_EQ(controls->lastAnnouncedFocusRole(), AccessibleControls::pageTabRole)
                << step.keys << " went to " << controls->lastAnnouncedFocus().toStdString();
        }
    }
    // No text took the focus on the way.
    EXPECT_EQ(timesMatched(orca, QRegularExpression(QStringLiteral("\\blabel\\b")), pressed), 0)
        << "Orca said " << orca.heard(pressed);
}

} // namespace
} // namespace drevan
