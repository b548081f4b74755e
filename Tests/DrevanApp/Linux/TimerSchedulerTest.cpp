/*
 * Checks a scheduler that runs its work from the Qt event loop: post defers a task to a later
 * turn, schedule returns distinct delay IDs that cancel can drop, and shiftTicker moves a ticker's
 * next call. Each test turns the loop itself, either by processEvents or by a QEventLoop that a
 * short scheduled call quits.
 */
#include "DrevanApp/Platform/Linux/TimerScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

TEST(TimerSchedulerTest, PostedTaskRunsOnALaterTurnNotInsideTheCall) {
    TimerScheduler scheduler;
    int runs = 0;
    scheduler.post([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(TimerSchedulerTest, CancelledDelayNeverRunsAndOthersRunOnce) {
    TimerScheduler scheduler;
    int cancelledRuns = 0;
    int keptRuns = 0;
    Scheduler::DelayID cancelled = scheduler.schedule(std::chrono::milliseconds(0), [&] { ++cancelledRuns; });
    Scheduler::DelayID kept = scheduler.schedule(std::chrono::milliseconds(0), [&] { ++keptRuns; });
    EXPECT_NE(cancelled, kept);
    scheduler.cancel(cancelled);
    // Cancelling an ID not handed out in this test must leave the kept delay alone.
    scheduler.cancel(12345);
    QEventLoop loop;
    scheduler.schedule(std::chrono::milliseconds(1), [&] { loop.quit(); });
    loop.exec();
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelledRuns, 0);
    EXPECT_EQ(keptRuns, 1);
}

TEST(TimerSchedulerTest, ShiftedTickerCallsAtTheShiftedTimeThenKeepsItsInterval) {
    TimerScheduler scheduler;
    int ticks = 0;
    const Scheduler::TickerID ticker = scheduler.startTicker(std::chrono::hours(1), [&] { ++ticks; });
    // Shifting to zero makes the next call due at once, and the hourly interval then restarts from
    // it.
    scheduler.shiftTicker(ticker, std::chrono::milliseconds(0));
    scheduler.shiftTicker(ticker + 1, std::chrono::milliseconds(0)); // unknown: ignored
    QEventLoop loop;
    // Long enough for the shifted call, far too short for the hourly one that follows it.
    scheduler.schedule(std::chrono::milliseconds(200), [&] { loop.quit(); });
    loop.exec();
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace drevan::testing
