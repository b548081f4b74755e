/*
 * Runs the Linux update engine end to end against a loopback HTTPS server that serves a signed
 * feed and a tar.xz archive built for each test. Recorder stands in for both the engine's delegate
 * and its user driver. It answers each prompt with a preset reply and logs each callback as a word
 * in events, so a test can compare the whole sequence of steps. The fixture builds a configuration
 * that points at the fixture's install layout, where build 5 is running, and swaps in termination
 * and launch hooks so nothing really quits or starts. runCycle drives one check through the Qt
 * event loop until a new finished cycle is counted. Afterwards each test inspects the install
 * folder, the cache folder and the server's request log.
 */
#include "DrevanApp/Platform/Linux/LinuxUpdateEngine.h"
#include "DrevanApp/Platform/Linux/UpdateFeed.h"
#include "DrevanApp/Updates/LoopbackHttpsServer.h"
#include "DrevanApp/Updates/UpdateTestKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace drevan;
using namespace drevan::testing;

namespace {

// Plays the update service's part with fixed answers and writes down every call.
struct Recorder final : UpdateEngineDelegate, UpdateUserDriver {
    // One entry per callback, in call order; tests compare whole lists, so adding or renaming an
    // entry changes their expectations.
    QStringList events;
    // Reply given to showUpdateFound; tests switch it to skip or dismiss to stop a cycle at the
    // offer.
    UpdateReply foundReply = UpdateReply::install;
    UpdateReply readyReply = UpdateReply::install;
    // Returned from mayProceedWithUpdate; left empty it lets every update proceed.
    std::optional<UpdateError> refusal;
    // Returned by the configured requestTermination hook; false plays an app that does not quit
    // when asked.
    bool terminate = true;
    int terminationRequests = 0;
    // Counts didFinishUpdateCycle calls; runCycle and the waits in the tests poll it to learn that
    // a cycle ended.
    int cycles = 0;
    std::optional<UpdateError> lastError;
    // Stage passed to the latest offer, which tells an offer from a cached download apart from one
    // read from the feed.
    std::optional<UpdateStateStage> offeredStage;
    // The retry action from the latest showInstalling, kept so a test can call it after letting
    // the app quit.
    Action retry;
    // Program and arguments of each launch requested through the configuration hook; nothing is
    // actually started.
    std::vector<std::pair<QString, QStringList>> launches;

    // Picks the index with the highest parseBuildNumber of versionText; the strict comparison lets
    // ties keep the earlier item, so versions "4","6","6" give index 1, and an empty list gives no
    // choice.
    std::optional<std::size_t> bestValidUpdate(const std::vector<UpdateItem>& items) override {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!best ||
                parseBuildNumber(items[i].versionText) > parseBuildNumber(items[*best].versionText)) {
                best = i;
            }
        }
        return best;
    }
    void didFinishLoadingFeed() override { events << QStringLiteral("loaded"); }
    void didFindValidUpdate(const UpdateItem& item) override {
        events << QStringLiteral("valid ") + item.versionText;
    }
    std::optional<UpdateError> mayProceedWithUpdate(const UpdateItem&) override { return refusal; }
    void didFinishUpdateCycle(const std::optional<UpdateError>& error) override {
        events << QStringLiteral("finished");
        lastError = error;
        ++cycles;
    }
    // Answers synchronously with (true, false); the permission test then expects automatic checks
    // to be on.
    void showPermissionRequest(std::function<void(bool, bool)> reply) override {
        events << QStringLiteral("permission");
        reply(true, false);
    }
    // Only logged; the action it is given is never called.
    void showUserInitiatedCheck(Action) override { events << QStringLiteral("check"); }
    // Replies before returning, so the engine gets its answer inside the call.
    void showUpdateFound(const UpdateItem&, UpdateStateStage stage,
                         std::function<void(UpdateReply)> reply) override {
        events << QStringLiteral("found");
        offeredStage = stage;
        reply(foundReply);
    }
    void showUpdateNotFound(Action acknowledgement) override {
        events << QStringLiteral("not found");
        acknowledgement();
    }
    // Keeps the message for tests that match its full text or its opening words; it is not cleared
    // between cycles unless a test does so.
    void showUpdaterError(const UpdateError& error, Action acknowledgement) override {
        events << QStringLiteral("error");
        errorMessage = error.message;
        acknowledgement();
    }
    void showDownloadInitiated(Action) override { events << QStringLiteral("download"); }
    // Overwritten by each call, unlike received.
    void showDownloadExpectedContentLength(std::uint64_t length) override { expected = length; }
    // Summed across calls; the first test expects the total to equal the archive size.
    void showDownloadReceivedData(std::uint64_t length) override { received += length; }
    void showExtractionStarted() override { events << QStringLiteral("extracting"); }
    void showExtractionProgress(double progress) override { lastProgress = progress; }
    void showReadyToInstallAndRelaunch(std::function<void(UpdateReply)> reply) override {
        events << QStringLiteral("ready");
        reply(readyReply);
    }
    // Logs whether the app was terminated and keeps the retry action, which the retried-quit test
    // calls later.
    void showInstalling(bool terminated, Action retryTermination) override {
        events << (terminated ? QStringLiteral("installing") : QStringLiteral("installing, still running"));
        retry = std::move(retryTermination);
    }
    // Acknowledges at once and logs nothing, so a successful install ends with "installing" then
    // "finished".
    void showInstalledAndRelaunched(Action acknowledgement) override { acknowledgement(); }
    void dismissInstallation() override { events << QStringLiteral("dismissed"); }

    QString errorMessage;
    std::uint64_t expected = 0;
    std::uint64_t received = 0;
    // Stays -1 until extraction reports progress; the first test expects the last report to be
    // exactly 1.0.
    double lastProgress = -1;
};

class LinuxUpdateEngineTest : public ::testing::Test {
protected:
    // Build number of the installed, running build; the fixture and the layout share it and
    // published builds are relative to it, so running + 1 is build 6.
    static constexpr qint64 running = 5;

    // Runs before any engine starts, so start() does not begin a background cycle of its own.
    void SetUp() override {
        // Most tests check by hand; the automatic checks have their own test.
        QSettings settings(install.settings, QSettings::IniFormat);
        settings.setValue(QStringLiteral("tarnwick.updates.automaticChecks"), false);
    }

    LinuxUpdateEngineConfig config() {
        LinuxUpdateEngineConfig config;
        config.feedURL = server.url("/feed");
        config.publicKey = key.publicKey;
        config.layout = UpdateInstallLayout{install.root, running};
        config.cacheFolder = install.cache;
        config.settingsPath = install.settings;
        config.extraCaCertificates = {TestCertificates::shared().authority};
        // Fixed process id; the first test expects it among the relaunch arguments.
        config.processId = 4242;
        // Counts each termination request and answers with recorder.terminate.
        config.requestTermination = [this] {
            ++recorder.terminationRequests;
            return recorder.terminate;
        };
        // Records the launch and reports success without starting anything.
        config.launch = [this](const QString& program, const QStringList& arguments) {
            recorder.launches.emplace_back(program, arguments);
            return true;
        };
        return config;
    }

    // Uses recorder as both delegate and driver; the error message is streamed only when the
    // expectation fails, so a successful start never dereferences the empty error.
    std::unique_ptr<UpdateEngine> start(LinuxUpdateEngineConfig configuration) {
        auto engine = makeLinuxUpdateEngine(std::move(configuration), recorder, recorder);
        const auto error = engine->start();
        EXPECT_FALSE(error) << error->message.toStdString();
        return engine;
    }

    // Serves build `build` as the feed's one item; returns the archive served.
    QByteArray publish(qint64 build, const std::vector<ArchiveMember>& members, bool corrupt = false) {
        // Only the served copy is damaged: the length and signature in the feed are made from the
        // intact archive, so a 1000-byte archive gets byte 500 flipped and fails the signature
        // check.
        const auto archive = makeTarXz(members);
        auto served = archive;
        if (corrupt) {
            served[served.size() / 2] = static_cast<char>(served[served.size() / 2] ^ 0x01);
        }
        const auto path = "/" + QByteArray::number(build) + ".tar.xz";
        server.serve(path, {200, served, {}, true});
        // Routes are keyed by path, so publishing again replaces the earlier feed and archive.
        server.serve("/feed", {200,
                               makeFeed({{.version = QString::number(build),
                                          .displayVersion = QStringLiteral("1.%1").arg(build),
                                          .downloadURL = server.url(path).toString(),
                                          .length = static_cast<quint64>(archive.size()),
                                          .signature = key.sign(archive)}}),
                               {},
                               true});
        return archive;
    }

    // Starts a check and spins the event loop for up to 15 s until another cycle finishes; on
    // timeout the failure shows the events so far and how many requests reached the server.
    bool runCycle(UpdateEngine& engine) {
        const int before = recorder.cycles;
        engine.checkForUpdates();
        const bool done = QTest::qWaitFor([&] { return recorder.cycles > before; }, 15000);
        if (!done) {
            ADD_FAILURE() << recorder.events.join(u',').toStdString() << " requests "
                          << server.requests().size();
        }
        return done;
    }

    // Hidden files are listed too, so dot-named leftovers in the cache still fail the emptiness
    // checks.
    QStringList cacheFiles() const { return QDir(install.cache).entryList(QDir::Files | QDir::Hidden); }

    // The configuration lambdas capture this, so they read these members as they are when the
    // engine calls them.
    InstallFixture install{running};
    LoopbackHttpsServer server;
    SigningKey key = SigningKey::make();
    Recorder recorder;
};

} // namespace

TEST_F(LinuxUpdateEngineTest, InstallsASignedUpdateSwitchesCurrentAndRelaunches) {
    const auto archive = publish(running + 1, buildMembers(running + 1));
    auto configuration = config();
    auto engine = start(configuration);
    // Set after start; the test expects the header on the feed request and not on the archive
    // request.
    engine->setHttpHeaders({{QStringLiteral("X-Tarnwick-Test"), QStringLiteral("yes")}});

    ASSERT_TRUE(runCycle(*engine));
    EXPECT_EQ(recorder.events, (QStringList{"check", "loaded", "valid 6", "found", "download", "extracting",
                                            "ready", "installing", "finished"}));
    EXPECT_FALSE(recorder.lastError);
    EXPECT_EQ(recorder.expected, static_cast<std::uint64_t>(archive.size()));
    EXPECT_EQ(recorder.received, static_cast<std::uint64_t>(archive.size()));
    EXPECT_DOUBLE_EQ(recorder.lastProgress, 1.0);

    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/6"));
    EXPECT_TRUE(QFileInfo(install.root + QStringLiteral("/6/bin/DrevanApp")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(install.root + QStringLiteral("/5/bin/DrevanApp")))
        << "the previous build stays";
    // Neither the staging folder nor the replacement link for current may survive a finished
    // install.
    EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/.6.partial")));
    EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/current.new")));
    EXPECT_TRUE(cacheFiles().isEmpty());

    // Exactly one termination request, then one launch through /bin/sh; only the arguments from
    // index 3 on, the process id and the binary under current, are checked.
    EXPECT_EQ(recorder.terminationRequests, 1);
    ASSERT_EQ(recorder.launches.size(), 1u);
    const auto& [program, arguments] = recorder.launches[0];
    EXPECT_EQ(program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(arguments.mid(3),
              (QStringList{"4242", install.root + QStringLiteral("/current/bin/DrevanApp")}));

    // Two requests: the feed first, then the archive.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].headers.value("x-tarnwick-test"), "yes");
    EXPECT_FALSE(server.requests()[1].headers.contains("x-tarnwick-test")) << "headers are for the feed only";
}

TEST_F(LinuxUpdateEngineTest, RelaunchCommandWaitsForTheOldProcessThenRunsTheCurrentBuild) {
    // Run the real command against a process that has already gone: it must exec the program at once.
    const auto marker = install.folder.path() + QStringLiteral("/ran");
    QFile program(install.root + QStringLiteral("/5/bin/DrevanApp"));
    program.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Replaces build 5's program with a script that leaves a marker beside the path it was run by.
    program.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    program.close();
    // 999999999 stands for a process that is already gone, so the command need not wait; the
    // marker must appear under current/bin, which the fixture points at build 5, proving the
    // program runs by its current path.
    auto [shell, arguments] = relaunchCommand(UpdateInstallLayout{install.root, running}, 999999999);
    QProcess process;
    process.start(shell, arguments);
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(install.root + QStringLiteral("/current/bin/DrevanApp.ran")));
}

TEST_F(LinuxUpdateEngineTest, AFlippedByteIsRefusedBeforeAnythingIsUnpacked) {
    publish(running + 1, buildMembers(running + 1), true);
    auto engine = start(config());
    ASSERT_TRUE(runCycle(*engine));
    // No "extracting" step: the signature check fails on the downloaded bytes before unpacking
    // begins.
    EXPECT_EQ(recorder.events,
              (QStringList{"check", "loaded", "valid 6", "found", "download", "error", "finished"}));
    ASSERT_TRUE(recorder.lastError);
    EXPECT_TRUE(recorder.errorMessage.startsWith(QStringLiteral("The update is not signed by tarnwick")));
    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/5"));
    EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/6")));
    EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/.6.partial")));
    EXPECT_TRUE(cacheFiles().isEmpty());
    EXPECT_TRUE(recorder.launches.empty());
}

TEST_F(LinuxUpdateEngineTest, HostileArchiveMembersAreRefusedAndNothingIsWrittenOutside) {
    const std::vector<QByteArray> names{"../x", "/tmp/tarnwick-engine-absolute"};
    for (const auto& name : names) {
        auto members = buildMembers(running + 1);
        // The hostile entry is put first, ahead of the build's own members.
        members.insert(members.begin(), {name, ArchiveMember::Kind::file, "escaped", 0644});
        // Each round publishes again, replacing the routes of the round before.
        publish(running + 1, members);
        auto engine = start(config());
        ASSERT_TRUE(runCycle(*engine)) << name.data();
        EXPECT_TRUE(recorder.errorMessage.startsWith(QStringLiteral("The update could not be unpacked")))
            << name.data();
        EXPECT_FALSE(QFileInfo::exists(install.folder.path() + QStringLiteral("/opt/x")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/tarnwick-engine-absolute")));
        EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/6")));
        EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/.6.partial")));
        EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/5"));
    }
}

TEST_F(LinuxUpdateEngineTest, DownloadsOfAnotherSizeThanAnnouncedFail) {
    struct Case {
        const char* name;
        qsizetype servedDelta;
        bool announceLength;
        const char* message;
    };
    // Each case changes the served body after publish, so the feed still announces the original
    // length; without Content-Length the engine can only find the mismatch while reading, for
    // instance 4096 bytes past the end or an end 10 bytes short.
    const std::vector<Case> cases{
        {"longer, unannounced", 4096, false, "The update download is larger than announced."},
        {"shorter, unannounced", -10, false, "The update download ended early."},
        {"longer, announced", 1, true, "The update download does not have the announced size."},
    };
    for (const auto& c : cases) {
        const auto archive = publish(running + 1, buildMembers(running + 1));
        auto served = archive;
        if (c.servedDelta > 0) {
            served += QByteArray(c.servedDelta, 'x');
        } else {
            served.chop(-c.servedDelta);
        }
        // Replaces the archive route that publish just set with the altered body.
        server.serve("/6.tar.xz", {200, served, {}, c.announceLength});
        // Cleared so an earlier case's message cannot satisfy this one.
        recorder.errorMessage.clear();
        auto engine = start(config());
        ASSERT_TRUE(runCycle(*engine)) << c.name;
        EXPECT_EQ(recorder.errorMessage, QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(cacheFiles().isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/6"))) << c.name;
    }
}

TEST_F(LinuxUpdateEngineTest, FeedsOverPlainHttpAreRefused) {
    auto configuration = config();
    // Refused by start itself, before any cycle or request; nothing needs to listen on port 9.
    configuration.feedURL = QUrl(QStringLiteral("http://127.0.0.1:9/feed"));
    auto engine = makeLinuxUpdateEngine(configuration, recorder, recorder);
    const auto error = engine->start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QStringLiteral("The update feed address must use https."));

    // Nor may the https feed send the engine to a plain address.
    server.redirect("/feed", QUrl(QStringLiteral("http://127.0.0.1:9/feed")));
    auto redirected = start(config());
    ASSERT_TRUE(runCycle(*redirected));
    EXPECT_EQ(recorder.errorMessage,
              QStringLiteral("The update server redirected to an address without https."));
}

// The first part takes one hop to a feed holding the running build, so the feed loads and no
// update is found.
TEST_F(LinuxUpdateEngineTest, HttpsRedirectsAreFollowedUpToFive) {
    publish(running, buildMembers(running));
    server.redirect("/hop", server.url("/feed"));
    auto configuration = config();
    configuration.feedURL = server.url("/hop");
    auto engine = start(configuration);
    ASSERT_TRUE(runCycle(*engine));
    EXPECT_TRUE(recorder.events.contains(QStringLiteral("loaded")));

    // /loop0 through /loop5 each redirect to the next, six hops in a row; the cycle must end in an
    // error without loading a feed.
    for (int i = 0; i < 6; ++i) {
        server.redirect("/loop" + QByteArray::number(i), server.url("/loop" + QByteArray::number(i + 1)));
    }
    configuration.feedURL = server.url("/loop0");
    recorder.events.clear();
    auto looping = start(configuration);
    ASSERT_TRUE(runCycle(*looping));
    EXPECT_EQ(recorder.events, (QStringList{"check", "error", "finished"}));
}

TEST_F(LinuxUpdateEngineTest, AFeedOverOneMebibyteIsRefused) {
    auto feed = makeFeed({});
    // The 9 puts the padding right after "<channel>"; maximumUpdateFeedBytes of text plus the tags
    // makes the feed larger than that limit.
    feed.insert(feed.indexOf("<channel>") + 9,
                "<description>" + QByteArray(maximumUpdateFeedBytes, 'a') + "</description>");
    // No Content-Length, so the limit has to hold while the body is read, not only from a header.
    server.serve("/feed", {200, feed, {}, false});
    auto engine = start(config());
    ASSERT_TRUE(runCycle(*engine));
    EXPECT_EQ(recorder.errorMessage, QStringLiteral("The update feed is too large."));
}

TEST_F(LinuxUpdateEngineTest, TheSameOrAnOlderBuildIsNoUpdate) {
    // Both the running build and an older one must end with no update found.
    for (const qint64 build : {running, running - 1}) {
        publish(build, buildMembers(build));
        recorder.events.clear();
        auto engine = start(config());
        ASSERT_TRUE(runCycle(*engine));
        EXPECT_EQ(recorder.events, (QStringList{"check", "loaded", "not found", "finished"})) << build;
        ASSERT_TRUE(recorder.lastError);
        EXPECT_EQ(recorder.lastError->code, UpdateError::noUpdateFound);
        // The last request is the feed, so no archive was fetched.
        EXPECT_EQ(server.requests().last().path, "/feed") << "nothing downloaded";
    }
}

TEST_F(LinuxUpdateEngineTest, SkippingAPreparedUpdateDeletesItAndKeepsTheCurrentBuild) {
    publish(running + 1, buildMembers(running + 1));
    recorder.readyReply = UpdateReply::skip;
    auto engine = start(config());
    ASSERT_TRUE(runCycle(*engine));
    // mid(6) skips check, loaded, valid 6, found, download and extracting.
    EXPECT_EQ(recorder.events.mid(6), (QStringList{"ready", "dismissed", "finished"}));
    EXPECT_FALSE(recorder.lastError);
    EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/6")));
    EXPECT_TRUE(cacheFiles().isEmpty());
    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/5"));
    // A skipped update never asks the app to quit.
    EXPECT_EQ(recorder.terminationRequests, 0);
}

TEST_F(LinuxUpdateEngineTest, ADownloadLeftFromAnEarlierCycleIsOfferedAsDownloadedAndSkippingDeletesIt) {
    // An earlier cycle verified and kept the download, then the app went away before it was prepared.
    publish(running + 1, buildMembers(running + 1));
    recorder.readyReply = UpdateReply::skip;
    {
        recorder.foundReply = UpdateReply::install;
        auto configuration = config();
        // Returns false should this first engine reach the install step.
        configuration.requestTermination = [] { return false; };
        auto engine = start(configuration);
        engine->checkForUpdates();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return recorder.events.contains(QStringLiteral("extracting")); }, 30000));
        // The engine goes before the preparation is answered, as a crash would.
    }
    // Drops the unpacked build so only the cached archive is left behind.
    QDir(install.root + QStringLiteral("/6")).removeRecursively();
    ASSERT_TRUE(QFileInfo::exists(install.cache + QStringLiteral("/6.tar.xz")));
    const auto requestsBefore = server.requests().size();

    recorder.events.clear();
    recorder.foundReply = UpdateReply::skip;
    auto engine = start(config());
    ASSERT_TRUE(runCycle(*engine));
    // The cached archive is offered straight away with no feed read; skipping it empties the
    // cache.
    EXPECT_EQ(recorder.events, (QStringList{"check", "found", "finished"}));
    EXPECT_EQ(recorder.offeredStage, UpdateStateStage::downloaded);
    EXPECT_FALSE(recorder.lastError);
    EXPECT_EQ(server.requests().size(), requestsBefore) << "the stale offer comes before any feed request";
    EXPECT_TRUE(cacheFiles().isEmpty());

    // The next check reads the feed afresh.
    recorder.events.clear();
    recorder.foundReply = UpdateReply::dismiss;
    // With the cache gone, the next cycle fetches the feed again and offers the update as not yet
    // downloaded.
    ASSERT_TRUE(runCycle(*engine));
    EXPECT_EQ(recorder.events, (QStringList{"check", "loaded", "valid 6", "found", "finished"}));
    EXPECT_EQ(recorder.offeredStage, UpdateStateStage::notDownloaded);
}

TEST_F(LinuxUpdateEngineTest, WhenTheAppStaysTheInstallWaitsForARetriedQuit) {
    publish(running + 1, buildMembers(running + 1));
    recorder.terminate = false;
    auto engine = start(config());
    engine->checkForUpdates();
    // Waits until showInstalling has stored a retry action, which happens only after the first
    // termination request failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(recorder.retry); }, 30000));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("installing, still running"));
    EXPECT_TRUE(engine->sessionInProgress());
    // current already points at build 6 even though the app has not quit, and nothing is
    // relaunched yet.
    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/6"));
    EXPECT_TRUE(recorder.launches.empty());

    recorder.terminate = true;
    // The second request succeeds, so the relaunch happens once and the cycle finishes.
    recorder.retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.cycles == 1; }, 5000));
    EXPECT_EQ(recorder.terminationRequests, 2);
    EXPECT_EQ(recorder.launches.size(), 1u);
    EXPECT_FALSE(engine->sessionInProgress());
}

TEST_F(LinuxUpdateEngineTest, AsksPermissionOnceThenChecksAtLaunchWhenTheLastCheckIsOld) {
    // Clears the value SetUp wrote and anything recorded before, so the engine asks for permission
    // first.
    QSettings(install.settings, QSettings::IniFormat).clear();
    publish(running, buildMembers(running));
    {
        auto engine = start(config());
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.cycles == 1; }, 30000));
        // The check it starts after permission shows no check or not-found step.
        EXPECT_EQ(recorder.events, (QStringList{"permission", "loaded", "finished"}))
            << "a background check is quiet";
        EXPECT_TRUE(engine->automaticallyChecksForUpdates());
        ASSERT_TRUE(recorder.lastError);
        EXPECT_EQ(recorder.lastError->code, UpdateError::noUpdateFound);
    }
    // A launch within a day of that check asks nothing and checks nothing.
    recorder.events.clear();
    {
        auto engine = start(config());
        // Twenty event-loop passes give queued work a chance to run; none is expected.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(recorder.events.isEmpty());
        EXPECT_FALSE(engine->sessionInProgress());
    }
    // A day later it checks at launch.
    auto configuration = config();
    // The clock is a day and a minute past the check recorded in the first block, so the launch
    // check falls due.
    configuration.now = [] { return QDateTime::currentDateTimeUtc().addSecs(24 * 3600 + 60); };
    auto engine = start(configuration);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.cycles == 2; }, 30000));
    EXPECT_EQ(recorder.events, (QStringList{"loaded", "finished"}));
}
