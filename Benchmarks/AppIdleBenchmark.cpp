// DrevanApp's CPU use while it waits: the built app started offscreen on a private session bus in a
// temporary HOME, its CPU time read from /proc over a window (TARNWICK_IDLE_SECONDS, 60 by default).
// Idle: no run (targets: at most 0.5 % of one core). Counting down: a focus run started in the database
// before launch, so the tray image and tooltip change every second (at most 1 %). The launch window stays
// open: the offscreen platform draws nothing for it.

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// The app process under dbus-run-session (its other child is the bus daemon).
pid_t appUnder(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = 0;
    while (children >> child) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "DrevanApp")
            return child;
    }
    return 0;
}

void measure(benchmark::State& state, bool running) {
    const char* seconds = std::getenv("TARNWICK_IDLE_SECONDS");
    const int window = seconds ? std::atoi(seconds) : 60;
    for (auto _ : state) {
        drevan::testing::TemporaryFolder home;
        if (running) {
            drevan::SQLiteStore store((home.path() / ".local/share/tarnwick/tarnwick.sqlite3").string(),
                                      drevan::SQLiteAccessMode::readWrite);
            drevan::TimerService(store).startFocus();
        }
        const pid_t launcher = ::fork();
        if (launcher == 0) {
            ::setenv("HOME", home.path().c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execlp("dbus-run-session", "dbus-run-session", "--", DREVAN_APP_BINARY,
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up settles
        const pid_t app = appUnder(launcher);
        if (app == 0) {
            state.SkipWithError("DrevanApp did not start");
            ::kill(launcher, SIGTERM);
            ::waitpid(launcher, nullptr, 0);
            break;
        }
        const double before = cpuSeconds(app);
        std::this_thread::sleep_for(std::chrono::seconds(window));
        const double used = cpuSeconds(app) - before;
        ::kill(app, SIGTERM);
        ::waitpid(launcher, nullptr, 0);
        state.counters["cpu_percent"] = 100.0 * used / window;
        state.SetIterationTime(window);
    }
}

void BM_IdleApp(benchmark::State& state) {
    measure(state, false);
}
void BM_CountingDownApp(benchmark::State& state) {
    measure(state, true);
}

BENCHMARK(BM_IdleApp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CountingDownApp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
