/*
 * Runs the pass now, then schedules it again after each pass until stopped.
 */
#include "DrevanApp/Settings/MCPStatusRefreshLoop.h"

#include <utility>

namespace drevan {

MCPStatusRefreshLoop::MCPStatusRefreshLoop(Scheduler& scheduler, std::function<void()> pass)
    : scheduler_(scheduler), pass_(std::move(pass)) {}

MCPStatusRefreshLoop::~MCPStatusRefreshLoop() {
    *alive_ = false;
    stop();
}

void MCPStatusRefreshLoop::start() {
    if (running_)
        return;
    running_ = true;
    runPass();
}

void MCPStatusRefreshLoop::stop() {
    running_ = false;
    if (pending_ != 0)
        scheduler_.cancel(pending_);
    pending_ = 0;
}

void MCPStatusRefreshLoop::runPass() {
    // The delay that called this has fired, so its ID is dropped before the pass, which may call
    // stop.
    pending_ = 0;
    pass_();
    // A pass may have stopped the loop (its page hidden meanwhile).
    if (!running_)
        return;
    std::weak_ptr<bool> alive = alive_;
    pending_ = scheduler_.schedule(interval, [this, alive] {
        const auto held = alive.lock();
        if (held && *held && running_)
            runPass();
    });
}

} // namespace drevan
