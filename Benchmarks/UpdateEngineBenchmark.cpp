// The update engine keeps the main thread free while it verifies and unpacks a 50 MB update (the longest
// gap between ticks of a 5 ms probe timer must stay under 20 ms), and a 1 MiB feed parses in 20 ms or less.
#include "DrevanApp/Platform/Linux/LinuxUpdateEngine.h"
#include "DrevanApp/Platform/Linux/UpdateFeed.h"
#include "DrevanApp/Updates/LoopbackHttpsServer.h"
#include "DrevanApp/Updates/UpdateTestKit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace drevan;
using namespace drevan::testing;

namespace {

// Answers like the update service would: install whatever is found, quit when asked.
struct Installer final : UpdateEngineDelegate, UpdateUserDriver {
    // Set when the engine ends a cycle; the benchmark polls it while processing events.
    bool finished = false;
    std::optional<UpdateError> error;
    std::optional<std::size_t> bestValidUpdate(const std::vector<UpdateItem>& items) override {
        // Picks the first item whenever the feed lists any.
        return items.empty() ? std::nullopt : std::optional<std::size_t>(0);
    }
    void didFinishLoadingFeed() override {}
    void didFindValidUpdate(const UpdateItem&) override {}
    std::optional<UpdateError> mayProceedWithUpdate(const UpdateItem&) override { return std::nullopt; }
    // Records the cycle's outcome, whether an error or none, and marks the cycle as ended.
    void didFinishUpdateCycle(const std::optional<UpdateError>& e) override {
        error = e;
        finished = true;
    }
    void showPermissionRequest(std::function<void(bool, bool)> reply) override { reply(false, false); }
    void showUserInitiatedCheck(Action) override {}
    void showUpdateFound(const UpdateItem&, UpdateStateStage,
                         std::function<void(UpdateReply)> reply) override {
        // Every update found is installed without waiting for anyone.
        reply(UpdateReply::install);
    }
    // Callbacks that take an action run it at once, so the cycle never waits on a reply.
    void showUpdateNotFound(Action a) override { a(); }
    void showUpdaterError(const UpdateError&, Action a) override { a(); }
    void showDownloadInitiated(Action) override {}
    void showDownloadExpectedContentLength(std::uint64_t) override {}
    void showDownloadReceivedData(std::uint64_t) override {}
    void showExtractionStarted() override {}
    void showExtractionProgress(double) override {}
    void showReadyToInstallAndRelaunch(std::function<void(UpdateReply)> reply) override {
        reply(UpdateReply::install);
    }
    void showInstalling(bool, Action) override {}
    void showInstalledAndRelaunched(Action a) override { a(); }
    void dismissInstallation() override {}
};

// A loopback server made, run and destroyed on a thread of its own.
class ServerThread final {
public:
    // The thread starts and the context moves to it before the server is made, so the server is
    // built on, and lives on, that thread.
    ServerThread() {
        thread_.start();
        context_.moveToThread(&thread_);
        run([this] { server_ = std::make_unique<LoopbackHttpsServer>(); });
    }
    // The server is destroyed on its own thread before that thread is stopped and joined.
    ~ServerThread() {
        run([this] { server_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    // Runs `work` on the server's thread and waits for it.
    void run(const std::function<void()>& work) {
        // The caller blocks until work has run, so this must not be called from the server's own
        // thread, where it would deadlock.
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }
    LoopbackHttpsServer& server() { return *server_; }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<LoopbackHttpsServer> server_;
};

void BM_VerifyAndUnpack50MB(benchmark::State& state) {
    // Key, archive and signature are made once, outside the timed loop, and shared by all
    // iterations.
    const auto key = SigningKey::make();
    const auto archive = makeTarXz(buildMembers(6, 50 * 1024 * 1024));
    const auto signature = key.sign(archive);
    // The server encrypts and sends on a thread of its own, as a real one does elsewhere: on the main
    // thread its work would show up as the engine's gaps.
    ServerThread thread;
    LoopbackHttpsServer& server = thread.server();
    // Routes are registered on the server's thread, where the server lives.
    thread.run([&] {
        server.serve("/6.tar.xz", {200, archive, {}, true});
        // The feed lists one item whose length and signature match the archive served.
        server.serve("/feed", {200,
                               makeFeed({{.version = QStringLiteral("6"),
                                          .displayVersion = QStringLiteral("1.6"),
                                          .downloadURL = server.url("/6.tar.xz").toString(),
                                          .length = static_cast<quint64>(archive.size()),
                                          .signature = signature}}),
                               {},
                               true});
    });
    // The worst gap across all iterations, not just the last one.
    double worstGapMs = 0;
    for (auto _ : state) {
        // A fresh install, cache and settings file per iteration, so each cycle starts from the
        // same layout.
        InstallFixture install(5);
        QSettings(install.settings, QSettings::IniFormat)
            .setValue(QStringLiteral("tarnwick.updates.automaticChecks"), false);
        Installer installer;
        LinuxUpdateEngineConfig config;
        config.feedURL = server.url("/feed");
        config.publicKey = key.publicKey;
        config.layout = UpdateInstallLayout{install.root, 5};
        config.cacheFolder = install.cache;
        config.settingsPath = install.settings;
        // Trusting the test authority lets the engine's TLS connection to the loopback server
        // succeed.
        config.extraCaCertificates = {TestCertificates::shared().authority};
        config.requestTermination = [] { return true; };
        // Launch and termination only report success, so no process is started.
        config.launch = [](const QString&, const QStringList&) { return true; };
        auto engine = makeLinuxUpdateEngine(config, installer, installer);
        engine->start();
        // The probe runs through the whole cycle: download, verification, unpacking and the switch.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 worst = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        // Measures the time between consecutive ticks. Ticks at 5, 10 and 15 ms followed by one at
        // 37 ms record a 22 ms gap, over the 20 ms target.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const auto now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        probe.start(5);
        engine->checkForUpdates();
        // qWaitFor keeps processing events while it waits, up to 120 seconds, so the probe and the
        // engine's main-thread work both run.
        if (!QTest::qWaitFor([&] { return installer.finished; }, 120000)) {
            state.SkipWithError("the update cycle did not finish");
            break;
        }
        probe.stop();
        if (installer.error) {
            state.SkipWithError(installer.error->message.toStdString().c_str());
            break;
        }
        // Recorded only for cycles that finished without error.
        worstGapMs = std::max(worstGapMs, static_cast<double>(worst));
    }
    // Reported as a counter beside the time: the longest gap over all three cycles.
    state.counters["longest_main_thread_gap_ms"] = worstGapMs;
}
// Three iterations only, since each one downloads, verifies and unpacks the whole update again.
BENCHMARK(BM_VerifyAndUnpack50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseOneMebibyteFeed(benchmark::State& state) {
    std::vector<FeedEntry> entries;
    QByteArray feed;
    // Grows the feed until it is within 4,096 bytes of the maximum feed size. The feed is rebuilt
    // only every 64 entries, so the size tested can lag up to 63 entries behind.
    while (feed.size() < maximumUpdateFeedBytes - 4096) {
        const auto n = static_cast<qint64>(entries.size()) + 1;
        entries.push_back({.version = QString::number(n),
                           .displayVersion = QStringLiteral("1.%1").arg(n),
                           .downloadURL = QStringLiteral("https://updates.tarnwick.dev/%1.tar.xz").arg(n),
                           .length = 52428800,
                           .signature = QString(88, u'A'),
                           .releaseNotes = QStringLiteral("https://updates.tarnwick.dev/notes/%1").arg(n)});
        if (entries.size() % 64 == 0) {
            feed = makeFeed(entries);
        }
    }
    // The final rebuild takes in the entries added since the last rebuild.
    feed = makeFeed(entries);
    std::size_t items = 0;
    for (auto _ : state) {
        const auto parsed = parseUpdateFeed(feed, QStringLiteral("linux"), QStringLiteral("x86_64"));
        // A feed that fails to parse counts as zero items.
        items = parsed ? parsed->size() : 0;
        benchmark::DoNotOptimize(items);
    }
    // Reports the feed's actual size and item count beside the time.
    state.counters["feed_bytes"] = static_cast<double>(feed.size());
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ParseOneMebibyteFeed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A QCoreApplication is enough here: the benchmarks use an event loop but no widgets.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
