// Exporting a long history must stay well under a tenth of a second per format.
#include "DrevanCore/Model/SessionExporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace drevan;

std::vector<SessionRecord> history(std::size_t count) {
    std::vector<SessionRecord> sessions;
    sessions.reserve(count);
    const std::vector<std::string> labels{"Thesis", "Client, Inc.", "Caf\xC3\xA9 \xE2\x98\x95 writing",
                                          "Side project"};
    Instant start = 1700000000.123;
    for (std::size_t i = 0; i < count; ++i) {
        const bool focus = i % 2 == 0;
        SessionRecord s;
        s.id = UUID::random();
        s.timerId = UUID::random();
        s.phase = focus ? TimerPhase::focus : TimerPhase::shortBreak;
        s.startedAt = start;
        s.endedAt = start + (focus ? 1500.25 : 300.5);
        s.plannedDurationSeconds = focus ? 1500 : 300;
        s.actualDurationSeconds = focus ? 1500 : 300;
        s.status = i % 7 == 0 ? SessionStatus::cancelled : SessionStatus::completed;
        s.createdAt = s.endedAt + 0.001;
        if (focus) {
            s.projectLabel = labels[i % labels.size()];
            s.goalID = UUID::random();
            s.goalTitle = "Draft chapter " + std::to_string(i % 40) + " \"outline\" / notes";
            s.projectID = UUID::random();
        }
        start = s.endedAt + 60;
        sessions.push_back(std::move(s));
    }
    return sessions;
}

const std::vector<SessionRecord>& fiftyThousand() {
    static const std::vector<SessionRecord> sessions = history(50'000);
    return sessions;
}

void BM_ExportCSV(benchmark::State& state) {
    const auto& sessions = fiftyThousand();
    for (auto _ : state) {
        auto bytes = SessionExporter::csv(sessions);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

void BM_ExportCompactJSON(benchmark::State& state) {
    const auto& sessions = fiftyThousand();
    for (auto _ : state) {
        auto bytes = SessionExporter::json(sessions, false);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

void BM_ExportPrettyJSON(benchmark::State& state) {
    const auto& sessions = fiftyThousand();
    for (auto _ : state) {
        auto bytes = SessionExporter::json(sessions, true);
        benchmark::DoNotOptimize(bytes.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}

} // namespace

BENCHMARK(BM_ExportCSV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCompactJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPrettyJSON)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
