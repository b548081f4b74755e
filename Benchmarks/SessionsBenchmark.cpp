// The Sessions page over a heavy user's ten years, 50,000 sessions (focus runs with their breaks, a few
// stopped, most focus runs with a goal and a project). Targets (Release): deriving the all-time list of every
// phase under 10 ms; a search keystroke under 10 ms; a drill-down day under 5 ms; "Load more" under 2 ms; a
// scrolled frame of the 720-pixel table with all 50,000 rows listed under 4 ms; the first show of the page on
// this week, 1040 by 720, under 50 ms.

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/SessionTableModel.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Sessions/SessionsPageModel.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Theme/Theme.h"
#include "HeavyHistory.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SessionRecordRow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace drevan;

// Ten years up to the gallery's clock, 2026-09-02T10:00Z.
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

// A stored 50,000-session history, and the page made, shown and drawn over an application model of it;
// `freshModel` makes the model anew for every show, as on the first visit after launch.
void showPages(benchmark::State& state, bool freshModel) {
    testing::AppTestEnvironment env;
    env.time.current = kNow;
    {
        auto store = env.openStore();
        store->writeTransaction([&] {
            for (const auto& session : history())
                testing::insertSessionRecord(*store, session);
        });
    }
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

// The first visit to a history page after launch: launch leaves the history unread, so the page's first
// show includes reading it whole.
void BM_SessionsFirstVisitAfterLaunch(benchmark::State& state) {
    showPages(state, true);
}
BENCHMARK(BM_SessionsFirstVisitAfterLaunch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The offscreen platform says it cannot pass size hints on for every window it shows; nothing to act on.
QtMessageHandler standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints")))
        standardHandler(type, context, message);
}

int main(int argc, char** argv) {
    standardHandler = qInstallMessageHandler(quietHandler);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QApplication::setPalette(Theme::palette(ColorScheme::light));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
