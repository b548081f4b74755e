#pragma once

#include "DrevanApp/Platform/Scheduler.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace drevan::testing {

// A scheduler the test drives by hand: posted tasks wait for `runPosted`, tickers for `tick`, and delays
// for `advance`, which moves the scheduler's own time; `runTo` also fires the tickers when they come due.
class ManualScheduler final : public Scheduler {
public:
    struct Ticker final {
        TickerID id;
        std::chrono::milliseconds interval;
        Task tick;
        double next; // seconds on the scheduler's own time, for `run`
    };
    struct Delay final {
        DelayID id;
        double due; // seconds on the scheduler's own time
        Task task;
    };

    TickerID startTicker(std::chrono::milliseconds interval, Task tick) override {
        const TickerID id = nextID++;
        tickers.push_back({id, interval, std::move(tick), elapsed + seconds(interval)});
        return id;
    }
    void shiftTicker(TickerID id, std::chrono::milliseconds delay) override {
        for (Ticker& ticker : tickers)
            if (ticker.id == id)
                ticker.next = elapsed + seconds(delay);
        ++shifts;
    }
    void post(Task task) override { posted.push_back(std::move(task)); }
    DelayID schedule(std::chrono::milliseconds delay, Task task) override {
        DelayID id = nextID++;
        delays.push_back({id, elapsed + seconds(delay), std::move(task)});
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
    // When the next ticker or delay comes due.
    double nextDue() const {
        double due = std::numeric_limits<double>::infinity();
        for (const Ticker& ticker : tickers)
            due = std::min(due, ticker.next);
        for (const Delay& delay : delays)
            due = std::min(due, delay.due);
        return due;
    }
    // Moves the scheduler's time to `until` (no further than the next due time), firing what comes due
    // there: tickers at their own times, as a real event loop does, each followed by what it posted.
    void runTo(double until) {
        until = std::min(until, nextDue());
        advance(until - elapsed);
        for (Ticker& ticker : tickers)
            if (ticker.next <= elapsed) {
                ticker.next += seconds(ticker.interval);
                Task tick = ticker.tick;
                tick();
                runPosted();
            }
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
    int shifts = 0;

private:
    static double seconds(std::chrono::milliseconds span) { return double(span.count()) / 1000.0; }
};

} // namespace drevan::testing
