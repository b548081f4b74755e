// The main window on its Settings destination over a WAL database file: one settings save as a dragged volume
// slider makes it, a tab switch (the old page goes, the new one is built and shown) and the once-a-second
// tick during a run.
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "SharedFixture.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>

using namespace drevan;

namespace {

// The model and the main window open on Settings, shared by the benchmarks of one run.
struct SettingsWindow final {
    SettingsWindow() {
        model = &env.makeModel();
        model->setDestination(MainDestination::settings);
        window = std::make_unique<MainWindowView>(
            *model,
            [this](MainDestination destination) { return makeMainPage(*model, env.time, destination); },
            MainWindowView::Links{});
        window->resize(1040, 720);
        window->show();
        QApplication::processEvents();
    }

    SettingsView& settings() const { return *static_cast<SettingsView*>(window->currentPage()); }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    std::unique_ptr<MainWindowView> window;
};

SettingsWindow& shared() {
    return benchmarks::sharedFixture<SettingsWindow>();
}

// One value of a dragged slider: saved through the model, republished and shown by the page.
void BM_SettingsSave(benchmark::State& state) {
    SettingsWindow& window = shared();
    window.settings().select(SettingsTab::alerts);
    QSlider* slider = static_cast<AlertsSettingsPage*>(window.settings().page())->volumeSlider();
    int value = 300;
    for (auto _ : state) {
        value = value == 300 ? 301 : 300;
        slider->setValue(value);
        benchmark::DoNotOptimize(window.model->settings().volume);
    }
    if (window.model->settings().volume != value / 1000.0)
        state.SkipWithError("the volume was not saved");
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A press on another tab: the shown page is removed and the next one made, laid out and shown.
void BM_SettingsTabSwitch(benchmark::State& state) {
    SettingsWindow& window = shared();
    SettingsTab next = SettingsTab::timer;
    for (auto _ : state) {
        next = next == SettingsTab::timer ? SettingsTab::alerts : SettingsTab::timer;
        window.settings().select(next);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.settings().page());
    }
}
BENCHMARK(BM_SettingsTabSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The once-a-second tick while a focus run counts down and the window shows Settings.
void BM_MainWindowTick(benchmark::State& state) {
    SettingsWindow& window = shared();
    window.settings().select(SettingsTab::timer);
    window.model->startFocus();
    for (auto _ : state) {
        if (window.model->remainingSeconds() < 5) {
            // A fresh run before this one ends, so every tick measured is a plain countdown tick.
            state.PauseTiming();
            window.model->stop();
            window.model->startFocus();
            state.ResumeTiming();
        }
        window.env.tick();
        QApplication::processEvents();
    }
    window.model->stop();
}
BENCHMARK(BM_MainWindowTick)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    drevan::benchmarks::releaseSharedFixtures();
    return 0;
}
