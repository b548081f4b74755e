// The project manager sheet over 200 projects (150 active, 50 archived): building and showing it.
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "SharedFixture.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

using namespace drevan;

namespace {

struct ManyProjects final {
    ManyProjects() {
        model = &env.makeModel();
        auto store = env.openStore();
        for (int i = 0; i < 200; ++i) {
            const FocusProject project = store->createProject(
                "Project " + std::to_string(i), kAllProjectColors[std::size_t(i) % 6], env.time.now());
            if (i % 4 == 3)
                store->archiveProject(project.id, env.time.now());
        }
        model->refreshDomain(false, true);
    }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
};

ManyProjects& projects() {
    return benchmarks::sharedFixture<ManyProjects>();
}

void BM_OpenProjectManagerWith200Projects(benchmark::State& state) {
    AppModel& model = *projects().model;
    for (auto _ : state) {
        ProjectManagerSheet sheet(model, std::nullopt, false);
        sheet.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(sheet.height());
    }
}
BENCHMARK(BM_OpenProjectManagerWith200Projects)->Unit(benchmark::kMillisecond);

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
