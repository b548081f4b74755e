// The store's reads over a generated history of 50,000 sessions on a WAL database file.
// Targets: the whole history under 60 ms; a page of 100 under 2 ms at offset 0 and under 20 ms at offset
// 40,000; opening an existing version-5 database under 5 ms.

#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using drevan::SQLiteAccessMode;
using drevan::SQLiteStore;
using Value = SQLiteStore::DatabaseValue;

// Every full read must return exactly this many rows; BM_AllSessions checks each result against
// it.
constexpr int kSessions = 50000;

// One database file for the whole run, removed at exit.
class HistoryFile final {
public:
    // Builds the history in a single write transaction. Each row is one session: i = 0 is a
    // cancelled focus session labelled "Writing" with a goal, while i = 5 (5 % 3 == 2) is a
    // completed 300-second short break with no label or goal.
    HistoryFile() : path_(folder_.file("tarnwick.sqlite3")) {
        SQLiteStore store(path_, SQLiteAccessMode::readWrite);
        const char* labels[] = {"Writing", "Reading", "Code review", nullptr, "Deep work"};
        store.writeTransaction([&] {
            for (int i = 0; i < kSessions; ++i) {
                // Starts are 2,400 seconds apart, so even a 1,500-second focus session ends before
                // the next one starts.
                const double start = 1.7e9 + i * 2400.0;
                // Two of every three rows are focus sessions; the rest are short breaks.
                const bool focus = i % 3 != 2;
                // The label cycles with i % 5, and slot 3 is null, so a focus row such as i = 3
                // gets no label.
                const auto label =
                    focus && labels[i % 5] ? std::optional<std::string>(labels[i % 5]) : std::nullopt;
                // Only focus rows with i % 4 == 0 get a goal, and each of those gets a fresh
                // random identifier.
                const auto goal = focus && i % 4 == 0 ? std::optional(drevan::UUID::random()) : std::nullopt;
                // Thirteen values are bound in the table's column order. A goal title is given
                // only where a goal is.
                store.runSQL("INSERT INTO sessions VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {Value::uuid(drevan::UUID::random()), Value::uuid(drevan::UUID::random()),
                              Value::text(focus ? "focus" : "short_break"), Value::real(start),
                              Value::real(start + (focus ? 1500 : 300)), Value::int64(focus ? 1500 : 300),
                              Value::int64(focus ? 1500 : 300),
                              Value::text(i % 7 == 0 ? "cancelled" : "completed"), Value::optionalText(label),
                              Value::real(start + 1501), Value::optionalUUID(goal),
                              goal ? Value::text("Goal title") : Value::null(), Value::null()});
            }
        });
    }
    const std::string& path() const { return path_; }

private:
    // This is declared before path_, so the folder exists by the time the constructor derives
    // path_ from it.
    drevan::testing::TemporaryFolder folder_;
    std::string path_;
};

// A function-local static, so the 50,000-row history is built once per run, on the first call, and
// is shared by every benchmark.
HistoryFile& history() {
    static HistoryFile file;
    return file;
}

// Builds a query for one page of at most 100 sessions at the given offset and order.
drevan::SessionQuery page(std::int64_t offset, drevan::SessionSort sort) {
    drevan::SessionQuery query;
    query.limit = 100;
    query.offset = offset;
    query.sort = sort;
    return query;
}

void BM_AllSessions(benchmark::State& state) {
    // The store is opened once per benchmark run and outside the timed loop, so only the read is
    // measured.
    SQLiteStore store(history().path(), SQLiteAccessMode::readWrite);
    for (auto _ : state) {
        auto sessions = store.allSessions();
        if (sessions.size() != kSessions)
            state.SkipWithError("wrong history size");
        benchmark::DoNotOptimize(sessions);
    }
}
BENCHMARK(BM_AllSessions)->Unit(benchmark::kMillisecond);

void BM_SessionPage(benchmark::State& state) {
    SQLiteStore store(history().path(), SQLiteAccessMode::readWrite);
    // A second argument of 0 selects newest first; any other value selects oldest first.
    const auto sort =
        state.range(1) == 0 ? drevan::SessionSort::newestFirst : drevan::SessionSort::oldestFirst;
    const auto query = page(state.range(0), sort);
    for (auto _ : state) {
        auto sessions = store.sessions(query);
        // A full page is expected even at offset 40,000, where 10,000 sessions remain.
        if (sessions.size() != 100)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(sessions);
    }
}
// Arguments: offset, then 0 for newest first or 1 for oldest first.
BENCHMARK(BM_SessionPage)
    ->Args({0, 0})
    ->Args({40000, 0})
    ->Args({0, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_OpenExistingDatabase(benchmark::State& state) {
    // Taking the path here builds the history, on a first call, before any timed iteration.
    const std::string path = history().path();
    for (auto _ : state) {
        // Each iteration opens the file and, at the end of the scope, closes it again, so both are
        // timed.
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        benchmark::DoNotOptimize(store.path());
    }
}
BENCHMARK(BM_OpenExistingDatabase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
