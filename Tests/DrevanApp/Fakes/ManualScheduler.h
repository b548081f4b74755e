#pragma once

#include "DrevanApp/Platform/Scheduler.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace drevan::testing {

// A scheduler the test drives by hand: posted tasks wait for `runPosted`, tickers for `tick`, and delays
// for `advance`, which moves the scheduler's own time.
class ManualScheduler final : public Scheduler {
public:
    struct Ticker final {
        std::chrono::milliseconds interval;
        Task tick;
    };
    struct Delay final {
        DelayID id;
        double due; // seconds on the scheduler's own time
        Task task;
    };

    void startTicker(std::chrono::milliseconds interval, Task tick) override {
        tickers.push_back({interval, std::move(tick)});
    }
    void post(Task task) override { posted.push_back(std::move(task)); }
    DelayID schedule(std::chrono::milliseconds delay, Task task) override {
        DelayID id = nextID++;
        delays.push_back({id, elapsed + double(delay.count()) / 1000.0, std::move(task)});
        return id;
    }
    void cancel(DelayID id) override {
        std::erase_if(delays, [id](const Delay& delay) { return delay.id == id; });
        ++cancellations;
    }

    // Runs the posted tasks, and those they post, until none is left; returns how many ran.
    int runPosted() {
        int ran = 0;
        while (!posted.empty()) {
            Task task = std::move(posted.front());
            posted.pop_front();
            task();
            ++ran;
        }
        return ran;
    }
    // Fires every ticker once, then runs what they posted.
    void tick() {
        for (const Ticker& ticker : std::vector<Ticker>(tickers))
            ticker.tick();
        runPosted();
    }
    // Moves the scheduler's time on, firing the delays that come due in order of their due time.
    void advance(double seconds) {
        double target = elapsed + seconds;
        for (;;) {
            auto next = std::min_element(delays.begin(), delays.end(),
                                         [](const Delay& a, const Delay& b) { return a.due < b.due; });
            if (next == delays.end() || next->due > target)
                break;
            Delay due = std::move(*next);
            delays.erase(next);
            elapsed = std::max(elapsed, due.due);
            due.task();
        }
        elapsed = target;
    }
    bool hasDelay(DelayID id) const {
        return std::any_of(delays.begin(), delays.end(), [id](const Delay& delay) { return delay.id == id; });
    }

    std::vector<Ticker> tickers;
    std::deque<Task> posted;
    std::vector<Delay> delays;
    double elapsed = 0;
    DelayID nextID = 1;
    int cancellations = 0;
};

} // namespace drevan::testing
