// Process start to the main window shown, offscreen, for a heavy user (three years, 50,000 sessions ending
// today) and for an empty store; with the resident memory of the heavy app five seconds after its window
// (counter rss_mb). The app runs as the launch probe (LaunchProbeAppMain.cpp) in a temporary HOME, on a
// private session bus started once for the run, before the first launch, and ended with everything it
// started when the run ends. The first launch of each store is not timed: it evaluates the history for the
// first time, which a returning user's launch never does. Targets: heavy ≤ 0.45 s and ≤ 2× the empty store;
// resident memory ≤ 51 MB.

#include "DrevanCore/Store/SQLiteStore.h"

#include "HeavyHistory.h"
#include "PrivateSessionBus.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace drevan;
using Clock = std::chrono::steady_clock;

// One session bus for every launch of the run, made by main before the first fork and ended at exit.
benchmarks::PrivateSessionBus& bus() {
    static benchmarks::PrivateSessionBus shared;
    return shared;
}

double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct Launch final {
    double seconds = -1; // negative: the window never showed
    double residentMB = 0;
};

// Starts the app on `home`, waits for its window, optionally waits `settle` more and reads its memory,
// then ends it.
Launch launchOnce(const std::filesystem::path& home, std::chrono::seconds settle) {
    Launch result;
    int out[2];
    if (::pipe(out) != 0)
        return result;
    // Read before the fork: the child only sets it.
    const std::string busAddress = bus().address();
    const auto start = Clock::now();
    const pid_t app = ::fork();
    if (app == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
        ::execl(LAUNCH_PROBE_BINARY, LAUNCH_PROBE_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string seen;
    pollfd waiting{out[0], POLLIN, 0};
    while (seen.find("shown\n") == std::string::npos && ::poll(&waiting, 1, 30'000) > 0) {
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    if (seen.find("shown\n") != std::string::npos) {
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (settle.count() > 0) {
            std::this_thread::sleep_for(settle);
            result.residentMB = residentMegabytes(app);
        }
    }
    ::close(out[0]);
    ::kill(app, SIGTERM);
    ::waitpid(app, nullptr, 0);
    return result;
}

void BM_LaunchToFirstWindow(benchmark::State& state, bool heavy) {
    testing::TemporaryFolder home;
    {
        SQLiteStore store((home.path() / ".local/share/tarnwick/tarnwick.sqlite3").string(),
                          SQLiteAccessMode::readWrite);
        if (heavy) {
            const double now =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            benchmarks::storeHeavyHistory(store, now);
        }
    }
    if (launchOnce(home.path(), std::chrono::seconds(0)).seconds < 0) {
        state.SkipWithError("the window never showed");
        return;
    }
    double resident = 0;
    std::int64_t left = state.max_iterations;
    for (auto _ : state) {
        const Launch launch = launchOnce(home.path(), std::chrono::seconds(--left == 0 && heavy ? 5 : 0));
        if (launch.seconds < 0) {
            state.SkipWithError("the window never showed");
            break;
        }
        if (launch.residentMB > 0)
            resident = launch.residentMB;
        state.SetIterationTime(launch.seconds);
    }
    if (heavy)
        state.counters["rss_mb"] = resident;
}

BENCHMARK_CAPTURE(BM_LaunchToFirstWindow, heavy, true)
    ->Name("BM_LaunchToFirstWindow/heavy")
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LaunchToFirstWindow, empty, false)
    ->Name("BM_LaunchToFirstWindow/empty")
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The bus exists before any launch forks, and goes (with what it started) when the program exits.
    if (bus().address().empty())
        std::fprintf(stderr, "LaunchBenchmark: no private session bus; launches use none\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
