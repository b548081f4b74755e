// The quick-start panel over a large plan: 10,000 goals of which 2,000 are open. The chooser's rows for a
// two-letter query, the chooser's list update after typing, and showing the panel.
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/TimerPanel/OptionChooser.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "SharedFixture.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace drevan;

namespace {

// Built once: the goals go in through a second connection, as another process would write them, and the
// model reloads once.
struct LargePlan final {
    // The model is made first, so that it has already loaded the store before the goals are
    // written behind its back through a second store.
    LargePlan() {
        model = &env.makeModel();
        auto store = env.openStore();
        const std::array<const char*, 8> words{"Read",  "Write",    "Review", "Plan",
                                               "Draft", "Refactor", "Test",   "Measure"};
        const std::array<const char*, 8> things{"paper", "report",  "parser",    "week",
                                                "intro", "outline", "benchmark", "notes"};
        const Instant now = env.time.now();
        for (int i = 0; i < 10'000; ++i) {
            // Titles cycle through 8 verbs and, every 8 goals, through 8 objects. For i = 9 the
            // title is "Write report 9".
            const std::string title = std::string(words[std::size_t(i) % 8]) + " " +
                                      things[std::size_t(i / 8) % 8] + " " + std::to_string(i);
            const auto goal = store->createGoal(title, std::nullopt, std::nullopt, now, false);
            // Only goals whose index is a multiple of 5 stay open: 2,000 of the 10,000.
            if (i % 5 != 0) {
                store->setGoalDone(goal.id, true, now);
            }
        }
        // A single reload after all the writes is what lets the model see the new goals.
        model->refreshDomain(false, true);
    }

    // The model is owned by env, so model is only a pointer into it.
    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
};

LargePlan& plan() {
    // Shared so the 10,000 goals are written once for all three benchmarks, and destroyed in main
    // while QApplication still exists.
    return benchmarks::sharedFixture<LargePlan>();
}

void BM_OptionsForATwoLetterQuery(benchmark::State& state) {
    PopoverComposer composer(*plan().model);
    composer.begin(ComposerEditor::goal);
    // Alternating "ar" and "re" means two consecutive iterations never set the same query.
    bool flip = false;
    for (auto _ : state) {
        composer.setQuery(flip ? QStringLiteral("re") : QStringLiteral("ar"));
        flip = !flip;
        benchmark::DoNotOptimize(composer.options().size());
    }
}
BENCHMARK(BM_OptionsForATwoLetterQuery)->Unit(benchmark::kMillisecond);

void BM_ChooserListUpdate(benchmark::State& state) {
    PopoverComposer composer(*plan().model);
    composer.begin(ComposerEditor::goal);
    QWidget root;
    root.resize(340, 700);
    OptionChooser chooser(composer, &root);
    chooser.setGeometry(72, 100, 268, 400);
    chooser.place(chooserPlacement({{0, 400}, 400, false, false, true}));
    root.show();
    // Lets the first show and layout finish before timing starts.
    QApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        composer.setQuery(flip ? QStringLiteral("re") : QStringLiteral("ar"));
        flip = !flip;
        // Rows, item layout and paint are forced synchronously, so their whole cost lands inside
        // the timed iteration.
        chooser.reloadRows();
        chooser.list()->doItemsLayout();
        chooser.repaint();
    }
}
BENCHMARK(BM_ChooserListUpdate)->Unit(benchmark::kMillisecond);

void BM_PanelShow(benchmark::State& state) {
    TimerPopoverView panel(*plan().model, plan().env.windows);
    // The panel goes through show and paint without appearing on screen.
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    for (auto _ : state) {
        panel.show();
        panel.repaint();
        QApplication::processEvents();
        // Hiding and closing are untimed, so each iteration measures only showing the panel.
        state.PauseTiming();
        panel.hide();
        panel.panelClosed();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must run after the benchmarks but before the QApplication above is destroyed, because the
    // fixture holds widgets, models and their timers.
    drevan::benchmarks::releaseSharedFixtures();
    return 0;
}
