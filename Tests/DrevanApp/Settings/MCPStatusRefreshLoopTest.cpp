/*
 * Drives the refresh loop with a manual scheduler, so simulated time decides when passes run.
 * Start runs one pass at once and then one every five seconds. A second start adds nothing.
 * Stopping, even from inside a pass, or destroying the loop leaves nothing scheduled and no later
 * pass.
 */
#include "DrevanApp/Settings/MCPStatusRefreshLoop.h"

#include "Fakes/ManualScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace drevan::testing {
namespace {

class MCPStatusRefreshLoopTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    int passes = 0;
    // Declared after the scheduler and the counter, so both exist when the loop is built and are
    // destroyed after it, since members are destroyed in reverse order.
    std::unique_ptr<MCPStatusRefreshLoop> loop =
        std::make_unique<MCPStatusRefreshLoop>(scheduler, [this] { ++passes; });
};

TEST_F(MCPStatusRefreshLoopTest, RunsAtOnceThenEveryFiveSecondsUntilStopped) {
    loop->start();
    EXPECT_EQ(passes, 1);
    scheduler.advance(4.9);
    EXPECT_EQ(passes, 1);
    scheduler.advance(0.1);
    EXPECT_EQ(passes, 2);
    // From 5 to 15 seconds two more passes fall due, at 10 and at 15, so the count goes from 2 to
    // 4.
    scheduler.advance(10);
    EXPECT_EQ(passes, 4);
    loop->start(); // already running: no extra pass
    EXPECT_EQ(passes, 4);

    loop->stop();
    scheduler.advance(60);
    EXPECT_EQ(passes, 4);
    EXPECT_TRUE(scheduler.delays.empty());

    loop->start(); // shown again: one pass at once
    EXPECT_EQ(passes, 5);
}

TEST_F(MCPStatusRefreshLoopTest, APassThatStopsTheLoopSchedulesNothing) {
    loop = std::make_unique<MCPStatusRefreshLoop>(scheduler, [this] {
        ++passes;
        loop->stop();
    });
    loop->start();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(loop->isRunning());
    EXPECT_TRUE(scheduler.delays.empty());
}

TEST_F(MCPStatusRefreshLoopTest, ADestroyedLoopLeavesNoPassBehind) {
    loop->start();
    loop.reset();
    scheduler.advance(30);
    EXPECT_EQ(passes, 1);
}

} // namespace
} // namespace drevan::testing
