// What a blind user hears while a long history is read: the read away from the main thread is held open
// (HistoryReadGate, preloaded into the app) until the test lets it go, as a long history holds it, so the
// Sessions page shows this week and waits for the rest. Picking "All time" is then heard as the history being
// read, and the read's arrival as the history read.

#include "ScreenReaderDesktop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;

class HistoryReadHeardTest : public testing::ScreenReaderTest {
protected:
    HistoryReadHeardTest() {
        withSessions = true;
        // Run after the desktop's environment is made and before the app starts.
        seed = [this](SQLiteStore& store) {
            SessionRecord old;
            old.id = testing::numberedUUID(0x6e, 1);
            old.timerId = testing::numberedUUID(0x6f, 1);
            old.phase = TimerPhase::focus;
            old.startedAt = systemNow() - 400 * 86400.0;
            old.plannedDurationSeconds = old.actualDurationSeconds = 1500;
            old.endedAt = old.createdAt = old.startedAt + 1500;
            old.status = SessionStatus::completed;
            testing::insertSessionRecord(store, old);
            // Beside what the test itself runs under (a clock moved by libfaketime), which the app shares.
            const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
            environment.insert(QStringLiteral("LD_PRELOAD"),
                               QStringLiteral(HISTORY_READ_GATE_LIBRARY) +
                                   (preloaded.isEmpty() ? QString() : QLatin1Char(':') + preloaded));
            environment.insert(QStringLiteral("TARNWICK_TEST_HISTORY_READ_GATE"), gate);
        };
    }

    // Lets the held read open its connection and read.
    void letTheReadGo() {
        QFile file(gate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << gate.toStdString();
    }

    QTemporaryDir folder;
    const QString gate = folder.filePath(QStringLiteral("read"));
};

// Orca said nothing when "All time" was picked while the history was read, nor when it came.
TEST_F(HistoryReadHeardTest, AllTimePickedWhileTheHistoryIsReadIsHeardWaitingThenRead) {
    ASSERT_TRUE(folder.isValid());
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    // The window opens on the sidebar's Focus page; Down chooses Sessions.
    std::size_t mark = 0;
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Focus"));
    ASSERT_TRUE(move("Down", mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Export")); }))
        << "the Sessions page never showed";
    ASSERT_TRUE(tabTo(QStringLiteral("Date"), mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("This week"), mark)) << "Orca said " << orca.heard(mark);

    // The menu opens on "This week"; "All time" is two below it.
    mark = orca.utteranceCount();
    key("space");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("This week"), mark)) << "Orca said " << orca.heard(mark);
    key("Down");
    key("Down");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("All time"), mark)) << "Orca said " << orca.heard(mark);
    const std::size_t picked = orca.utteranceCount();
    key("Return");
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Reading history"), picked))
        << "Orca said " << orca.heard(picked);

    const std::size_t released = orca.utteranceCount();
    letTheReadGo();
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("History read"), released))
        << "Orca said " << orca.heard(released);
    EXPECT_EQ(timesHeard(QStringLiteral("Reading history"), released), 0)
        << "Orca said " << orca.heard(released);
}

} // namespace
} // namespace drevan
