// The Insights page over a heavy user's history: three years, 50,000 sessions (focus runs with their breaks, a
// few cancelled), thirty projects and a daily goal recorded every day. Targets: every Overview value for a
// week within 10 ms and for all time within 30 ms; the all-time chart series within 15 ms; painting the
// all-time chart (3,650 columns, 600 × 170) within 16 ms; a heatmap year within 5 ms and its painting within
// 4 ms; the page's first show over all time (offscreen, 1040 × 720) within 100 ms.

#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Insights/ActivityHeatmap.h"
#include "DrevanApp/Insights/FocusChartSeries.h"
#include "DrevanApp/Insights/FocusTimeChart.h"
#include "DrevanApp/Insights/InsightsOverview.h"
#include "DrevanApp/Insights/InsightsView.h"
#include "DrevanApp/Theme/Theme.h"
#include "HeavyHistory.h"
#include "Insights/InsightsFixture.h"
#include "Support/TemporaryFolder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

using namespace drevan;

constexpr Instant kHistoryStart = 1'420'070'400.0; // 2015-01-01
constexpr int kDays = benchmarks::kHistoryDays;
constexpr Instant kNow = kHistoryStart + kDays * 86400.0 + 10 * 3600.0;

TimeZone berlin() {
    return *TimeZone::named("Europe/Berlin");
}

// One history, shared by every benchmark of the run.
struct History final {
    std::vector<UUID> projects;
    std::vector<SessionRecord> sessions; // start order
    DailyGoalProgress progress;

    History() {
        for (int i = 0; i < 30; ++i)
            projects.push_back(UUID::random());
        sessions = benchmarks::heavyHistory(kHistoryStart, [&](SessionRecord& s, std::mt19937_64& random) {
            s.projectID = projects[random() % projects.size()];
            s.projectLabel = "Project";
        });
        progress.settings.enabled = true;
        progress.settings.sessions = 4;
        const TimeZone zone = berlin();
        for (int d = 0; d < kDays; ++d) {
            DailyGoalDay goal;
            const Instant start = startOfDay(kHistoryStart + d * 86400.0 + 43200.0, zone);
            goal.id = dayKey(start, zone);
            goal.timeZoneID = "Europe/Berlin";
            goal.start = start;
            goal.end = startOfNextDay(start, zone);
            goal.target = 4;
            goal.active = true;
            goal.completedSessions = 4 + d % 3 - 1;
            if (goal.completedSessions >= 4)
                goal.achievedAt = goal.start + 12 * 3600.0;
            progress.days.push_back(goal);
        }
        progress.currentStreak = 2;
        progress.longestStreak = 2;
    }
};

History& history() {
    static History shared;
    return shared;
}

InsightsFilter filterFor(std::int64_t range) {
    return {range == 0 ? ReportRange::week : ReportRange::all, 0, 0, std::nullopt};
}

// Every value the Overview shows, as the page derives them after a change.
void BM_InsightsOverview(benchmark::State& state, std::int64_t range) {
    History& h = history();
    const TimeZone zone = berlin();
    const InsightsFilter filter = filterFor(range);
    for (auto _ : state) {
        const SessionTimeline timeline(h.sessions);
        const DateInterval interval = insightsInterval(filter, kNow, zone);
        const FocusReport report = insightsReport(timeline, filter, kNow, zone);
        benchmark::DoNotOptimize(insightsTiles(report));
        const DateInterval domain = chartInterval(report, filter, kNow, zone);
        const auto series =
            focusChartSeries(timeline.candidates(interval.start, interval.end), interval, report, zone);
        benchmark::DoNotOptimize(chartColumns(series));
        benchmark::DoNotOptimize(domain);
        const HeatmapYear layout = heatmapYear(localDate(kNow, zone).year, zone);
        benchmark::DoNotOptimize(heatmapData(layout, timeline, filter.projectID, h.progress.days, zone));
        benchmark::DoNotOptimize(dailySummary(h.progress, interval, kNow, zone));
        benchmark::DoNotOptimize(legendShowsGoalMet(h.progress.days));
        benchmark::DoNotOptimize(earliestHeatmapYear(h.sessions, zone));
    }
}
BENCHMARK_CAPTURE(BM_InsightsOverview, week, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsightsOverview, alltime, 1)->Unit(benchmark::kMillisecond);

void BM_FocusChartSeries(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    const InsightsFilter filter = filterFor(1);
    const SessionTimeline timeline(h.sessions);
    const DateInterval interval = insightsInterval(filter, kNow, zone);
    const FocusReport report = insightsReport(timeline, filter, kNow, zone);
    for (auto _ : state) {
        const auto series = focusChartSeries(h.sessions, interval, report, zone);
        benchmark::DoNotOptimize(chartColumns(series));
    }
}
BENCHMARK(BM_FocusChartSeries)->Name("BM_FocusChartSeries/alltime")->Unit(benchmark::kMillisecond);

void BM_FocusChartPaint(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    const InsightsFilter filter = filterFor(1);
    const SessionTimeline timeline(h.sessions);
    const DateInterval interval = insightsInterval(filter, kNow, zone);
    const FocusReport report = insightsReport(timeline, filter, kNow, zone);
    FocusChartInput input;
    input.domain = chartInterval(report, filter, kNow, zone);
    input.columns = chartColumns(focusChartSeries(h.sessions, interval, report, zone));
    for (std::size_t i = 0; i < report.projects.size(); ++i) {
        input.colors.push_back(displayColor(kAllProjectColors[i % kAllProjectColors.size()]));
        input.names.push_back(QStringLiteral("Project"));
    }
    FocusTimeChart chart(zone, QLocale(QLocale::English, QLocale::UnitedStates));
    chart.resize(600, 170);
    chart.setInput(std::move(input));
    QImage image(600, 170, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        chart.render(&image);
    }
    state.counters["columns"] = static_cast<double>(chart.input().columns.size());
}
BENCHMARK(BM_FocusChartPaint)->Name("BM_FocusChartPaint/alltime")->Unit(benchmark::kMillisecond);

void BM_HeatmapYear(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    const SessionTimeline timeline(h.sessions);
    for (auto _ : state) {
        const HeatmapYear layout = heatmapYear(2024, zone);
        benchmark::DoNotOptimize(heatmapData(layout, timeline, std::nullopt, h.progress.days, zone));
    }
}
BENCHMARK(BM_HeatmapYear)->Unit(benchmark::kMillisecond);

void BM_HeatmapPaint(benchmark::State& state) {
    History& h = history();
    const TimeZone zone = berlin();
    const SessionTimeline timeline(h.sessions);
    ActivityGrid grid(zone, QLocale(QLocale::English, QLocale::UnitedStates));
    HeatmapYear layout = heatmapYear(2024, zone);
    HeatmapData data = heatmapData(layout, timeline, std::nullopt, h.progress.days, zone);
    grid.setYear(std::move(layout), std::move(data), kNow);
    grid.resize(760, grid.heightForWidth(760));
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        grid.render(&image);
    }
}
BENCHMARK(BM_HeatmapPaint)->Unit(benchmark::kMillisecond);

// The page made, shown on "All time" and painted once, over a model that loaded the history from its store.
void BM_InsightsFirstShow(benchmark::State& state) {
    History& h = history();
    drevan::testing::TemporaryFolder folder;
    drevan::testing::InsightsModelHost host(
        folder.file("tarnwick.sqlite3"), kNow,
        [&](SQLiteStore& store) {
            store.writeTransaction([&] {
                for (const SessionRecord& s : h.sessions)
                    drevan::testing::insertSessionRecord(store, s);
            });
            store.setDailyGoal(true, 4, true, kHistoryStart, berlin());
        },
        berlin());
    QImage image(1040, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        InsightsView page(*host.model, QLocale(QLocale::English, QLocale::UnitedStates));
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1040, 720);
        page.setRange(ReportRange::all);
        page.show();
        QApplication::processEvents();
        page.render(&image);
        benchmark::DoNotOptimize(page.report().completedSessions);
    }
}
BENCHMARK(BM_InsightsFirstShow)->Name("BM_InsightsFirstShow/alltime")->Unit(benchmark::kMillisecond);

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
    QApplication::setPalette(Theme::palette(ColorScheme::light));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
