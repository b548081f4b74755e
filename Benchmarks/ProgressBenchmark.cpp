// Progress is evaluated on every reload of the application's data, over the whole history. A heavy user:
// three years, 50,000 sessions (focus runs with their breaks, a few cancelled), twenty projects, a weekly
// target on record for every week and never met. Targets: `progress` with nothing new under 50 ms;
// `progress` after 365 days away under 500 ms; the all-time report under 20 ms; `consumeRewardFeedback`
// with nothing new under 50 ms.
//
// A session another connection recorded is taken into the progress as an addition alone, on the thread that
// evaluates (`BM_ProgressSessionAddedElsewhere`, the evaluation and the ask for a check of the rows held
// together); the check itself reads every credited row on a connection of its own, away from that thread
// (`BM_ProgressCheckOfTheRowsHeld`). The first ask after the rows were read whole sums the sessions held
// once (`BM_ProgressFirstAskForACheck`).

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
    // Another process's connection.
    std::unique_ptr<SQLiteStore> other;
    Instant recorded = kNow;
    std::vector<SessionRecord> sessions;
    std::string evaluatedPayload;
    std::string celebratedRank;

    History() {
        store = std::make_unique<SQLiteStore>(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
        other = std::make_unique<SQLiteStore>(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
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

// A focus session another connection records, 25 minutes after the last one.
void recordElsewhere(History& h) {
    SessionRecord s;
    s.id = UUID::random();
    s.timerId = UUID::random();
    s.startedAt = h.recorded += 1500;
    s.endedAt = s.createdAt = s.startedAt + 1500;
    s.plannedDurationSeconds = s.actualDurationSeconds = 1500;
    insertSessionRecord(*h.other, s);
}

void BM_ProgressSessionAddedElsewhere(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    for (auto _ : state) {
        state.PauseTiming();
        recordElsewhere(h);
        state.ResumeTiming();
        benchmark::DoNotOptimize(h.store->progress(zone, h.recorded + 3000));
        if (!h.store->creditedRowsToCheck()) {
            state.SkipWithError("the session added elsewhere should be checked");
            break;
        }
    }
}
BENCHMARK(BM_ProgressSessionAddedElsewhere)->Unit(benchmark::kMillisecond);

void BM_ProgressCheckOfTheRowsHeld(benchmark::State& state) {
    History& h = history();
    recordElsewhere(h);
    h.store->progress(berlin(), h.recorded + 3000);
    const auto check = h.store->creditedRowsToCheck();
    if (!check) {
        state.SkipWithError("the session added elsewhere should be checked");
        return;
    }
    SQLiteStore reader(h.store->path(), SQLiteAccessMode::readOnly);
    for (auto _ : state) {
        if (reader.creditedRows(check->held.maxRowID) != check->held) {
            state.SkipWithError("the rows held should be found as they are");
            break;
        }
    }
}
BENCHMARK(BM_ProgressCheckOfTheRowsHeld)->Unit(benchmark::kMillisecond);

void BM_ProgressFirstAskForACheck(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    for (auto _ : state) {
        state.PauseTiming();
        // A change of a row the store cannot take over has the credited rows read whole.
        h.store->runSQL("UPDATE sessions SET goal_title=NULL WHERE rowid=1", {});
        h.store->progress(zone, h.recorded + 3000);
        recordElsewhere(h);
        h.store->progress(zone, h.recorded + 3000);
        state.ResumeTiming();
        if (!h.store->creditedRowsToCheck()) {
            state.SkipWithError("the session added elsewhere should be checked");
            break;
        }
    }
}
BENCHMARK(BM_ProgressFirstAskForACheck)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
