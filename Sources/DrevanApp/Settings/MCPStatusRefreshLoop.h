#pragma once

#include "DrevanApp/Platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>

namespace drevan {

// The Data & MCP page's status refresh while it is on screen: one pass at once when started, then one
// every five seconds on the given scheduler until stopped. A stopped loop runs no further pass, not even
// one already due. Main thread only.
class MCPStatusRefreshLoop final {
public:
    static constexpr std::chrono::milliseconds interval{5000};

    MCPStatusRefreshLoop(Scheduler& scheduler, std::function<void()> pass);
    ~MCPStatusRefreshLoop();
    MCPStatusRefreshLoop(const MCPStatusRefreshLoop&) = delete;
    MCPStatusRefreshLoop& operator=(const MCPStatusRefreshLoop&) = delete;

    // Does nothing while already running.
    void start();
    void stop();
    bool isRunning() const noexcept { return running_; }

private:
    void runPass();

    Scheduler& scheduler_;
    std::function<void()> pass_;
    bool running_ = false;
    Scheduler::DelayID pending_ = 0;
    // Tasks already handed to the scheduler check this, so one outliving the loop does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace drevan
