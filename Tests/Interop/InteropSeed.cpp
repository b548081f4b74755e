// Seeds the database of a fresh HOME with a short history for the SDK interoperability test: a completed
// focus session, the short break after it (stopped), and a focus run that is still running now.
// Usage: InteropSeed <database path>

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: InteropSeed <database path>\n");
        return 64;
    }
    try {
        drevan::SQLiteStore store(argv[1], drevan::SQLiteAccessMode::readWrite);
        const drevan::Instant now = drevan::systemNow();
        drevan::Instant clock = now - 7200;
        drevan::TimerService timer(store, [&clock] { return clock; });
        timer.startFocus(std::string("Interop/Client"));
        clock += 1500 + 10; // within the grace: completed, and the short break starts
        timer.reconcile();
        clock += 100;
        timer.stop();
        clock = now - 60;
        timer.startFocus(std::string("Interop/Client"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "InteropSeed: %s\n", error.what());
        return 1;
    }
    return 0;
}
