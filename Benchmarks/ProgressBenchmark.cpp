// Progress is evaluated on every reload of the application's data, over the whole history. A heavy user:
// ten years, 50,000 sessions (focus runs with their breaks, a few cancelled), twenty projects, a weekly
// target on record for every week and never met. Targets: `progress` with nothing new under 50 ms;
// `progress` after 365 days away under 500 ms; the all-time report under 20 ms; `consumeRewardFeedback`
// with nothing new under 50 ms.

#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "HeavyHistory.h"
#include "Support/SessionRecordRow.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace drevan;
using drevan::testing::insertSessionRecord;
using drevan::testing::TemporaryFolder;
using Value = SQLiteStore::DatabaseValue;

constexpr Instant kHistoryStart = 1'420'070'400.0; // 2015-01-01
constexpr int kDays = benchmarks::kHistoryDays;
constexpr Instant kNow = kHistoryStart + kDays * 86400.0;

TimeZone berlin() {
    return *TimeZone::named("Europe/Berlin");
}

// One history, shared by every benchmark of the run.
struct History final {
    TemporaryFolder folder;
    std::unique_ptr<SQLiteStore> store;
    std::vector<SessionRecord> sessions;
    std::string evaluatedPayload;
    std::string celebratedRank;

    History() {
        store = std::make_unique<SQLiteStore>(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
        std::vector<UUID> projects;
        for (int i = 0; i < 20; ++i)
            projects.push_back(UUID::random());
        sessions = benchmarks::heavyHistory(kHistoryStart, [&](SessionRecord& s, std::mt19937_64& random) {
            s.projectID = projects[random() % projects.size()];
            s.projectLabel = "Project";
        });
        store->writeTransaction([&] {
            for (const SessionRecord& s : sessions)
                insertSessionRecord(*store, s);
            // A target of 100 hours recorded in every week, never met: each is judged on every evaluation.
            for (int week = 0; week < kDays / 7; ++week) {
                const Instant start =
                    ReportingService::weekInterval(kHistoryStart + week * 7 * 86400.0, berlin()).start;
                store->runSQL(
                    "INSERT OR IGNORE INTO weekly_target_records(week_start,time_zone,target_hours) "
                    "VALUES(?,?,?)",
                    {Value::real(start), Value::text("Europe/Berlin"), Value::real(100)});
            }
        });
        AppPreferences preferences = store->preferences();
        preferences.weeklyTargetHours = 100;
        store->updatePreferences(preferences, kHistoryStart, berlin());
        // The first evaluation marks the whole history as replayed; the benchmarks start from there.
        store->consumeRewardFeedback(true, berlin(), kNow);
        evaluatedPayload = text("SELECT payload FROM rank_state");
        celebratedRank = text("SELECT value FROM feedback_state WHERE id='rank'");
    }

    std::string text(const char* sql) {
        return store->readRows<std::string>(sql, {}, [](const RowReader& row) { return row.text(0); })
            .front();
    }

    // Back to the state right after the first evaluation (demotions lower the celebrated rank too).
    void rewind() {
        store->runSQL("UPDATE rank_state SET payload=? WHERE singleton_id=1",
                      {Value::text(evaluatedPayload)});
        store->runSQL("UPDATE feedback_state SET value=? WHERE id='rank'", {Value::text(celebratedRank)});
    }
};

History& history() {
    static History shared;
    return shared;
}

void BM_ProgressNothingNew(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    Instant now = kNow;
    for (auto _ : state) {
        now += 0.001;
        benchmark::DoNotOptimize(h.store->progress(zone, now));
    }
}
BENCHMARK(BM_ProgressNothingNew)->Unit(benchmark::kMillisecond);

void BM_ProgressAfterAYearAway(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    for (auto _ : state) {
        state.PauseTiming();
        h.rewind();
        state.ResumeTiming();
        const FocusProgress progress = h.store->progress(zone, kNow + 365 * 86400.0);
        if (progress.rank != "Newcomer") {
            state.SkipWithError("a year away should end at the first rank");
            break;
        }
    }
    h.rewind();
}
BENCHMARK(BM_ProgressAfterAYearAway)->Unit(benchmark::kMillisecond);

void BM_AllTimeReport(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReportingService::report(h.sessions, kDistantPast, kDistantFuture, std::nullopt, zone));
}
BENCHMARK(BM_AllTimeReport)->Unit(benchmark::kMillisecond);

void BM_ConsumeRewardFeedbackNothingNew(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    Instant now = kNow + 1000;
    for (auto _ : state) {
        now += 0.001;
        if (h.store->consumeRewardFeedback(false, zone, now)) {
            state.SkipWithError("nothing new should be handed out");
            break;
        }
    }
}
BENCHMARK(BM_ConsumeRewardFeedbackNothingNew)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
