/*
 * Checks how the Linux update setup turns compiled build settings and a detected install layout
 * into what the program reports and what the update engine receives. The table tests call
 * bundleConfiguration, engineConfiguration and updateCacheFolder on plain values. The last test
 * wires appUpdateEngineFactory to a loopback HTTPS feed, an install fixture and a real
 * UpdateService, then drives check and install to the end. The quit and launch callbacks in
 * AppUpdateWiring record what the engine asks of the app, so the test can assert on those requests
 * afterwards.
 */
#include "DrevanApp/Platform/Linux/UpdateSetup.h"
#include "DrevanApp/Shell/QuitRule.h"
#include "DrevanApp/Updates/LoopbackHttpsServer.h"
#include "DrevanApp/Updates/UpdateService.h"
#include "DrevanApp/Updates/UpdateTestKit.h"
#include "DrevanCore/Model/Time.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace drevan;
using namespace drevan::testing;
using Stage = UpdateService::Stage;

namespace {

const QString feed = QStringLiteral("https://updates.tarnwick.dev/feed.xml");
// Strict base64 that engineConfiguration decodes to the 32 bytes EngineConfigurationTest expects;
// the reported configuration hands it back unchanged.
const QString key = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");

// One table row: the build's feed and key, whether an install layout was detected, and whether
// both should come back reported.
struct BundleCase {
    const char* name;
    QString feedURL;
    QString publicKey;
    bool installed;
    bool reportsUpdates;
};

class BundleConfigurationTest : public ::testing::TestWithParam<BundleCase> {};

// A program reports the feed and key only when the build names both and it runs from the install layout.
TEST_P(BundleConfigurationTest, ReportsTheFeedAndKeyOnlyForAnInstalledBuildThatNamesBoth) {
    const auto& row = GetParam();
    // The build number matches the layout's build 7.
    const BuildUpdateSettings settings{.feedURL = row.feedURL, .publicKey = row.publicKey, .buildNumber = 7};
    // A missing layout stands for a program run from the build tree.
    const auto layout =
        row.installed ? std::optional(UpdateInstallLayout{QStringLiteral("/opt/t"), 7}) : std::nullopt;
    const auto configuration = bundleConfiguration(settings, layout);
    // Feed and key are reported as a pair: either both equal the inputs or both are empty.
    EXPECT_EQ(configuration.feedAddress, row.reportsUpdates ? std::optional(feed) : std::nullopt);
    EXPECT_EQ(configuration.publicKey, row.reportsUpdates ? std::optional(key) : std::nullopt);
}

// Only the first row has feed, key and layout together; each other row lacks at least one of them.
// The name lambda turns each row's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Table, BundleConfigurationTest,
                         ::testing::Values(BundleCase{"installed", feed, key, true, true},
                                           BundleCase{"buildTree", feed, key, false, false},
                                           BundleCase{"noFeed", QString(), key, true, false},
                                           BundleCase{"noKey", feed, QString(), true, false},
                                           BundleCase{"nothing", QString(), QString(), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeedbackAddressTest, OnlyAnHttpsAddressWithAHostIsReported) {
    // Each pair is an input address and what should be reported. Only an https address with a host
    // passes; empty, plain http, a bare scheme and a file URL all give nothing.
    const std::vector<std::pair<QString, std::optional<QString>>> table{
        {QStringLiteral("https://feedback.tarnwick.dev/new"),
         QStringLiteral("https://feedback.tarnwick.dev/new")},
        {QString(), std::nullopt},
        {QStringLiteral("http://feedback.tarnwick.dev/"), std::nullopt},
        {QStringLiteral("https://"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
    };
    for (const auto& [address, reported] : table) {
        // The feedback page does not depend on updates being possible.
        const auto configuration =
            bundleConfiguration(BuildUpdateSettings{.feedbackURL = address}, std::nullopt);
        // Streaming the address names the failing row.
        EXPECT_EQ(configuration.feedbackAddress, reported) << address.toStdString();
    }
}

TEST(EngineConfigurationTest, DecodesTheKeyAndReadsTheExtraAuthority) {
    // The extra authority is given as PEM text.
    const BuildUpdateSettings settings{.feedURL = feed,
                                       .publicKey = key,
                                       .buildNumber = 7,
                                       .extraCertificateAuthority = TestCertificates::shared().authorityPem};
    const UpdateInstallLayout layout{QStringLiteral("/opt/t"), 7};
    // The cache folder and settings path are passed through unchanged.
    const auto config = engineConfiguration(settings, layout, QStringLiteral("/c/updates"),
                                            QStringLiteral("/k/tarnwick.conf"));
    EXPECT_EQ(config.feedURL, QUrl(feed));
    // The key is compared against Qt's own base64 decoding and must be 32 bytes long.
    EXPECT_EQ(config.publicKey, QByteArray::fromBase64(key.toLatin1()));
    EXPECT_EQ(config.publicKey.size(), 32);
    EXPECT_EQ(config.layout.root, layout.root);
    EXPECT_EQ(config.layout.build, 7);
    EXPECT_EQ(config.cacheFolder, QStringLiteral("/c/updates"));
    EXPECT_EQ(config.settingsPath, QStringLiteral("/k/tarnwick.conf"));
    // The PEM holds exactly one certificate, and it must parse to the shared test authority.
    ASSERT_EQ(config.extraCaCertificates.size(), 1);
    EXPECT_EQ(config.extraCaCertificates.front(), TestCertificates::shared().authority);

    // A key that is not strict base64 is dropped, so the engine refuses to start instead of guessing.
    auto damaged = settings;
    // '*' is outside the base64 alphabet.
    damaged.publicKey = QStringLiteral("AAEC*wQF");
    EXPECT_TRUE(engineConfiguration(damaged, layout, {}, {}).publicKey.isEmpty());
}

TEST(UpdateCacheFolderTest, FollowsAnAbsoluteXdgCacheHomeOnly) {
    // The variable is saved and put back, so the value set here does not reach other tests.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/var/cache-of-user");
    EXPECT_EQ(updateCacheFolder(), QStringLiteral("/var/cache-of-user/tarnwick/updates"));
    // A relative value is ignored and the cache falls back to ~/.cache under the home folder.
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(updateCacheFolder(), QDir::homePath() + QStringLiteral("/.cache/tarnwick/updates"));
    qputenv("XDG_CACHE_HOME", saved);
}

TEST(AppUpdateEngineFactoryTest, ABuildTreeProgramGetsNoEngine) {
    const BuildUpdateSettings settings{.feedURL = feed, .publicKey = key, .buildNumber = 7};
    // Without a layout the factory comes back empty, so no engine can be made.
    EXPECT_FALSE(appUpdateEngineFactory(settings, std::nullopt, {}));
}

// The app's own engine, built from its compiled settings, against a loopback feed: it installs the
// offered build, quits through the quit rule while installing and starts the new build once the gate is
// released.
TEST(AppUpdateEngineFactoryTest, TheAppsEngineInstallsAndQuitsThroughTheQuitRule) {
    // Build 5 runs and build 6 is offered.
    constexpr qint64 running = 5;
    InstallFixture install{running};
    // Writes automaticChecks=false into the fixture's settings file before the engine reads it, so
    // only the explicit check below reaches the feed.
    QSettings(install.settings, QSettings::IniFormat)
        .setValue(QStringLiteral("tarnwick.updates.automaticChecks"), false);
    LoopbackHttpsServer server;
    const SigningKey signing = SigningKey::make();
    // The archive holds build 6's members, so the installed tree reports build 6.
    const auto archive = makeTarXz(buildMembers(running + 1));
    server.serve("/6.tar.xz", {200, archive, {}, true});
    // The single feed item gives the exact archive length and a signature made with the key whose
    // public half goes into the settings below.
    server.serve("/feed", {200,
                           makeFeed({{.version = QStringLiteral("6"),
                                      .displayVersion = QStringLiteral("1.6"),
                                      .downloadURL = server.url("/6.tar.xz").toString(),
                                      .length = static_cast<quint64>(archive.size()),
                                      .signature = signing.sign(archive),
                                      .link = server.url("/info").toString()}}),
                           {},
                           true});

    // The settings point at the loopback feed, and the extra authority is the one the loopback
    // server's certificate is checked against.
    const BuildUpdateSettings settings{.feedURL = server.url("/feed").toString(),
                                       .publicKey = QString::fromLatin1(signing.publicKey.toBase64()),
                                       .buildNumber = running,
                                       .extraCertificateAuthority = TestCertificates::shared().authorityPem};
    // The canonical path resolves the fixture's current link to build 5's real program, which is
    // what layout detection is given.
    const auto layout = UpdateInstallLayout::detect(
        QFileInfo(install.root + QStringLiteral("/5/bin/DrevanApp")).canonicalFilePath(), running);
    ASSERT_TRUE(layout);
    const ExecutableBundle bundle(install.root + QStringLiteral("/current/bin"),
                                  bundleConfiguration(settings, layout));

    // The service is declared before the factory so the callbacks can capture it by reference. It
    // is only assigned later, so the callbacks must not run before the service is built.
    std::unique_ptr<UpdateService> service;
    std::vector<bool> quitAnswers;
    std::vector<std::pair<QString, QStringList>> launches;
    std::optional<bool> gateHeldAtLaunch;
    auto factory = appUpdateEngineFactory(
        settings, layout,
        AppUpdateWiring{.cacheFolder = install.cache,
                        .settingsPath = install.settings,
                        .processId = 4242,
                        .quit =
                            [&] {
                                // The engine's quit request goes through the app's quit rule as a
                                // user request against this service; each answer is recorded and
                                // returned to the engine.
                                quitAnswers.push_back(mayQuit(QuitRequest::user, *service));
                                return quitAnswers.back();
                            },
                        .launch =
                            [&](const QString& program, const QStringList& arguments) {
                                // Records whether the service still held its gate when the new
                                // build was launched.
                                gateHeldAtLaunch = service->holdsGate();
                                launches.emplace_back(program, arguments);
                                // Reports a successful launch without starting any process.
                                return true;
                            }});
    const auto store = std::make_shared<SQLiteStore>(
        (install.folder.path() + QStringLiteral("/tarnwick.sqlite3")).toStdString(),
        SQLiteAccessMode::readWrite);
    service = std::make_unique<UpdateService>(bundle, factory, [] { return systemNow(); });
    service->configure(store, {});
    ASSERT_TRUE(service->enabled());
    // Waits up to 30 seconds until the stage is no longer busy and the gate is released.
    const auto settle = [&] {
        return QTest::qWaitFor(
            [&] { return !UpdateService::isBusy(service->stage()) && !service->holdsGate(); }, 30000);
    };

    service->check();
    ASSERT_TRUE(settle());
    // On failure, the service's message explains why no update is available.
    ASSERT_EQ(service->stage(), Stage::available) << service->message().value_or(QString()).toStdString();
    service->install();
    ASSERT_TRUE(settle());

    // The quit rule is asked exactly once and allows the quit while the update installs.
    EXPECT_EQ(quitAnswers, std::vector<bool>{true}) << "the quit rule lets an installing update quit";
    // After install, the current link points at the new build's folder.
    EXPECT_EQ(install.currentTarget(), install.root + QStringLiteral("/6"));
    ASSERT_EQ(launches.size(), 1u);
    // The one launch matches relaunchCommand for this layout and process id 4242.
    EXPECT_EQ(launches[0], relaunchCommand(*layout, 4242));
    EXPECT_EQ(gateHeldAtLaunch, false);
}

} // namespace
