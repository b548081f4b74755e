// The main window's regions and the Focus page's goals by keyboard alone, heard through Debian's Orca
// (ScreenReaderDesktop.h): F6 and Shift+F6 go between the sidebar, the page and the discovery banner, each
// arrival read by its control's name; with 23 goals Tab reaches the timer's "Start focus" past one row of
// goals, whose neighbours Down and Up reach, each read with its goal; the sidebar's running card is read with
// its time and goal as the keyboard lands on its "Open Focus", and not again at every tick while it stays.
// What Orca said for each is kept as a property of the test ("heard").

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;

class RegionsHeardTest : public ScreenReaderTest {
protected:
    // Orca's words from `mark` on, kept with the test's results under `what`.
    void keep(const char* what, std::size_t mark) {
        heard_ += std::string(what) + ": " + orca.heard(mark) + "\n";
        RecordProperty("heard", heard_);
    }

    // Presses `keys`, which move the focus, and waits until Orca has said `words` for it; marks (in `mark`)
    // where Orca's words for the key begin.
    ::testing::AssertionResult pressAndHear(const char* keys, const QString& words, std::size_t& mark) {
        if (auto moved = move(keys, mark); !moved)
            return moved;
        if (!orca.waitToHear(words, mark))
            return ::testing::AssertionFailure()
                   << keys << ": Orca never said " << words.toStdString() << "; it said " << orca.heard(mark);
        return ::testing::AssertionSuccess();
    }

private:
    std::string heard_;
};

// The page's first control, the sidebar's page tab and back, and the banner a run completed meanwhile
// earned: each F6 lands on its region's control, read by name. F6 did nothing.
TEST_F(RegionsHeardTest, F6GoesBetweenTheRegionsAndEachArrivalIsHeard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("More goal options"));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("More goal options"), mark))
        << "Orca said " << orca.heard(mark);
    keep("F6 from the Focus page tab", mark);
    ASSERT_TRUE(move("F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Focus"));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Focus page tab"), mark)) << "Orca said " << orca.heard(mark);
    keep("F6 from the page", mark);
    ASSERT_TRUE(move("shift+F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("More goal options"));
    keep("Shift+F6 from the sidebar", mark);

    // Another program's run that ended a moment ago: the app records it, and the day's first completed run
    // is a discovery, whose banner shows for 8 seconds unless the keyboard is on it.
    {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        const Instant startedAt = systemNow() - 1505;
        TimerService(store, [startedAt] { return startedAt; }).startFocus();
    }
    const QString view = QStringLiteral("View discovery in Insights");
    ASSERT_TRUE(runUntil([&] { return controls->shows(view); }, testing::kHangMs)) << "no discovery showed";
    ASSERT_TRUE(move("F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), view);
    EXPECT_TRUE(orca.waitToHear(view, mark)) << "Orca said " << orca.heard(mark);
    keep("F6 from the page with the banner shown", mark);
    ASSERT_TRUE(move("F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Focus"));
    ASSERT_TRUE(move("shift+F6", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), view) << "the banner went from under the keyboard";
    EXPECT_TRUE(orca.waitToHear(view, mark)) << "Orca said " << orca.heard(mark);
    keep("Shift+F6 from the sidebar with the banner shown", mark);
}

// 23 goals for today.
class ManyGoalsHeardTest : public RegionsHeardTest {
protected:
    ManyGoalsHeardTest() {
        seed = [](SQLiteStore& store) {
            for (int n = 3; n <= 23; ++n)
                store.createGoal("Goal " + std::to_string(n), std::nullopt, std::nullopt, systemNow(), false);
        };
    }
};

// From the sidebar, Tab reaches "Start focus" past the first row's checkbox, title and Start alone, each read
// with its goal; Down and Up go to the next row's and back, read with theirs. Tab crossed every goal's three
// stops: 78 to "Start focus".
TEST_F(ManyGoalsHeardTest, TheGoalsAreOneStopOnTheWayToTheTimer) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    const std::size_t from = controls->announcementCount();
    const std::size_t heardFrom = orca.utteranceCount();
    ASSERT_TRUE(tabTo(QStringLiteral("Start focus"), mark));
    const QStringList stops = controls->announcedFocus(from);
    RecordProperty("tabs", int(stops.size()));
    RecordProperty("stops", stops.join(QStringLiteral(" | ")).toStdString());
    QStringList goalStops;
    for (const QString& stop : stops)
        if (stop.contains(QStringLiteral("Outline chapter")) || stop.contains(QStringLiteral("Read paper")) ||
            stop.contains(QStringLiteral("Goal ")))
            goalStops << stop;
    EXPECT_EQ(goalStops, (QStringList{QStringLiteral("Mark Outline chapter done"),
                                      QStringLiteral("Select Outline chapter"),
                                      QStringLiteral("Start focus on Outline chapter")}));
    for (const QString& stop : goalStops)
        EXPECT_TRUE(orca.waitToHear(stop, heardFrom)) << "Orca never read " << stop.toStdString();
    keep("Tab from the Focus page tab to Start focus", heardFrom);

    // Back through the timer to the row.
    for (int tabs = 0;
         tabs < 6 && controls->lastAnnouncedFocus() != QStringLiteral("Start focus on Outline chapter");
         ++tabs)
        ASSERT_TRUE(move("shift+Tab", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Start focus on Outline chapter"));
    ASSERT_TRUE(pressAndHear("Down", QStringLiteral("Start focus on Read paper push button"), mark));
    keep("Down from Start focus on Outline chapter", mark);
    ASSERT_TRUE(pressAndHear("shift+Tab", QStringLiteral("Select Read paper"), mark));
    ASSERT_TRUE(pressAndHear("Down", QStringLiteral("Select Goal 3"), mark));
    keep("Down from Select Read paper", mark);
    ASSERT_TRUE(pressAndHear("Up", QStringLiteral("Select Read paper"), mark));
    keep("Up from Select Goal 3", mark);
}

// A focus run on "Read paper", going on as the app starts, seen from the Sessions page.
class RunningCardHeardTest : public RegionsHeardTest {
protected:
    RunningCardHeardTest() {
        seed = [](SQLiteStore& store) {
            for (const FocusGoal& goal : store.goals(false))
                if (goal.title == "Read paper")
                    TimerService(store, [] {
                        return systemNow();
                    }).startFocus(std::nullopt, std::nullopt, goal.id);
        };
    }
};

// "Open Focus" on the running card is read with the card's time and goal as the keyboard lands on it; the
// seconds that pass while the keyboard stays tell screen readers nothing of it; back on it, the time then is
// read. Orca said only "Open Focus push button."
TEST_F(RunningCardHeardTest, OpenFocusIsHeardWithTheTimeAndGoalAsTheKeyboardLandsOnly) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("Down", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Sessions"));
    // The button, and the card's words: "24:58 · Focus, Read paper".
    const QRegularExpression card(
        QStringLiteral("\\bOpen Focus\\b.*\\b(\\d\\d:\\d\\d) \u00b7 Focus, Read paper"));
    const auto tabToOpenFocus = [&]() -> ::testing::AssertionResult {
        for (int tabs = 0; tabs < 6; ++tabs) {
            const std::size_t announced = controls->announcementCount();
            mark = orca.utteranceCount();
            key("Tab");
            if (!runUntil([&] { return controls->announcementCount() > announced; }, testing::kHangMs))
                return ::testing::AssertionFailure() << "Tab moved the focus nowhere";
            if (controls->lastAnnouncedFocus().startsWith(QStringLiteral("Open Focus")))
                return orca.waitToHear(card, mark)
                           ? ::testing::AssertionSuccess()
                           : ::testing::AssertionFailure() << "Orca said " << orca.heard(mark);
            waitUntilReadWhole(mark);
        }
        return ::testing::AssertionFailure() << "Tab never reached Open Focus";
    };
    ASSERT_TRUE(tabToOpenFocus());
    const std::size_t landed = mark;
    const std::size_t changes = controls->propertyChangeCount();
    const QString first = card.match(orca.speech(landed)).captured(1);
    keep("Tab to Open Focus", landed);

    // Two changes of the card's time while the keyboard stays on it.
    const QStringList minutesSeconds = first.split(QLatin1Char(':'));
    ASSERT_EQ(minutesSeconds.size(), 2) << "Orca said " << orca.heard(landed);
    const int remaining = minutesSeconds[0].toInt() * 60 + minutesSeconds[1].toInt();
    for (const int shown : {remaining, remaining - 1}) {
        const QString line = QStringLiteral("%1:%2 \u00b7 Focus")
                                 .arg(shown / 60, 2, 10, QLatin1Char('0'))
                                 .arg(shown % 60, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(runUntil([&] { return !controls->shows(line); }, testing::kHangMs))
            << "the card's time stayed at " << line.toStdString();
    }
    // Nothing of the button is told: a name or description told at each tick reaches Orca, which takes such
    // changes of the control it is on as news to speak, every second.
    QStringList told;
    for (const QString& change : controls->changedProperties(changes))
        if (change.contains(QStringLiteral(" of Open Focus")))
            told << change;
    EXPECT_TRUE(told.isEmpty()) << "told while the keyboard stayed: "
                                << told.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(orca.waitUntilSettled(landed));
    EXPECT_EQ(timesHeard(QStringLiteral("Focus, Read paper"), landed), 1)
        << "the card was said again while the keyboard stayed on it; Orca said " << orca.heard(landed);

    ASSERT_TRUE(move("shift+Tab", mark));
    ASSERT_TRUE(tabToOpenFocus());
    const QString again = card.match(orca.speech(mark)).captured(1);
    EXPECT_NE(again, first) << "the time read on the way back is the time first read; Orca said "
                            << orca.heard(mark);
    keep("Shift+Tab and Tab back to Open Focus", mark);
}

} // namespace
} // namespace drevan
