// Edits of a heavy user's history while a history page holds it: three years, 50,000 sessions, a real store in
// a temporary HOME, the history read and the progress's rows checked on the model's own threads as in the
// app. For each edit the figure is the main thread's longest stall, from the edit's call to the moment the
// history in memory is the store's again and the progress's check is in: the call itself, then each event
// the main thread handles meanwhile (a read's or a check's hand-over among them), in wall-clock time, so that
// the waits for a lock or for the disk inside them count as the user feels them (`longest_ms`). The same in
// the main thread's processor time beside it (`longest_cpu_ms`), which a shared machine's load stretches
// less; `call_ms` is the call's mean wall-clock time, `longest_call_ms` and `longest_event_ms` the two parts
// of the longest stall. Target: every stall ≤ 16 ms, one frame. The edits: a session's goal changed, a goal
// renamed, a project renamed, and a session that another process finished, seen by the reload 15 s later.
//
// A quit in the first milliseconds of the history's read: the model goes 0 to 5 ms after the first ask
// started the read, and the figure is the wall-clock time its destruction takes; nothing waits for the
// read's thread. Target: ≤ 100 ms, every time (`longest_ms`).

#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "HeavyHistory.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SessionRecordRow.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace drevan;
using namespace drevan::testing;

// Three years up to the gallery's clock, 2026-09-02T10:00Z.
constexpr Instant kNow = 1788343200.0;
constexpr Instant kHistoryStart = kNow - benchmarks::kHistoryDays * 86400.0;

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double wallMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the main thread took over an event or a call, on the wall clock and in its processor time.
struct Stall final {
    double wall = 0;
    double cpu = 0;
};

// Times each event the main thread handles, from its delivery to its return: a wait inside it (for a lock,
// for the disk) counts, the event loop's idle wait for the next event does not.
class TimedApplication final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0)
            return QCoreApplication::notify(receiver, event);
        ++depth_;
        const double wall = wallMilliseconds();
        const double cpu = threadMilliseconds();
        const bool handled = QCoreApplication::notify(receiver, event);
        longest.wall = std::max(longest.wall, wallMilliseconds() - wall);
        longest.cpu = std::max(longest.cpu, threadMilliseconds() - cpu);
        --depth_;
        return handled;
    }

    // The longest event since the last look, on each clock.
    Stall longest;

private:
    int depth_ = 0;
};

TimedApplication& application() {
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

// One store of 50,000 sessions with two goals and a project, made once; each model opens it anew.
struct Fixture final {
    AppTestEnvironment environment;
    std::unique_ptr<SQLiteStore> other;
    std::vector<UUID> goals;
    FocusProject project;
    int renames = 0;

    Fixture() {
        ::setenv("TZ", "UTC", 1);
        environment.time.current = kNow;
        environment.historyReader = {};
        environment.progressChecker = {};
        other = environment.openStore();
        other->writeTransaction([&] {
            for (const SessionRecord& s : benchmarks::heavyHistory(kHistoryStart))
                insertSessionRecord(*other, s);
        });
        project = other->createProject("Client work", ProjectColor::blue, kNow);
        goals.push_back(other->createGoal("Write the report", 4, project.id, kNow, false).id);
        goals.push_back(other->createGoal("Review notes", std::nullopt, std::nullopt, kNow, false).id);
        AppModel& model = environment.makeModel();
        model.refresh();
        benchmark::DoNotOptimize(model.sessionRecords().size());
        awaitHistory();
    }

    AppModel& model() { return *environment.model; }

    // Runs the main thread's events until the history in memory is whole and up to date and the progress's
    // check, if one was made, is in; the longest event.
    Stall awaitHistory() {
        application().longest = {};
        while (model().historyBeingRead() || model().progressBeingChecked())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return application().longest;
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

// Times `edit` and what the main thread does after it until the history is in again.
template <class Edit> void measureEdit(benchmark::State& state, Edit&& edit) {
    Fixture& f = fixture();
    Stall longest;
    Stall longestCall;
    Stall longestArrival;
    double calls = 0;
    for (auto _ : state) {
        const double wall = wallMilliseconds();
        const double cpu = threadMilliseconds();
        if (!edit(f)) {
            state.SkipWithError("the edit failed");
            return;
        }
        const Stall call{wallMilliseconds() - wall, threadMilliseconds() - cpu};
        calls += call.wall;
        const Stall arrival = f.awaitHistory();
        const Stall stall{std::max(call.wall, arrival.wall), std::max(call.cpu, arrival.cpu)};
        longest = {std::max(longest.wall, stall.wall), std::max(longest.cpu, stall.cpu)};
        longestCall = {std::max(longestCall.wall, call.wall), std::max(longestCall.cpu, call.cpu)};
        longestArrival = {std::max(longestArrival.wall, arrival.wall),
                          std::max(longestArrival.cpu, arrival.cpu)};
        state.SetIterationTime(stall.wall / 1000.0);
    }
    state.counters["call_ms"] = calls / static_cast<double>(state.iterations());
    state.counters["longest_ms"] = longest.wall;
    state.counters["longest_cpu_ms"] = longest.cpu;
    // The longest of the calls and of the events after them (a read's or a check's hand-over among them).
    state.counters["longest_call_ms"] = longestCall.wall;
    state.counters["longest_event_ms"] = longestArrival.wall;
    state.counters["longest_call_cpu_ms"] = longestCall.cpu;
    state.counters["longest_event_cpu_ms"] = longestArrival.cpu;
}

// A focus session of this year, its goal switched between the two goals.
void BM_HistoryEditSessionGoal(benchmark::State& state) {
    int n = 0;
    measureEdit(state, [&n](Fixture& f) {
        const std::vector<SessionRecord>& sessions = f.model().sessionRecords();
        const auto it = std::find_if(sessions.rbegin(), sessions.rend(),
                                     [](const SessionRecord& s) { return s.phase == TimerPhase::focus; });
        return it != sessions.rend() && f.model().assignSessionGoal(*it, f.goals[++n % 2]);
    });
}
BENCHMARK(BM_HistoryEditSessionGoal)
    ->Name("BM_HistoryEdit/session_goal")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

void BM_HistoryEditGoalRename(benchmark::State& state) {
    measureEdit(state, [](Fixture& f) {
        FocusGoal goal = f.model().goals().front();
        goal.title = "Write the report " + std::to_string(++f.renames);
        return f.model().saveGoal(goal);
    });
}
BENCHMARK(BM_HistoryEditGoalRename)
    ->Name("BM_HistoryEdit/goal_rename")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

void BM_HistoryEditProjectRename(benchmark::State& state) {
    measureEdit(state, [](Fixture& f) {
        FocusProject project = f.model().projects().front();
        project.name = "Client work " + std::to_string(++f.renames);
        return f.model().saveProject(project);
    });
}
BENCHMARK(BM_HistoryEditProjectRename)
    ->Name("BM_HistoryEdit/project_rename")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

SessionRecord finishedNow(const Fixture& f) {
    SessionRecord s;
    s.id = UUID::random();
    s.timerId = UUID::random();
    s.startedAt = f.environment.time.now() - 1500;
    s.endedAt = f.environment.time.now();
    s.createdAt = s.endedAt;
    s.plannedDurationSeconds = s.actualDurationSeconds = 1500;
    return s;
}

// Another process records a completed focus session; the reload due 15 s later finds it.
void BM_HistoryEditFinishedElsewhere(benchmark::State& state) {
    measureEdit(state, [](Fixture& f) {
        insertSessionRecord(*f.other, finishedNow(f));
        f.environment.time.advance(15);
        f.model().refresh();
        return true;
    });
}
BENCHMARK(BM_HistoryEditFinishedElsewhere)
    ->Name("BM_HistoryEdit/finished_elsewhere")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Another program, not one of tarnwick's, shortens the oldest focus session as it records one: the check of
// the progress's rows elsewhere (or the history's read, whichever comes first) finds the change, and the
// progress is worked out again from the whole table on the main thread. Not one of the edits a user makes in
// tarnwick; timed to show what that rare case costs.
void BM_HistoryEditChangedElsewhere(benchmark::State& state) {
    measureEdit(state, [](Fixture& f) {
        f.other->runSQL("UPDATE sessions SET planned_duration_seconds=? WHERE rowid=(SELECT MIN(rowid) FROM "
                        "sessions WHERE phase='focus' AND status='completed')",
                        {SQLiteStore::DatabaseValue::int64(600 + ++f.renames)});
        insertSessionRecord(*f.other, finishedNow(f));
        f.environment.time.advance(15);
        f.model().refresh();
        return true;
    });
}
BENCHMARK(BM_HistoryEditChangedElsewhere)
    ->Name("BM_HistoryEdit/changed_elsewhere")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// The model goes `delay` after the first ask started the history's read.
void BM_QuitWhileTheHistoryIsRead(benchmark::State& state) {
    Fixture& f = fixture();
    double longest = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.environment.makeModel().sessionRecords();
        // Placing the quit in the read, not waiting for the app.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 * (round++ % 6)));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        f.environment.model.reset();
        const double quit =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, quit);
        state.SetIterationTime(quit / 1000.0);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
    // The edits above run on a model with the whole history in.
    f.environment.makeModel().sessionRecords();
    f.awaitHistory();
}
BENCHMARK(BM_QuitWhileTheHistoryIsRead)
    ->Name("BM_HistoryEdit/quit_while_reading")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(48);

} // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
