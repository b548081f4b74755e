// The Focus page's goal lists over 10,000 goals: 9,000 done or archived, 300 open from earlier days, 20 for
// today and the rest planned ahead, split for one page update.
#include "DrevanApp/FocusPage/GoalLists.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace drevan;

TimeZone berlin() {
    return *TimeZone::named("Europe/Berlin");
}

std::vector<FocusGoal> goals(Instant now, const TimeZone& zone) {
    std::vector<FocusGoal> all;
    all.reserve(10'000);
    const std::string today = dayKey(now, zone);
    const std::string yesterday = dayKey(now - 86'400, zone);
    const std::string tomorrow = dayKey(now + 86'400, zone);
    for (int i = 0; i < 10'000; ++i) {
        FocusGoal goal;
        goal.id = UUID::random();
        goal.title = "Goal " + std::to_string(i);
        if (i < 9'000) {
            goal.plannedLocalDate = yesterday;
            goal.doneAt = now - 3'600.0 * (i % 2'000); // some today, most on earlier days
            if (i % 3 == 0) {
                goal.archivedAt = now - 60;
            }
        } else if (i < 9'300) {
            goal.plannedLocalDate = yesterday;
        } else if (i < 9'320) {
            goal.plannedLocalDate = today;
        } else {
            goal.plannedLocalDate = tomorrow;
        }
        all.push_back(std::move(goal));
    }
    return all;
}

void BM_GoalLists(benchmark::State& state) {
    const TimeZone zone = berlin();
    const Instant now = 1'749'886'200.0; // 2025-06-14 09:30 in Berlin
    const std::vector<FocusGoal> all = goals(now, zone);
    const std::optional<UUID> active = all[9'100].id;
    for (auto _ : state) {
        GoalLists lists = goalLists(all, active, now, zone);
        benchmark::DoNotOptimize(lists);
    }
}
BENCHMARK(BM_GoalLists)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
