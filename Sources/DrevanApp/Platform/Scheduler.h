#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace drevan {

// Deferred work on the main thread's event loop. Every task runs on the main thread, never inside the call
// that handed it over; callers that may be gone by then hold themselves weakly inside the task.
class Scheduler {
public:
    using Task = std::function<void()>;
    // Names one pending delay; 0 is never handed out.
    using DelayID = std::uint64_t;
    // Names one ticker.
    using TickerID = std::uint64_t;

    virtual ~Scheduler() = default;

    // Calls `tick` every `interval` for the life of the scheduler, also while a menu or a drag tracks the
    // mouse. Each call of `startTicker` adds its own ticker.
    virtual TickerID startTicker(std::chrono::milliseconds interval, Task tick) = 0;
    // Moves a ticker's next call to `delay` from now; the calls after it follow every interval from there.
    virtual void shiftTicker(TickerID id, std::chrono::milliseconds delay) = 0;
    // Runs `task` once, on the next turn of the event loop.
    virtual void post(Task task) = 0;
    // Runs `task` once after `delay` unless it is cancelled first.
    virtual DelayID schedule(std::chrono::milliseconds delay, Task task) = 0;
    // Forgets a pending delay; an unknown or already finished one is ignored.
    virtual void cancel(DelayID id) = 0;
};

} // namespace drevan
