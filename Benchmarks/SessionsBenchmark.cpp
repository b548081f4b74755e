// The Sessions page over a heavy user's three years, 50,000 sessions (focus runs with their breaks, a few
// stopped, most focus runs with a goal and a project). Targets (Release): deriving the all-time list of every
// phase under 10 ms; a search keystroke under 10 ms; a drill-down day under 5 ms; "Load more" under 2 ms; a
// scrolled frame of the 720-pixel table with all 50,000 rows listed under 4 ms; the first show of the page on
// this week, 1040 by 720, under 50 ms. That show is measured warm, shown again and again in one process, and
// cold, once in a fresh process as a user meets it on opening the page (`week_cold`). Launch leaves the
// history unread; the first show reads only this week's sessions, through the start index, and the whole
// history is read on a thread of its own, so the cold show's figures are the main thread's: its wall-clock
// phases, its processor time (`processor_ms`), and the processor time the main thread then spends taking
// the whole history in and showing the week again from it (`arrival_ms`, after the show). `history_read:1`
// shows the page once the whole history is in memory. And a session's goal menu opened over a heavy user's
// 3,000 goals, on a 1366 by 768 screen, under one frame (16 ms).

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/SessionTableAccessible.h"
#include "DrevanApp/Sessions/SessionTableModel.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Sessions/SessionsPageModel.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Theme/Theme.h"
#include "HeavyHistory.h"
#include "Support/AppTestEnvironment.h"
#include "Support/HeavyGoals.h"
#include "Support/SessionRecordRow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace drevan;

// Three years up to the gallery's clock, 2026-09-02T10:00Z.
constexpr Instant kNow = 1788343200.0;
constexpr Instant kHistoryStart = kNow - benchmarks::kHistoryDays * 86400.0;

const QLocale& usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// One history, oldest first as the application model holds it, shared by every benchmark of the run.
const std::vector<SessionRecord>& history() {
    static const std::vector<SessionRecord> sessions = [] {
        const char* goals[] = {"Draft chapter", "Review notes", "Outline part two", "Fix the parser",
                               "Plan the week", "Read paper",   "Write report",     "Refactor tests"};
        const char* projects[] = {"Writing", "Research", "Book", "Client work", "Admin"};
        return benchmarks::heavyHistory(
            kHistoryStart,
            [&](SessionRecord& s, std::mt19937_64& random) {
                s.goalTitle = goals[random() % std::size(goals)];
                s.projectLabel = projects[random() % std::size(projects)];
            },
            20160905);
    }();
    return sessions;
}

std::unique_ptr<SessionsPageModel> makePage() {
    return std::make_unique<SessionsPageModel>(
        history(), SessionsDrillDown{}, [] { return kNow; }, [] { return TimeZone::utc(); }, usEnglish());
}

void BM_SessionsDerive(benchmark::State& state) {
    auto page = makePage();
    page->setRange(ReportRange::all);
    page->setPhase(QStringLiteral("all"));
    for (auto _ : state) {
        page->historyChanged();
        benchmark::DoNotOptimize(page->shown().size());
    }
    state.counters["shown"] = static_cast<double>(page->shown().size());
}
BENCHMARK(BM_SessionsDerive)->Name("BM_SessionsDerive/alltime_allphases")->Unit(benchmark::kMillisecond);

void BM_SessionsSearchKeystroke(benchmark::State& state) {
    auto page = makePage();
    page->setRange(ReportRange::all);
    page->setPhase(QStringLiteral("all"));
    page->setSearch(QStringLiteral("draft c")); // the history is folded once, here
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        page->setSearch(longer ? QStringLiteral("draft ch") : QStringLiteral("draft c"));
        benchmark::DoNotOptimize(page->shown().size());
    }
    state.counters["shown"] = static_cast<double>(page->shown().size());
}
BENCHMARK(BM_SessionsSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_SessionsDrillDown(benchmark::State& state) {
    auto page = makePage();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        page->setDrillDown({kNow - (other ? 2 : 3) * 86400.0, std::nullopt});
        benchmark::DoNotOptimize(page->shown().size());
    }
    state.counters["shown"] = static_cast<double>(page->shown().size());
}
BENCHMARK(BM_SessionsDrillDown)->Unit(benchmark::kMillisecond);

// The table as the page shows it: 1040 wide, a 720-pixel viewport.
struct Table final {
    std::vector<FocusProject> projects;
    std::unique_ptr<SessionsPageModel> page = makePage();
    std::unique_ptr<SessionTableModel> model;
    std::unique_ptr<SessionListView> list;

    Table() {
        page->setRange(ReportRange::all);
        page->setPhase(QStringLiteral("all"));
        model = std::make_unique<SessionTableModel>(*page, projects);
        list = std::make_unique<SessionListView>(model.get());
        QObject::connect(list.get(), &SessionListView::loadMoreRequested, page.get(),
                         &SessionsPageModel::loadMore);
        list->setAttribute(Qt::WA_DontShowOnScreen);
        list->resize(984, 720);
        list->show();
        QCoreApplication::processEvents();
    }
    void frame(QImage& image) {
        image.fill(Qt::transparent);
        list->viewport()->render(&image);
    }
};

void BM_SessionsLoadMore(benchmark::State& state) {
    Table table;
    QImage image(table.list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (!table.page->canLoadMore()) {
            state.PauseTiming();
            table.page->clearFilters();
            table.page->setPhase(QStringLiteral("all"));
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        table.page->loadMore();
        QCoreApplication::processEvents();
        table.frame(image);
    }
}
BENCHMARK(BM_SessionsLoadMore)->Unit(benchmark::kMillisecond);

void BM_SessionsScrollFrame(benchmark::State& state) {
    Table table;
    while (table.page->canLoadMore())
        table.page->loadMore();
    QCoreApplication::processEvents();
    QScrollBar* bar = table.list->verticalScrollBar();
    QImage image(table.list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int position = 0;
    for (auto _ : state) {
        position = (position + 7919) % std::max(1, bar->maximum());
        bar->setValue(position);
        table.frame(image);
    }
    state.counters["rows"] = table.model->rowCount();
}
BENCHMARK(BM_SessionsScrollFrame)->Unit(benchmark::kMillisecond);

void storeHistory(testing::AppTestEnvironment& env) {
    env.time.current = kNow;
    auto store = env.openStore();
    store->writeTransaction([&] {
        for (const auto& session : history())
            testing::insertSessionRecord(*store, session);
    });
}

// A stored 50,000-session history, and the page made, shown and drawn over an application model of it;
// `freshModel` makes the model anew for every show, as on the first visit after launch.
void showPages(benchmark::State& state, bool freshModel) {
    testing::AppTestEnvironment env;
    env.historyReader = {};
    storeHistory(env);
    env.makeModel();
    for (auto _ : state) {
        if (freshModel) {
            state.PauseTiming();
            env.makeModel();
            state.ResumeTiming();
        }
        auto view = std::make_unique<SessionsView>(*env.model, env.time, usEnglish());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(1040, 720);
        view->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void BM_SessionsFirstShow(benchmark::State& state) {
    showPages(state, false);
}
BENCHMARK(BM_SessionsFirstShow)->Name("BM_SessionsFirstShow/week")->Unit(benchmark::kMillisecond);

constexpr const char* kColdShowArgument = "--cold-first-show";
constexpr const char* kHistoryReadArgument = "--history-read";

// The phases of one show in milliseconds, and the main thread's processor time for the whole show, which
// the load of a shared machine stretches less than the wall-clock time; then its processor time for taking
// the whole history in when it arrives.
struct ShowPhases {
    double make = 0;
    double show = 0;
    double draw = 0;
    double processor = 0;
    double arrival = 0;
    double total() const { return make + show + draw; }
};

// The main thread's alone: the history's own thread reads meanwhile.
double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the main thread's events until the whole history is in.
void awaitWholeHistory(AppModel& model) {
    while (model.historyReadFrom())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

[[gnu::noinline]] ShowPhases showOnce(AppModel& model, TimeSource& time) {
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const double processorStart = processorMilliseconds();
    const auto start = Clock::now();
    auto view = std::make_unique<SessionsView>(model, time, usEnglish());
    const auto made = Clock::now();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(1040, 720);
    view->show();
    QCoreApplication::processEvents();
    const auto shown = Clock::now();
    benchmark::DoNotOptimize(view->grab());
    const auto drawn = Clock::now();
    const double processorShown = processorMilliseconds();
    awaitWholeHistory(model);
    return {milliseconds(made - start), milliseconds(shown - made), milliseconds(drawn - shown),
            processorShown - processorStart, processorMilliseconds() - processorShown};
}

int coldShowProcess(bool historyRead) {
    testing::AppTestEnvironment env;
    env.historyReader = {};
    storeHistory(env);
    env.makeModel();
    if (historyRead) {
        benchmark::DoNotOptimize(env.model->sessionRecords().size());
        awaitWholeHistory(*env.model);
    }
    const ShowPhases phases = showOnce(*env.model, env.time);
    std::printf("%f %f %f %f %f\n", phases.make, phases.show, phases.draw, phases.processor, phases.arrival);
    return 0;
}

void BM_SessionsFirstShowCold(benchmark::State& state) {
    ShowPhases sum;
    for (auto _ : state) {
        QProcess child;
        QStringList arguments{QString::fromLatin1(kColdShowArgument)};
        if (state.range(0) != 0)
            arguments << QString::fromLatin1(kHistoryReadArgument);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
            state.SkipWithError("the cold show's process failed");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 5) {
            state.SkipWithError("the cold show's process printed no phases");
            return;
        }
        const ShowPhases phases{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(),
                                fields[3].toDouble(), fields[4].toDouble()};
        sum.make += phases.make;
        sum.show += phases.show;
        sum.draw += phases.draw;
        sum.processor += phases.processor;
        sum.arrival += phases.arrival;
        state.SetIterationTime(phases.total() / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["make_ms"] = sum.make / n;
    state.counters["show_ms"] = sum.show / n;
    state.counters["draw_ms"] = sum.draw / n;
    state.counters["processor_ms"] = sum.processor / n;
    state.counters["arrival_ms"] = sum.arrival / n;
}
BENCHMARK(BM_SessionsFirstShowCold)
    ->Name("BM_SessionsFirstShow/week_cold")
    ->ArgName("history_read")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The first visit to a history page after launch: launch leaves the history unread, so the page's first
// show reads this week's sessions and starts the whole history's read.
void BM_SessionsFirstVisitAfterLaunch(benchmark::State& state) {
    showPages(state, true);
}
BENCHMARK(BM_SessionsFirstVisitAfterLaunch)->Unit(benchmark::kMillisecond)->Iterations(5);

// A heavy user's goals, 3,000 made over some years (Support/HeavyGoals.h), and this week's one focus session
// on the oldest goal still open, six hundred items down its menu; the page shown as the app shows it.
struct GoalMenuPage final {
    testing::AppTestEnvironment env;
    std::unique_ptr<SessionsView> view;

    GoalMenuPage() {
        env.time.current = kNow;
        {
            auto store = env.openStore();
            const std::vector<FocusGoal> goals = testing::storeHeavyGoals(*store, 3000, kNow - 86400);
            SessionRecord session = history().front();
            session.phase = TimerPhase::focus;
            session.startedAt = kNow - 3600;
            session.endedAt = session.startedAt + 1500;
            session.createdAt = session.endedAt;
            session.goalID = goals.front().id;
            session.goalTitle = goals.front().title;
            testing::insertSessionRecord(*store, session);
        }
        env.makeModel();
        view = std::make_unique<SessionsView>(*env.model, env.time, usEnglish());
        view->resize(1040, 720);
        view->show();
        QCoreApplication::processEvents();
    }
};

// Opening a session's goal menu by its row, as the Menu key or the goal chevron does, until the menu is on
// the screen and drawn: under one frame (16 ms) at 3,000 goals.
void BM_SessionGoalMenuOpen(benchmark::State& state) {
    GoalMenuPage page;
    SessionListView* list = page.view->table();
    for (auto _ : state) {
        list->openGoalMenu(0);
        QCoreApplication::processEvents();
        state.PauseTiming();
        QWidget* menu = page.view->goalMenu();
        if (!menu || !menu->isVisible()) {
            state.SkipWithError("the goal menu did not open");
            return;
        }
        menu->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goals"] = static_cast<double>(page.env.model->goals().size());
}
BENCHMARK(BM_SessionGoalMenuOpen)->Name("BM_SessionGoalMenuOpen/goals:3000")->Unit(benchmark::kMillisecond);

// What a screen reader's count of the list's items costs the app itself, the D-Bus bridge and the bus aside:
// for every one of 3,400 rows, the list's child count, the row's element by index and its role, as the
// bridge asks them (one call each). `first` meets each row's element for the first time, as after "Load
// more"; otherwise every element is met again. Per row: the time divided by `rows`.
void BM_SessionRowsCounted(benchmark::State& state) {
    const bool first = state.range(0) != 0;
    Table table;
    for (int more = 0; more < 33; ++more)
        table.page->loadMore();
    QCoreApplication::processEvents();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(table.list.get());
    const int rows = list->childCount();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            forgetSessionRowElements(table.list.get(), 0);
            state.ResumeTiming();
        }
        int items = 0;
        for (int i = 0; i < rows; ++i)
            if (list->childCount() > i && list->child(i)->role() == QAccessible::ListItem)
                ++items;
        benchmark::DoNotOptimize(items);
    }
    state.counters["rows"] = rows;
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SessionRowsCounted)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The offscreen platform says it cannot pass size hints on for every window it shows; nothing to act on.
QtMessageHandler standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints")))
        standardHandler(type, context, message);
}

int main(int argc, char** argv) {
    standardHandler = qInstallMessageHandler(quietHandler);
    // One screen of 1366 by 768, the laptop screen a menu must fit on.
    const QString screens =
        QDir(QDir::tempPath()).filePath(QStringLiteral("tarnwick-sessions-benchmark-screen.json"));
    if (QFile file(screens); file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QApplication::setPalette(Theme::palette(ColorScheme::light));
    if (argc >= 2 && std::strcmp(argv[1], kColdShowArgument) == 0)
        return coldShowProcess(argc == 3 && std::strcmp(argv[2], kHistoryReadArgument) == 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
