// DrevanMCP as a client sees it: a fresh process up to its initialize reply, and a long pipelined stream of
// pings. Targets: start to the initialize reply under 10 ms at the median on an existing database; 10,000
// pipelined pings under 0.3 s with flat memory (compare the peak resident size of the two stream lengths).
#include "ServerProcess.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using drevan::testing::ServerProcess;
using drevan::testing::TemporaryFolder;
using Seconds = std::chrono::duration<double>;

const std::string initializeLine =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench"}}})"
    "\n";

// A home whose database already exists and is migrated, as on every start but the first.
const TemporaryFolder& preparedHome() {
    static TemporaryFolder home;
    static const bool prepared = [] {
        ServerProcess server({home.path(), {}, false});
        server.send(initializeLine);
        if (!server.readLine() || server.finish() != 0)
            throw std::runtime_error("DrevanMCP did not start");
        return true;
    }();
    (void)prepared;
    return home;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartToInitializeReply(benchmark::State& state) {
    const auto& home = preparedHome();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ServerProcess server({home.path(), {}, false});
        server.send(initializeLine);
        const auto reply = server.readLine();
        const auto elapsed = Seconds(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed);
        if (!reply)
            state.SkipWithError("no initialize reply");
        state.PauseTiming();
        server.finish();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(samples) * 1000;
}
BENCHMARK(BM_StartToInitializeReply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PipelinedPings(benchmark::State& state) {
    const auto& home = preparedHome();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::string input;
    for (std::size_t i = 0; i < count; ++i)
        input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"ping"})" + "\n";
    long peak = 0;
    for (auto _ : state) {
        ServerProcess server({home.path(), {}, false});
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] { server.send(input); });
        std::size_t replies = 0;
        while (replies < count && server.readLine())
            ++replies;
        const auto elapsed = Seconds(std::chrono::steady_clock::now() - start).count();
        writer.join();
        state.SetIterationTime(elapsed);
        if (replies != count)
            state.SkipWithError("missing replies");
        state.PauseTiming();
        peak = std::max(peak, server.peakResidentKiB());
        server.finish();
        state.ResumeTiming();
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peak);
}
BENCHMARK(BM_PipelinedPings)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
