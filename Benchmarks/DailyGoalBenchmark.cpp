// The daily goal over a ten-year history of 50,000 sessions in a WAL database file: the progress read
// after a year without any call (it walks and credits 365 days) and a reconciliation with nothing to walk.
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace drevan;
using drevan::testing::TemporaryFolder;
using Value = SQLiteStore::DatabaseValue;

constexpr int kSessions = 50'000;
constexpr int kHistoryDays = 3650;
constexpr int kDaysAway = 365;

TimeZone berlin() {
    return *TimeZone::named("Europe/Berlin");
}

// 2026-06-15 12:00 in Berlin.
const Instant kNow = 1781517600.0;

class Workspace final {
public:
    Workspace() { buildTemplate(); }
    // A fresh copy of the history whose days were last observed a year before `kNow`.
    std::string freshCopy() const {
        const std::string copy = folder_.file("copy.sqlite3");
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(copy + suffix);
        std::filesystem::copy_file(templatePath(), copy);
        return copy;
    }
    std::string templatePath() const { return folder_.file("template.sqlite3"); }

private:
    void buildTemplate() {
        SQLiteStore store(templatePath(), SQLiteAccessMode::readWrite);
        const Instant historyStart = kNow - kHistoryDays * 86400.0;
        std::mt19937_64 random(20260615);
        std::uniform_real_distribution<double> dayOffset(0, kHistoryDays * 86400.0);
        std::uniform_int_distribution<int> kind(0, 9);
        store.writeTransaction([&] {
            for (int i = 0; i < kSessions; ++i) {
                const Instant start = historyStart + dayOffset(random);
                const int k = kind(random);
                const char* phase = k < 6 ? "focus" : k < 9 ? "short_break" : "long_break";
                const char* status = k == 5 ? "cancelled" : "completed";
                const std::int64_t planned = k < 6 ? 1500 : k < 9 ? 300 : 900;
                store.runSQL(
                    "INSERT INTO sessions(id,timer_id,phase,started_at,ended_at,planned_duration_seconds,"
                    "actual_duration_seconds,status,project_label,created_at,goal_id,goal_title,project_id)"
                    " VALUES(?,?,?,?,?,?,?,?,'Thesis',?,?,'Write the chapter',NULL)",
                    {Value::uuid(UUID::random()), Value::uuid(UUID::random()), Value::text(phase),
                     Value::real(start), Value::real(start + planned), Value::integer(planned),
                     Value::integer(planned), Value::text(status), Value::real(start + planned),
                     Value::uuid(UUID::random())});
            }
        });
        // The goal was on from the start of the history and last looked at a year ago.
        store.setDailyGoal(true, 4, true, historyStart, berlin());
        store.dailyGoalProgress(kNow - kDaysAway * 86400.0, berlin());
    }

    TemporaryFolder folder_;
};

Workspace& workspace() {
    static Workspace shared;
    return shared;
}

void BM_ProgressAfterAYearWithoutAnyCall(benchmark::State& state) {
    const TimeZone zone = berlin();
    std::int64_t days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<SQLiteStore>(workspace().freshCopy(), SQLiteAccessMode::readWrite);
        state.ResumeTiming();
        const DailyGoalProgress progress = store->dailyGoalProgress(kNow, zone);
        state.PauseTiming();
        days = static_cast<std::int64_t>(progress.days.size());
        store.reset();
        state.ResumeTiming();
    }
    state.counters["days"] = static_cast<double>(days);
}
BENCHMARK(BM_ProgressAfterAYearWithoutAnyCall)->Unit(benchmark::kMillisecond)->Iterations(10);

// The reconciliation itself, inside a write transaction that the caller (the timer) owns.
void BM_ReconcileWithNothingToWalk(benchmark::State& state) {
    const TimeZone zone = berlin();
    SQLiteStore store(workspace().freshCopy(), SQLiteAccessMode::readWrite);
    store.dailyGoalProgress(kNow, zone);
    for (auto _ : state) {
        state.PauseTiming();
        store.execute("BEGIN IMMEDIATE");
        state.ResumeTiming();
        store.reconcileDailyGoals(kNow, zone, std::nullopt);
        state.PauseTiming();
        store.execute("ROLLBACK");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReconcileWithNothingToWalk)->Unit(benchmark::kMicrosecond);

// The same with its own transaction and commit, as a progress read would pay it.
void BM_ReconcileWithNothingToWalkCommitted(benchmark::State& state) {
    const TimeZone zone = berlin();
    SQLiteStore store(workspace().freshCopy(), SQLiteAccessMode::readWrite);
    store.dailyGoalProgress(kNow, zone);
    for (auto _ : state)
        store.writeTransaction([&] { store.reconcileDailyGoals(kNow, zone, std::nullopt); });
}
BENCHMARK(BM_ReconcileWithNothingToWalkCommitted)->Unit(benchmark::kMicrosecond);

// The application's regular reload: a progress read with nothing to walk over ten years of days.
void BM_ProgressWithNothingToWalk(benchmark::State& state) {
    const TimeZone zone = berlin();
    SQLiteStore store(workspace().freshCopy(), SQLiteAccessMode::readWrite);
    store.dailyGoalProgress(kNow, zone);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.dailyGoalProgress(kNow, zone));
}
BENCHMARK(BM_ProgressWithNothingToWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
