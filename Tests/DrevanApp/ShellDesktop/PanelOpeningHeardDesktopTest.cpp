// What Orca says as the tray's timer panel opens, idle, in a focus run and in a break: the panel by a name of
// its own, not the main window's, then the phase and the time left, before anything else of it, with a
// daily-goal streak in its header whose button would leave the panel.

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::runUntil;
using testing::ScreenReaderTest;

const QString kStreak = QStringLiteral("-day daily goal streak. Open Insights");

// A daily goal of one session, met yesterday: the panel's header shows a streak.
void metTheDailyGoalYesterday(SQLiteStore& store) {
    Instant now = systemNow() - 86400;
    store.setDailyGoal(true, 1, true, now - 3600, TimeZone::current());
    TimerService timer(store, [&now] { return now; });
    timer.startFocus();
    now += 1501;
    timer.reconcile();
    timer.stop();
}

// The state the panel opens in, and what Orca must say as it opens, as a pattern.
struct PanelState final {
    const char* name;
    std::function<void(SQLiteStore&)> timer;
    const char* heard;
};

void PrintTo(const PanelState& state, std::ostream* out) {
    *out << state.name;
}

class PanelOpeningTest : public ScreenReaderTest, public ::testing::WithParamInterface<PanelState> {
protected:
    PanelOpeningTest() {
        withTrayHost = true;
        seed = [](SQLiteStore& store) {
            metTheDailyGoalYesterday(store);
            if (GetParam().timer)
                GetParam().timer(store);
        };
    }
};

TEST_P(PanelOpeningTest, IsHeardByItsOwnNameThenThePhaseAndTheTimeLeft) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t opened = 0;
    ASSERT_TRUE(openPanelAndHearIt(opened));
    // The streak is there to be passed over.
    ASSERT_TRUE(controls->shows(QStringLiteral("1") + kStreak) ||
                controls->shows(QStringLiteral("2") + kStreak))
        << "the panel shows no streak";
    // Once Orca has read the next stop, all it says for the opening is in: what it said before Tab's echo.
    std::size_t mark = 0;
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    QStringList said;
    for (const QString& utterance : orca.utterances(opened)) {
        if (utterance.endsWith(QLatin1Char(' ')))
            break;
        said << utterance;
    }
    const QString opening = said.join(QLatin1Char(' '));
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(GetParam().heard)).match(opening).hasMatch())
        << "Orca said \"" << opening.toStdString() << "\" where it must say /" << GetParam().heard << "/";
    EXPECT_FALSE(opening.contains(kStreak)) << "Orca said \"" << opening.toStdString() << "\"";
}

// A run or break is seeded as the app starts: its time left is read some minutes in, however slow the start.
INSTANTIATE_TEST_SUITE_P(
    ScreenReader, PanelOpeningTest,
    ::testing::Values(PanelState{"Idle", nullptr,
                                 "^tarnwick timer frame\\. .*\\bReady\\b.*\\b25:00\\b|^tarnwick timer "
                                 "frame\\. .*\\b25:00\\b.*\\bReady\\b"},
                      PanelState{"Focus", [](SQLiteStore& store) { TimerService(store).startFocus(); },
                                 "^tarnwick timer frame\\. .*\\bFocus\\b.*\\b2[0-5]:\\d\\d\\b"},
                      PanelState{"Break",
                                 [](SQLiteStore& store) {
                                     Instant now = systemNow() - 1502;
                                     TimerService timer(store, [&now] { return now; });
                                     timer.startFocus();
                                     now += 1501;
                                     timer.reconcile();
                                 },
                                 "^tarnwick timer frame\\. .*\\bShort break\\b.*\\b0[0-5]:\\d\\d\\b"}),
    [](const ::testing::TestParamInfo<PanelState>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
