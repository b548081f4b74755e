// The application reconciles the timer every second. When nothing is due that costs one "BEGIN IMMEDIATE",
// one read of the timer row and a "COMMIT" on the database file in WAL mode. Target: under 0.5 ms at the
// median.

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace drevan;
using drevan::testing::TemporaryFolder;

constexpr Instant kStart = 1'800'000'000.0;

// `running`: a focus run a minute into its 25 minutes; otherwise the idle row.
void reconcileWithNothingDue(benchmark::State& state, bool running) {
    const TemporaryFolder folder;
    SQLiteStore store(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
    Instant now = kStart;
    TimerService timer(store, [&now] { return now; });
    if (running) {
        timer.startFocus();
        now += 60;
    }
    for (auto _ : state) {
        const TimerTransition transition = timer.reconcile();
        if (transition.outcome != TransitionOutcome::unchanged) {
            state.SkipWithError("the reconciliation found something to do");
            break;
        }
        benchmark::DoNotOptimize(transition);
    }
}

void BM_ReconcileIdle(benchmark::State& state) {
    reconcileWithNothingDue(state, false);
}
void BM_ReconcileRunningBeforeItsEnd(benchmark::State& state) {
    reconcileWithNothingDue(state, true);
}

BENCHMARK(BM_ReconcileIdle)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReconcileRunningBeforeItsEnd)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
