// One pass of the Data & MCP page's status loop (the model's presence read and the page's update) with ten
// live presence files beside the database, as the page runs it every five seconds while it is on screen.

#include "DrevanApp/Settings/DataSettingsPage.h"
#include "DrevanCore/Presence/MCPPresence.h"
#include "DrevanCore/Presence/ProcessIdentity.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace drevan;

namespace {

// Ten presence files of this very process, each as fresh as the model's clock: all of them live.
void writePresenceFiles(const std::filesystem::path& folder, Instant now) {
    const auto started = processStartTime(::getpid());
    for (std::uint32_t n = 1; n <= 10; ++n) {
        MCPConnectionPresence presence;
        presence.instanceID = testing::numberedUUID(0xC0, n);
        presence.processID = ::getpid();
        presence.processStartedSeconds = started->seconds;
        presence.processStartedMicroseconds = started->microseconds;
        presence.protocolVersion = "2025-06-18";
        presence.clientName = "bench";
        presence.updatedAt = now;
        const std::string text = presence.encoded();
        const std::string path = (folder / MCPPresence::fileName(presence.instanceID)).string();
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0 || ::write(file, text.data(), text.size()) != ssize_t(text.size()))
            std::abort();
        ::close(file);
    }
}

void BM_MCPStatusRefresh(benchmark::State& state) {
    testing::AppTestEnvironment env;
    env.bundle.mcpPath = QStringLiteral("/opt/tarnwick/bin/DrevanMCP");
    env.time.current = systemNow();
    AppModel& model = env.makeModel();
    const std::filesystem::path folder =
        MCPPresence::directoryBeside(std::filesystem::path(env.databasePath()));
    std::filesystem::create_directories(folder);
    DataSettingsPage page(model);
    page.resize(852, 720);
    page.show();
    for (auto _ : state) {
        state.PauseTiming();
        writePresenceFiles(folder, env.time.now() + 5);
        state.ResumeTiming();
        env.advance(5); // the page's next pass comes due and runs
    }
    if (page.presentation().statusText != QStringLiteral("Connected"))
        state.SkipWithError("the ten connections were not seen");
}
BENCHMARK(BM_MCPStatusRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
