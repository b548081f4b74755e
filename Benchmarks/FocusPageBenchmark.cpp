// The Focus page over 10,000 goals (9,000 done or archived, 300 open from earlier days, 20 for today and the
// rest planned ahead): the split for one page update, and on the page itself over a real store that also
// holds 50,000 sessions: the update after a data change (target ≤ 16 ms), the whole round of a goal marked
// done (store, model reload and page), and the "Earlier goals" sheet's opening (≤ 100 ms) and scrolling.
// The page's opening with today's titles as they are and with one of them 100 KB long (another version or
// the MCP side can store one): the long title costs at most a frame more. And the whole main window on the
// Focus page over a heavy user's store (HeavyHistory.h: 334 open goals of earlier days, each a row), as a
// run starts and stops: each toggle until the window has settled (target ≤ 50 ms), with the longest, and
// what it tells screen readers (counters events, showing, states: what Qt hands them where they listen).
#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/FocusPage/GoalLists.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/FocusPage/SecondaryGoalsSheet.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "HeavyHistory.h"
#include "SharedFixture.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SentAccessibleEvents.h"
#include "Support/SessionRecordRow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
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

// ---- The page over a real store ----

using testing::AppTestEnvironment;

constexpr Instant kNow = 1'788'343'200.0; // 2026-09-02 10:00 UTC
constexpr Instant kHistoryStart = kNow - 3650 * 86400.0;

// One store with the goals above and 50,000 sessions over ten years, the model over it and the page showing
// it off screen at 1040 × 720.
struct PageFixture final {
    AppTestEnvironment environment;
    std::unique_ptr<FocusView> view;
    std::vector<FocusGoal> today;

    PageFixture() {
        environment.time.current = kNow;
        auto store = environment.openStore();
        const TimeZone zone = TimeZone::utc();
        std::vector<FocusGoal> all = goals(kNow, zone);
        using V = SQLiteStore::DatabaseValue;
        store->writeTransaction([&] {
            for (std::size_t i = 0; i < all.size(); ++i) {
                const FocusGoal& g = all[i];
                store->runSQL(std::string("INSERT INTO goals(") + SQLiteStore::goalColumns +
                                  ") VALUES(?,?,?,?,?,?,?,?,?)",
                              {V::uuid(g.id), V::text(g.title),
                               V::optionalInt64(i % 4 == 0 ? std::optional<std::int64_t>(3) : std::nullopt),
                               V::null(), V::text(g.plannedLocalDate),
                               g.doneAt ? V::real(*g.doneAt) : V::null(),
                               g.archivedAt ? V::real(*g.archivedAt) : V::null(),
                               V::real(kNow - 86400.0 * 30 + static_cast<double>(i)),
                               V::real(kNow - 86400.0 * 30 + static_cast<double>(i))});
            }
            for (int i = 0; i < 50'000; ++i) {
                SessionRecord s;
                s.id = UUID::random();
                s.timerId = UUID::random();
                s.phase = TimerPhase::focus;
                s.plannedDurationSeconds = 1500;
                s.actualDurationSeconds = 1500;
                s.status = SessionStatus::completed;
                s.startedAt = kHistoryStart + (i / 14) * 86400.0 + 8 * 3600.0 + (i % 14) * 1800.0;
                s.endedAt = s.startedAt + 1500;
                s.createdAt = s.endedAt;
                s.goalID = all[static_cast<std::size_t>(i) % all.size()].id;
                testing::insertSessionRecord(*store, s);
            }
        });
        AppModel& model = environment.makeModel();
        model.refresh();
        for (const FocusGoal& g : model.goals()) {
            if (!g.isDone() && !g.isArchived() && g.plannedLocalDate == dayKey(kNow, zone)) {
                today.push_back(g);
            }
        }
        view = std::make_unique<FocusView>(model);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(1040, 720);
        view->show();
        QApplication::processEvents();
    }

    AppModel& model() { return *environment.model; }

    // Stores a title as another program could, past the title rule, and lets the model read it.
    void storeTitle(const UUID& goal, const std::string& title) {
        using V = SQLiteStore::DatabaseValue;
        environment.openStore()->runSQL("UPDATE goals SET title = ? WHERE id = ?",
                                        {V::text(title), V::uuid(goal)});
        model().refreshDomain(false, false);
    }
};

PageFixture& page() {
    return benchmarks::sharedFixture<PageFixture>();
}

// What the page does when the goals, the counts or the projects change: the lists derived again and every
// shown row (today's 20 and the 300 of the open From-earlier group) updated in place.
void BM_PageUpdateAfterDataChange(benchmark::State& state) {
    PageFixture& f = page();
    for (auto _ : state) {
        f.view->goalsColumn()->recompute();
        benchmark::DoNotOptimize(f.view->goalsColumn()->lists().current.size());
    }
}
BENCHMARK(BM_PageUpdateAfterDataChange)->Unit(benchmark::kMillisecond);

// The page made, shown and painted, with the second of today's goals titled as usual or with 100 KB of
// words.
void BM_FocusPageOpens(benchmark::State& state, bool longTitle) {
    PageFixture& f = page();
    const FocusGoal& goal = f.today.at(1);
    std::string title;
    if (longTitle) {
        while (title.size() < 100'000)
            title += "Outline the chapter on tidal energy and its storage ";
    }
    f.storeTitle(goal.id, longTitle ? title : goal.title);
    for (auto _ : state) {
        auto view = std::make_unique<FocusView>(f.model());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(1040, 720);
        view->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    f.storeTitle(goal.id, goal.title);
}
BENCHMARK_CAPTURE(BM_FocusPageOpens, normal, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FocusPageOpens, title100k, true)->Unit(benchmark::kMillisecond);

// A goal ticked and unticked through the model: the store's write, the model's reload and the page's update.
void BM_MarkDoneRoundTrip(benchmark::State& state) {
    PageFixture& f = page();
    bool done = false;
    for (auto _ : state) {
        done = !done;
        FocusGoal goal = f.today.front();
        if (!done) {
            goal.doneAt = kNow;
        }
        f.model().setGoalDone(goal, done);
    }
    if (done) {
        f.model().setGoalDone(f.today.front(), false);
    }
}
BENCHMARK(BM_MarkDoneRoundTrip)->Unit(benchmark::kMillisecond);

void BM_EarlierSheetOpens(benchmark::State& state) {
    PageFixture& f = page();
    std::size_t listed = 0;
    for (auto _ : state) {
        SecondaryGoalsSheet sheet(f.model(), SecondaryGoalList::earlier);
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.show();
        QApplication::processEvents();
        listed = sheet.goals().size();
        benchmark::DoNotOptimize(sheet.height());
    }
    state.counters["goals"] = static_cast<double>(listed);
}
BENCHMARK(BM_EarlierSheetOpens)->Unit(benchmark::kMillisecond);

// One step of a scroll through the sheet (about a row and a half), painted; rows are made as the end nears.
void BM_EarlierSheetScrollStep(benchmark::State& state) {
    PageFixture& f = page();
    SecondaryGoalsSheet sheet(f.model(), SecondaryGoalList::earlier);
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    QApplication::processEvents();
    QScrollBar* bar = sheet.list()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 100);
        sheet.list()->viewport()->repaint();
    }
    state.counters["rows"] = static_cast<double>(sheet.rows().size());
}
BENCHMARK(BM_EarlierSheetScrollStep)->Unit(benchmark::kMicrosecond);

// ---- A run started and stopped over a heavy user's store ----

// Hands each widget's showing, hiding and change of enabled state to the app's announcements as Qt tells
// them where screen readers listen (offscreen none do).
class ChangesTold final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QAccessibleEvent told(watched, event->type() == QEvent::Show ? QAccessible::ObjectShow
                                                                         : QAccessible::ObjectHide);
            testing::tellThroughTheApp(told);
        } else if (event->type() == QEvent::EnabledChange) {
            QAccessible::State enabled;
            enabled.disabled = true;
            QAccessibleStateChangeEvent change(watched, enabled);
            testing::tellThroughTheApp(change);
        }
        return false;
    }
};

struct HeavyWindow final {
    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    std::unique_ptr<MainWindowView> window;
    ChangesTold told;

    HeavyWindow() {
        env.time.current = kNow;
        {
            auto store = env.openStore();
            benchmarks::storeHeavyUser(*store, kNow);
        }
        model = &env.makeModel();
        model->setDestination(MainDestination::focus);
        window = std::make_unique<MainWindowView>(
            *model,
            [this](MainDestination destination) { return makeMainPage(*model, env.time, destination); },
            MainWindowView::Links{});
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(1040, 720);
        window->show();
        settle();
        qApp->installEventFilter(&told);
    }
    ~HeavyWindow() { qApp->removeEventFilter(&told); }

    static void settle() {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    }
};

// One toggle (a start when `start`, else a stop), timed from the call to the window settled, painted; the
// other way round between toggles, untimed.
void BM_RunToggle(benchmark::State& state, bool start) {
    HeavyWindow& w = benchmarks::sharedFixture<HeavyWindow>();
    const auto toggle = [&w](bool on) {
        if (on)
            w.model->startFocus();
        else
            w.model->stop();
        HeavyWindow::settle();
    };
    std::vector<double> stalls;
    std::size_t events = 0;
    std::size_t showing = 0;
    std::size_t states = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (w.model->timerStatus().isRunning() == start)
            toggle(!start);
        testing::sentAccessibleEvents().clear();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        toggle(start);
        stalls.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        const auto& sent = testing::sentAccessibleEvents();
        events = sent.size();
        showing = static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), [](const auto& e) {
            return e.type == QAccessible::ObjectShow || e.type == QAccessible::ObjectHide;
        }));
        states = static_cast<std::size_t>(std::count_if(
            sent.begin(), sent.end(), [](const auto& e) { return e.type == QAccessible::StateChanged; }));
        state.ResumeTiming();
    }
    if (w.model->timerStatus().isRunning() != start)
        state.SkipWithError("the toggle did not take");
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_ms"] = stalls.empty() ? 0 : stalls[stalls.size() / 2];
    state.counters["longest_ms"] = stalls.empty() ? 0 : stalls.back();
    state.counters["events"] = static_cast<double>(events);
    state.counters["showing"] = static_cast<double>(showing);
    state.counters["states"] = static_cast<double>(states);
    state.counters["rows"] = static_cast<double>(w.window->findChildren<GoalRow*>().size());
}
BENCHMARK_CAPTURE(BM_RunToggle, start, true)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK_CAPTURE(BM_RunToggle, stop, false)->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Beneath the app's announcements, as the platform's bridge is in the app.
    QAccessible::installUpdateHandler(&drevan::testing::recordSentAccessibleEvent);
    drevan::AccessibleAnnouncements::install();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    drevan::benchmarks::releaseSharedFixtures();
    return 0;
}
