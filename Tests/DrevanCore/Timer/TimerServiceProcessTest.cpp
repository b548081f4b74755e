// The timer across processes: real helper processes act on one database file, as the application and the
// MCP servers do.

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include "Support/ChildProcess.h"
#include "Support/ProbeGroup.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::ChildProcess;

constexpr Instant kStart = 1'800'000'000.0;

// A timer probe with pipes on its standard input and output. Closing its input ends any wait of it; the
// destructor closes its input and waits for it to end.
class HelperProcess final {
public:
    explicit HelperProcess(const std::vector<std::string>& arguments) : child_(probeCommand(arguments)) {}
    ~HelperProcess() {
        child_.closeInput();
        child_.wait();
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // The next line the helper printed, without its line feed; "" at end of output.
    std::string readLine() { return child_.readLine(); }
    void closeInput() { child_.closeInput(); }

private:
    static std::vector<std::string> probeCommand(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{TARNWICK_TIMER_PROBE};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    ChildProcess child_;
};

std::string instantText(Instant instant) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", instant);
    return buffer;
}

// Starts every helper, waits until each has opened the store, then lets them all act at once and collects
// the one line each prints.
std::vector<std::string> runTogether(const std::vector<std::vector<std::string>>& commands) {
    return testing::runProbesTogether(TARNWICK_TIMER_PROBE, commands);
}

class TimerServiceProcessTest : public testing::FileStoreTest {
protected:
    Instant now = kStart;
    TimerService timer{store, [this] { return now; }};
};

TEST_F(TimerServiceProcessTest, EightProcessesFinishOneExpiredRunOnce) {
    store.setDailyGoal(true, 1, true, now, TimeZone::current());
    const TimerStatus started = timer.startFocus();
    const Instant withinGrace = *started.plannedEndAt + 30;

    const std::vector<std::vector<std::string>> commands(8, {"reconcile", path, instantText(withinGrace)});
    const std::vector<std::string> outcomes = runTogether(commands);

    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "completed"), 1);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "unchanged"), 7);
    const std::vector<SessionRecord> sessions = store.allSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].timerId, *started.id);
    EXPECT_EQ(sessions[0].status, SessionStatus::completed);
    const TimerStatus after = store.timerStatus(withinGrace);
    EXPECT_EQ(after.version, started.version + 1);
    EXPECT_EQ(after.phase, TimerPhase::shortBreak);
    // The daily goal was met once, by the process that stored the session, with one announcement.
    const DailyGoalProgress progress = store.dailyGoalProgress(withinGrace, TimeZone::current());
    ASSERT_TRUE(progress.today);
    EXPECT_EQ(progress.today->completedSessions, 1);
    EXPECT_TRUE(store.consumeDailyGoalNotification(sessions[0].id));
}

TEST_F(TimerServiceProcessTest, TwoStartsOnOneVersionLeaveOneRun) {
    const std::int64_t version = store.timerStatus(now).version;
    const std::vector<std::string> command{"start", path, instantText(now), std::to_string(version)};

    const std::vector<std::string> results = runTogether({command, command});

    EXPECT_EQ(std::count(results.begin(), results.end(), "started"), 1);
    const auto refused =
        std::find_if(results.begin(), results.end(), [](const auto& r) { return r != "started"; });
    ASSERT_NE(refused, results.end());
    const std::string conflict = "error: " + DrevanError::conflict(version, version + 1).errorDescription();
    EXPECT_TRUE(*refused == conflict || *refused == "error: A timer is already running.") << *refused;
    const TimerStatus after = store.timerStatus(now);
    EXPECT_TRUE(after.isRunning());
    EXPECT_EQ(after.version, version + 1);
}

TEST_F(TimerServiceProcessTest, StartIsRefusedWhileAnotherProcessInstallsAnUpdate) {
    {
        HelperProcess installer({"hold-update-lock", path});
        ASSERT_EQ(installer.readLine(), "held");
        try {
            timer.startFocus();
            ADD_FAILURE() << "the start went through";
        } catch (const DrevanError& error) {
            EXPECT_EQ(error, DrevanError::invalidTransition(
                                 "An update is in progress. Finish or cancel it before starting a session."));
        }
        EXPECT_FALSE(store.timerStatus(now).isRunning());
        EXPECT_EQ(store.timerStatus(now).version, 0);
    }
    // The installer has ended, and with it its lock.
    EXPECT_TRUE(timer.startFocus().isRunning());
}

} // namespace
} // namespace drevan
