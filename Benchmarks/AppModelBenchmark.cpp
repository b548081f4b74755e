// The application model over a heavy user's database: three years, 50,000 sessions, a real store in a
// temporary HOME. Targets: a tick with nothing due ≤ 0.5 ms median; the reload due every 15 s with nothing
// changed ≤ 2 ms and no signal; a goal rename (its reload included) ≤ 100 ms; a full reload after another
// process recorded a session ≤ 200 ms median, of which the model's own share (comparing and publishing,
// the difference to the store's reads of the same reload) ≤ 10 ms.

#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "HeavyHistory.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SessionRecordRow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace drevan;
using namespace drevan::testing;

constexpr Instant kHistoryStart = 1'420'070'400.0;                                        // 2015-01-01
constexpr Instant kNow = kHistoryStart + benchmarks::kHistoryDays * 86400.0 + 3 * 3600.0; // 03:00 UTC

// One model over one generated history, shared by every benchmark of the run.
struct Fixture final {
    AppTestEnvironment environment;
    std::unique_ptr<SQLiteStore> other;
    std::uint32_t inserted = 0;
    int signalCount = 0;

    Fixture() {
        // The times above are UTC's, and so are the model's days.
        ::setenv("TZ", "UTC", 1);
        environment.time.current = kNow;
        other = environment.openStore();
        other->writeTransaction([&] {
            for (const SessionRecord& s : benchmarks::heavyHistory(kHistoryStart))
                insertSessionRecord(*other, s);
        });
        other->createGoal("Write the report", 4, std::nullopt, kNow, false);
        AppModel& model = environment.makeModel();
        model.refresh();
        const auto count = [this] { ++signalCount; };
        for (auto signal :
             {&AppModel::timerStatusChanged, &AppModel::settingsChanged, &AppModel::goalsChanged,
              &AppModel::projectsChanged, &AppModel::preferencesChanged, &AppModel::goalSessionCountsChanged,
              &AppModel::sessionRecordsChanged, &AppModel::focusProgressChanged,
              &AppModel::dailyGoalProgressChanged, &AppModel::storageErrorChanged,
              &AppModel::lastErrorChanged})
            QObject::connect(&model, signal, &model, count);
    }

    AppModel& model() { return *environment.model; }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_TickNothingDue(benchmark::State& state) {
    Fixture& f = fixture();
    f.model().refreshDomain(false, false); // the 15 s start now
    for (auto _ : state)
        f.model().refresh();
}
BENCHMARK(BM_TickNothingDue)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    });

void BM_ReloadDueNothingChanged(benchmark::State& state) {
    Fixture& f = fixture();
    // 15 s per iteration: 2,000 of them take 8 h 20 min. Each run (a repetition is one) starts at 03:00 of
    // the next day, so none of its reloads crosses midnight; the day change's own reload comes before the
    // count.
    constexpr Instant kDay = 86400.0;
    f.environment.time.current = std::floor(f.environment.time.now() / kDay) * kDay + kDay + 3 * 3600.0;
    f.model().refresh();
    f.signalCount = 0;
    for (auto _ : state) {
        f.environment.time.advance(15);
        f.model().refresh();
    }
    if (f.signalCount != 0)
        state.SkipWithError("a reload with nothing changed signalled");
}
BENCHMARK(BM_ReloadDueNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_ReloadAfterGoalRename(benchmark::State& state) {
    Fixture& f = fixture();
    int n = 0;
    for (auto _ : state) {
        FocusGoal goal = f.model().goals().front();
        goal.title = "Write the report " + std::to_string(++n);
        if (!f.model().saveGoal(goal))
            state.SkipWithError("the rename failed");
    }
}
BENCHMARK(BM_ReloadAfterGoalRename)->Unit(benchmark::kMillisecond);

// Another process records a completed focus session, and 15 s pass.
void recordElsewhere(Fixture& f) {
    SessionRecord s;
    s.id = UUID::random();
    s.timerId = UUID::random();
    s.startedAt = f.environment.time.now() - 1500;
    s.endedAt = f.environment.time.now();
    s.createdAt = s.endedAt;
    s.plannedDurationSeconds = s.actualDurationSeconds = 1500;
    insertSessionRecord(*f.other, s);
    f.environment.time.advance(15);
}

void BM_FullReloadAfterAnotherProcessRecordedASession(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        recordElsewhere(f);
        state.ResumeTiming();
        f.model().refresh();
    }
}
BENCHMARK(BM_FullReloadAfterAnotherProcessRecordedASession)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The store's reads of one full reload, without the model: the difference to the benchmark above is the
// model's own share.
void BM_StoreReadsOfAFullReload(benchmark::State& state) {
    Fixture& f = fixture();
    auto store = f.environment.openStore();
    const TimeZone zone = TimeZone::utc();
    for (auto _ : state) {
        state.PauseTiming();
        recordElsewhere(f);
        state.ResumeTiming();
        const Instant now = f.environment.time.now();
        benchmark::DoNotOptimize(store->dataVersion());
        benchmark::DoNotOptimize(store->goals(true));
        benchmark::DoNotOptimize(store->projects(true));
        benchmark::DoNotOptimize(store->preferences());
        benchmark::DoNotOptimize(store->allSessions());
        benchmark::DoNotOptimize(store->goalSessionCounts());
        benchmark::DoNotOptimize(store->progress(zone, now));
        benchmark::DoNotOptimize(store->dailyGoalProgress(now, zone));
        benchmark::DoNotOptimize(store->settings());
    }
}
BENCHMARK(BM_StoreReadsOfAFullReload)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
