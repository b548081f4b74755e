/*
 * Runs the whole update path against a real store. An UpdateService drives the Linux update
 * engine, which fetches a signed feed and a tar.xz of build 6 from a loopback HTTPS server. The
 * engine installs that build into the fixture's layout, where build 5 is running. The engine's
 * termination and launch hooks are lambdas that record what they were asked instead of quitting or
 * starting a process, so tests read quitAllowed, gateHeldAtLaunch and launches afterwards. settle
 * runs the Qt event loop until the service is neither busy nor holding the gate.
 */
#include "DrevanApp/Platform/Linux/LinuxUpdateEngine.h"
#include "DrevanApp/Updates/LoopbackHttpsServer.h"
#include "DrevanApp/Updates/ScriptedUpdateEngine.h"
#include "DrevanApp/Updates/UpdateService.h"
#include "DrevanApp/Updates/UpdateTestKit.h"
#include "DrevanCore/Model/Time.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace drevan;
using namespace drevan::testing;
using Stage = UpdateService::Stage;

namespace {

// The update service driving the Linux engine against a loopback feed, over a real store.
class UpdateEndToEndTest : public ::testing::Test {
protected:
    static constexpr qint64 running = 5;

    void SetUp() override {
        // Automatic checks are switched off in the install's settings file, so each check here is
        // started by the test itself.
        QSettings(install.settings, QSettings::IniFormat)
            .setValue(QStringLiteral("tarnwick.updates.automaticChecks"), false);
        // The archive holds build running + 1 = 6, matching the feed's version "6" and the root/6
        // folder the tests expect after installing.
        const auto archive = makeTarXz(buildMembers(running + 1));
        server.serve("/6.tar.xz", {200, archive, {}, true});
        server.serve("/feed", {200,
                               makeFeed({{.version = QStringLiteral("6"),
                                          .displayVersion = QStringLiteral("1.6"),
                                          .downloadURL = server.url("/6.tar.xz").toString(),
                                          .length = static_cast<quint64>(archive.size()),
                                          .signature = key.sign(archive),
                                          .link = server.url("/info").toString(),
                                          .releaseNotes = server.url("/notes/6").toString()}}),
                               {},
                               true});
        // The bundle receives the public key as base64 text, while the engine config below takes
        // the raw key bytes.
        bundle = std::make_unique<StaticBundle>(server.url("/feed").toString(),
                                                QString::fromLatin1(key.publicKey.toBase64()));
        auto factory = [this](UpdateEngineDelegate& delegate, UpdateUserDriver& driver) {
            LinuxUpdateEngineConfig config;
            config.feedURL = server.url("/feed");
            config.publicKey = key.publicKey;
            config.layout = UpdateInstallLayout{install.root, running};
            config.cacheFolder = install.cache;
            config.settingsPath = install.settings;
            // The test authority is trusted in addition to the engine's other certificates.
            config.extraCaCertificates = {TestCertificates::shared().authority};
            config.processId = 4242;
            config.requestTermination = [this] {
                // The app's quit rule: a held gate lets the app quit only while installing.
                quitAllowed = !service->discardingPreparedUpdate() &&
                              (!service->holdsGate() || service->stage() == Stage::installing);
                return *quitAllowed;
            };
            config.launch = [this](const QString& program, const QStringList& arguments) {
                // The gate state is recorded at the moment of launch, before the launch is
                // counted.
                gateHeldAtLaunch = service->holdsGate();
                launches.emplace_back(program, arguments);
                // Returning true reports a successful launch without starting any process.
                return true;
            };
            return makeLinuxUpdateEngine(config, delegate, driver);
        };
        service = std::make_unique<UpdateService>(*bundle, factory, [] { return systemNow(); });
        service->configure(store, {});
        ASSERT_TRUE(service->enabled());
    }

    bool settle() {
        // settle waits at most 30000 ms; on timeout it returns false, which each test asserts
        // against.
        return QTest::qWaitFor([&] { return !Service::isBusy(service->stage()) && !service->holdsGate(); },
                               30000);
    }
    using Service = UpdateService;

    InstallFixture install{running};
    LoopbackHttpsServer server;
    SigningKey key = SigningKey::make();
    // The database lives in the install folder so the second test can open the same file over its
    // own sqlite connection.
    QString databasePath = install.folder.path() + QStringLiteral("/tarnwick.sqlite3");
    std::shared_ptr<SQLiteStore> store =
        std::make_shared<SQLiteStore>(databasePath.toStdString(), SQLiteAccessMode::readWrite);
    std::unique_ptr<StaticBundle> bundle;
    std::unique_ptr<UpdateService> service;
    std::optional<bool> quitAllowed;
    std::optional<bool> gateHeldAtLaunch;
    std::vector<std::pair<QString, QStringList>> launches;
};

} // namespace

TEST_F(UpdateEndToEndTest, UpdateAndRestartInstallsTheNewBuildAndQuitsThroughTheQuitRule) {
    service->check();
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->stage(), Stage::available);
    EXPECT_EQ(service->version(), QStringLiteral("1.6"));
    EXPECT_EQ(service->notesURL(), server.url("/notes/6"));

    service->install();
    ASSERT_TRUE(settle());
    EXPECT_EQ(quitAllowed, true) << "quitting is allowed while installing";
    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/6"));
    ASSERT_EQ(launches.size(), 1u);
    // The relaunch must run the program through the current link, not through the numbered build
    // folder.
    EXPECT_EQ(launches[0].second.last(), install.root + QStringLiteral("/current/bin/DrevanApp"));
    EXPECT_EQ(gateHeldAtLaunch, false) << "the gate is released before the new build can run";
    EXPECT_EQ(service->message(), std::nullopt);
}

TEST_F(UpdateEndToEndTest, ARunThatBeginsDuringTheDownloadKeepsTheCurrentBuild) {
    bool wrote = false;
    // changed fires on every service change; wrote makes the database write happen only once, on
    // the first change seen while downloading.
    QObject::connect(service.get(), &UpdateService::changed, service.get(), [&] {
        if (service->stage() == Stage::downloading && !wrote) {
            wrote = true;
            // A break that reconciliation started: it takes no gate.
            sqlite3* db = nullptr;
            sqlite3_open(databasePath.toUtf8().constData(), &db);
            // The busy timeout of 5000 ms makes this connection wait out locks held by the
            // service's own store instead of failing at once.
            sqlite3_busy_timeout(db, 5000);
            const auto now = systemNow();
            // The statement has no WHERE, so every timer_state row becomes a running short break.
            // For example, with now = 1000 it starts at 1000, has planned_end_at 1300 and lasts
            // 300 seconds, and its version goes up by one.
            const auto sql =
                "UPDATE timer_state SET state = 'running', run_id = 'b6f1e7d2-0000-4000-8000-000000000002', "
                "phase = 'short_break', started_at = " +
                std::to_string(now) + ", planned_end_at = " + std::to_string(now + 300) +
                ", planned_duration_seconds = 300, version = version + 1";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    });
    service->install();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(wrote);
    // A run that starts while the download is in progress ends the update as failed with the
    // after-your-session message. The gate is released and current still points at build 5.
    EXPECT_EQ(service->stage(), Stage::failed);
    EXPECT_EQ(service->message(), QStringLiteral("Update available after your session"));
    EXPECT_FALSE(service->holdsGate());
    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/5"));
    EXPECT_FALSE(QFileInfo::exists(install.root + QStringLiteral("/6")))
        << "the prepared build is thrown away";
    EXPECT_TRUE(QDir(install.cache).entryList(QDir::Files).isEmpty()) << "and so is the download";
    EXPECT_TRUE(launches.empty());
}

TEST_F(UpdateEndToEndTest, QuittingIsRefusedWhileTheGateIsHeldDuringTheDownload) {
    std::optional<bool> quitWhileDownloading;
    QObject::connect(service.get(), &UpdateService::changed, service.get(), [&] {
        if (service->stage() == Stage::downloading && !quitWhileDownloading) {
            // The same quit rule as the factory's, evaluated once while downloading, must refuse:
            // the gate is held and the stage is not installing.
            quitWhileDownloading = !service->discardingPreparedUpdate() &&
                                   (!service->holdsGate() || service->stage() == Stage::installing);
        }
    });
    service->install();
    ASSERT_TRUE(settle());
    EXPECT_EQ(quitWhileDownloading, false);
}
