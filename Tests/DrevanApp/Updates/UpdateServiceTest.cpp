/*
 * Tests UpdateService against a scripted engine. A fixture builds the service over a SQLite store
 * in a temporary folder with a fixed clock, and each test plays the engine's user-driver and
 * delegate calls in the order an update cycle makes them, then reads back stage, message,
 * progress, links and the gate. The choice of the best item and the acceptance of links are pure
 * static rules, so they are checked without a service. Several tests rebuild the service in a loop
 * so each case starts from idle. The gate that install() holds until the cycle ends is checked
 * against TimerService and against a direct SQL write to the timer row.
 */
#include "DrevanApp/Updates/UpdateService.h"
#include "DrevanApp/Updates/ScriptedUpdateEngine.h"
#include "DrevanApp/Updates/UpdateTestKit.h"
#include "DrevanCore/Timer/TimerService.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace drevan;
using namespace drevan::testing;
using Stage = UpdateService::Stage;

namespace {

// This is also the feed whose host the link rule compares against.
const QString feedAddress = QStringLiteral("https://updates.tarnwick.dev/appcast.xml");
// A fixed instant, so the service's clock and the timer rows written in these tests agree on
// times.
constexpr Instant testNow = 1788343200.0; // 2026-09-02T10:00:00Z

// Items carry a schema range of 5..5. The schema test shows this range is accepted, so these items
// pass the schema rule unless a test clears it.
UpdateItem item(const QString& version, const QString& display = QStringLiteral("2.0")) {
    UpdateItem made;
    made.versionText = version;
    made.displayVersion = display;
    made.releaseNotesURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/notes/") + version);
    made.informationURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/info"));
    made.downloadURL =
        QUrl(QStringLiteral("https://updates.tarnwick.dev/") + version + QStringLiteral(".tar.xz"));
    made.customProperties = {{QStringLiteral("tarnwick:minimumSchema"), QStringLiteral("5")},
                             {QStringLiteral("tarnwick:maximumSchema"), QStringLiteral("5")}};
    return made;
}

// Writes a running break into the timer row the way reconciliation does: without the update gate.
void startBreakBehindTheGate(const std::string& path) {
    // Opens a second connection to the store's file. The 5000 ms busy timeout makes the write wait
    // for the other connection's lock instead of failing at once with SQLITE_BUSY.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    // The break started 10 s before testNow and ends 290 s after it, which matches the 300 s
    // planned duration.
    const auto sql =
        "UPDATE timer_state SET state = 'running', run_id = 'b6f1e7d2-0000-4000-8000-000000000001', "
        "phase = 'short_break', started_at = " +
        std::to_string(testNow - 10) + ", planned_end_at = " + std::to_string(testNow + 290) +
        ", planned_duration_seconds = 300, version = version + 1";
    char* error = nullptr;
    // error is set only when the statement fails, so it is printed only then.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Members are built in declaration order: folder, then path, then store, so the store opens a file
// inside the temporary folder. The service is built before SetUp, and configure() there starts the
// engine.
class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The header given here is passed on to the engine. The configure test reads it back from
        // the script.
        service->configure(store, {{QStringLiteral("X-Tarnwick"), QStringLiteral("1")}});
    }

    UpdateUserDriver& driver() { return *script->driver; }
    UpdateEngineDelegate& delegate() { return *script->delegate; }

    // Runs the deferred re-check, if one is queued.
    void nextTurn() { QCoreApplication::processEvents(); }

    // A user-initiated cycle up to a fresh offer of `offered`; returns the reply given.
    std::optional<UpdateReply> offerFresh(const UpdateItem& offered) {
        // The feed is reported loaded before the offer, which makes the offer fresh. The reply is
        // captured only if the service answers within the call; otherwise nullopt is returned. The
        // cancellation callback counts into cancellations.
        driver().showUserInitiatedCheck([this] { ++cancellations; });
        delegate().didFinishLoadingFeed();
        delegate().didFindValidUpdate(offered);
        std::optional<UpdateReply> answer;
        driver().showUpdateFound(offered, UpdateStateStage::notDownloaded,
                                 [&](UpdateReply r) { answer = r; });
        return answer;
    }

    // install(), then the cycle up to the ready-to-install question; returns its reply.
    std::optional<UpdateReply> installUpToReady() {
        // Carries a requested install through a 100-of-100 byte download and half of the
        // extraction, then returns the answer to the ready-to-install question.
        service->install();
        EXPECT_TRUE(service->holdsGate());
        EXPECT_EQ(offerFresh(item(QStringLiteral("6"))), UpdateReply::install);
        driver().showDownloadInitiated([this] { ++cancellations; });
        driver().showDownloadExpectedContentLength(100);
        driver().showDownloadReceivedData(100);
        driver().showExtractionStarted();
        driver().showExtractionProgress(0.5);
        std::optional<UpdateReply> answer;
        driver().showReadyToInstallAndRelaunch([&](UpdateReply r) { answer = r; });
        return answer;
    }

    TemporaryFolder folder;
    std::string path = folder.file("tarnwick.sqlite3");
    std::shared_ptr<SQLiteStore> store = std::make_shared<SQLiteStore>(path, SQLiteAccessMode::readWrite);
    // Both the feed and the key are present, so the fixture's service is enabled.
    StaticBundle bundle{feedAddress, QStringLiteral("c2lnbmluZyBrZXk=")};
    std::shared_ptr<ScriptedUpdateEngine::Script> script = std::make_shared<ScriptedUpdateEngine::Script>();
    // The clock always returns testNow.
    std::unique_ptr<UpdateService> service = std::make_unique<UpdateService>(
        bundle, ScriptedUpdateEngine::factory(script), [] { return testNow; });
    // Counts calls to the cancellation callbacks that tests hand to the engine with a check or a
    // download.
    int cancellations = 0;
};

} // namespace

// Each bundle lacks at least one entry. In every case no engine is made, check() and install() do
// nothing, and the service stays idle without a gate.
TEST(UpdateServiceConfigurationTest, WithoutBothBundleEntriesUpdatesStayOff) {
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> bundles{
        {std::nullopt, QStringLiteral("key")}, {feedAddress, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [feed, key] : bundles) {
        TemporaryFolder folder;
        auto store =
            std::make_shared<SQLiteStore>(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
        StaticBundle bundle(feed, key);
        auto script = std::make_shared<ScriptedUpdateEngine::Script>();
        // Built without a clock argument, so the service uses its default clock.
        UpdateService service(bundle, ScriptedUpdateEngine::factory(script));
        service.configure(store, {});
        service.check();
        service.install();
        EXPECT_FALSE(service.enabled());
        EXPECT_FALSE(script->alive) << "no updater is made";
        EXPECT_EQ(service.stage(), Stage::idle);
        EXPECT_FALSE(service.holdsGate());
    }
}

TEST_F(UpdateServiceTest, ConfigureStartsTheUpdaterOnceAndLaterOnlyTakesTheNewStore) {
    EXPECT_TRUE(service->enabled());
    EXPECT_TRUE(service->automaticChecks());
    EXPECT_EQ(script->headers.value(QStringLiteral("X-Tarnwick")), QStringLiteral("1"));
    auto reopened = std::make_shared<SQLiteStore>(path, SQLiteAccessMode::readWrite);
    // alive is reset by hand, so staying false after the second configure shows the engine was not
    // made again.
    script->alive = false;
    service->configure(reopened, {});
    EXPECT_FALSE(script->alive) << "not made again";
    EXPECT_EQ(service->store(), reopened);
}

// A failed start drops the engine and moves to the failed stage with the engine's message. After
// that, a check never reaches the engine.
TEST(UpdateServiceConfigurationTest, AFailedStartShowsItsErrorAndLeavesUpdatesOff) {
    TemporaryFolder folder;
    auto store = std::make_shared<SQLiteStore>(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
    StaticBundle bundle(feedAddress, QStringLiteral("key"));
    auto script = std::make_shared<ScriptedUpdateEngine::Script>();
    script->startError =
        UpdateError{UpdateError::failed, QStringLiteral("The update feed address must use https.")};
    UpdateService service(bundle, ScriptedUpdateEngine::factory(script));
    service.configure(store, {});
    EXPECT_FALSE(service.enabled());
    EXPECT_FALSE(script->alive) << "the updater is dropped";
    EXPECT_EQ(service.stage(), Stage::failed);
    EXPECT_EQ(service.message(), QStringLiteral("The update feed address must use https."));
    service.check();
    EXPECT_EQ(script->checks, 0);
}

TEST_F(UpdateServiceTest, CheckRunsOnlyFromAStageThatIsNotBusyAndWithoutAGate) {
    struct Case {
        Stage stage;
        bool runs;
    };
    // Each stage reached through the driver, then check() asked.
    const auto reach = [this](Stage stage) {
        // Each branch makes the single engine call that moves a fresh service into that stage.
        // Idle needs no call.
        switch (stage) {
        case Stage::idle:
            break;
        case Stage::checking:
            driver().showUserInitiatedCheck({});
            break;
        case Stage::available:
            offerFresh(item(QStringLiteral("6")));
            break;
        case Stage::downloading:
            driver().showDownloadInitiated({});
            break;
        case Stage::preparing:
            driver().showExtractionStarted();
            break;
        case Stage::installing:
            driver().showInstalling(false, {});
            break;
        case Stage::failed:
            driver().showUpdaterError({UpdateError::failed, QStringLiteral("offline")}, [] {});
            break;
        }
    };
    // check() runs only from idle, available or failed, never from the busy stages.
    for (const auto& c : std::vector<Case>{{Stage::idle, true},
                                           {Stage::checking, false},
                                           {Stage::available, true},
                                           {Stage::downloading, false},
                                           {Stage::preparing, false},
                                           {Stage::installing, false},
                                           {Stage::failed, true}}) {
        // A new, configured service per case starts each case from idle. The script is shared
        // across cases, so its check count only grows, and the test compares a difference instead.
        SetUp();
        service = std::make_unique<UpdateService>(bundle, ScriptedUpdateEngine::factory(script),
                                                  [] { return testNow; });
        service->configure(store, {});
        reach(c.stage);
        ASSERT_EQ(service->stage(), c.stage);
        const int before = script->checks;
        service->check();
        // The stage is cast to int so a failure message prints a number.
        EXPECT_EQ(script->checks - before, c.runs ? 1 : 0) << static_cast<int>(c.stage);
        // A check that runs also clears any earlier message.
        if (c.runs) {
            EXPECT_EQ(service->stage(), Stage::checking);
            EXPECT_EQ(service->message(), std::nullopt);
        }
    }
}

// Failed normally allows a check, but not while install() holds the gate.
TEST_F(UpdateServiceTest, CheckDoesNothingWhileTheGateIsHeld) {
    service->install();
    ASSERT_TRUE(service->holdsGate());
    driver().showUpdaterError({UpdateError::failed, QStringLiteral("offline")}, [] {});
    ASSERT_EQ(service->stage(), Stage::failed);
    const int before = script->checks;
    service->check();
    EXPECT_EQ(script->checks, before);
}

TEST_F(UpdateServiceTest, ACheckDuringAnEngineCycleRunsWhenThatCycleEnds) {
    // While the engine reports a session in progress, the check is noted (stage checking) but not
    // sent to the engine.
    script->sessionInProgress = true;
    service->check();
    EXPECT_EQ(service->stage(), Stage::checking);
    EXPECT_EQ(script->checks, 0);
    script->sessionInProgress = false;
    // Once the cycle ends, the noted check is queued rather than run inside the delegate callback.
    // It runs on the next event-loop turn.
    delegate().didFinishUpdateCycle(UpdateError{UpdateError::noUpdateFound, QString()});
    EXPECT_EQ(service->stage(), Stage::checking) << "a re-check is due";
    EXPECT_EQ(script->checks, 0) << "not inside the callback";
    nextTurn();
    EXPECT_EQ(script->checks, 1);
}

// A version text counts only if it is a positive whole number in ASCII digits, with an optional
// leading plus. "0", "-3", "1.2", an empty text, a leading space, a trailing letter and non-ASCII
// digits are all rejected. Among accepted items the highest value wins, and ties go to the
// earliest index: for "11", "12", "12" the answer is 1. "+7" beats "6", and "+7" also beats an
// earlier "5".
TEST(UpdateServiceRulesTest, BestItemIsTheFirstOfTheHighestAcceptableVersion) {
    auto versions = [](std::initializer_list<const char*> texts) {
        std::vector<UpdateItem> items;
        for (const auto* text : texts) {
            items.push_back(item(QString::fromUtf8(text)));
        }
        return items;
    };
    struct Case {
        std::vector<UpdateItem> items;
        std::optional<std::size_t> best;
    };
    const std::vector<Case> cases{
        {versions({"12", "12", "11"}), 0},
        {versions({"11", "12", "12"}), 1},
        {versions({"0", "-3", "1.2", ""}), std::nullopt},
        {versions({"+7", "6"}), 0},
        {versions({"5", "+7"}), 1},
        {versions({" 8", "8a", "٨"}), std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateService::bestItem(c.items), c.best);
    }
}

// Both schema bounds must be present, be parsed by the same whole-number rule, and hold schema 5.
// "+2" is accepted, while "2.0", an empty text and 2147483648 are rejected.
TEST(UpdateServiceRulesTest, BestItemNeedsASchemaRangeHoldingThisBuildsSchema) {
    struct Case {
        std::optional<QString> minimum;
        std::optional<QString> maximum;
        bool accepted;
    };
    const std::vector<Case> cases{
        {QStringLiteral("5"), QStringLiteral("5"), true},
        {QStringLiteral("2"), QStringLiteral("9"), true},
        {QStringLiteral("6"), QStringLiteral("9"), false},
        {QStringLiteral("2"), QStringLiteral("4"), false},
        {std::nullopt, QStringLiteral("9"), false},
        {QStringLiteral("2"), std::nullopt, false},
        {QStringLiteral("+2"), QStringLiteral("+9"), true},
        {QStringLiteral("2.0"), QStringLiteral("9"), false},
        {QStringLiteral(""), QStringLiteral("9"), false},
        {QStringLiteral("2"), QStringLiteral("2147483648"), false},
    };
    for (const auto& c : cases) {
        auto candidate = item(QStringLiteral("6"));
        // Cleared so that only this case's bounds are present.
        candidate.customProperties.clear();
        if (c.minimum) {
            candidate.customProperties[QStringLiteral("tarnwick:minimumSchema")] = *c.minimum;
        }
        if (c.maximum) {
            candidate.customProperties[QStringLiteral("tarnwick:maximumSchema")] = *c.maximum;
        }
        EXPECT_EQ(UpdateService::bestItem({candidate}).has_value(), c.accepted)
            << c.minimum.value_or("none").toStdString() << ".." << c.maximum.value_or("none").toStdString();
    }
}

// A link is returned unchanged only if it uses https, its host equals the feed's host exactly, and
// it carries no user name or password. A different port is allowed, and a host that merely begins
// with the feed's host name is rejected.
TEST(UpdateServiceRulesTest, TrustedLinksAreHttpsOnTheFeedsHostWithoutCredentials) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"https://updates.tarnwick.dev/notes/6", true},
        {"https://updates.tarnwick.dev:8443/notes/6", true},
        {"http://updates.tarnwick.dev/notes/6", false},
        {"https://evil.example/notes/6", false},
        {"https://updates.tarnwick.dev.evil.example/notes", false},
        {"https://user@updates.tarnwick.dev/notes/6", false},
        {"https://:secret@updates.tarnwick.dev/notes/6", false},
        {"ftp://updates.tarnwick.dev/notes/6", false},
        {"", false},
    };
    for (const auto& [link, trusted] : cases) {
        const QUrl url(QString::fromUtf8(link));
        EXPECT_EQ(UpdateService::trustedURL(url, feedAddress),
                  trusted ? std::optional<QUrl>(url) : std::nullopt)
            << link;
    }
}

TEST_F(UpdateServiceTest, UntrustedLinksAreNotShownAndStopTheUpdate) {
    auto offered = item(QStringLiteral("6"));
    offered.releaseNotesURL = QUrl(QStringLiteral("http://updates.tarnwick.dev/notes/6"));
    // The display version is still recorded, but a notes link over http is dropped from what the
    // service shows.
    delegate().didFindValidUpdate(offered);
    EXPECT_EQ(service->version(), QStringLiteral("2.0"));
    EXPECT_EQ(service->notesURL(), std::nullopt);
    // mayProceedWithUpdate returns nullopt to let an item proceed and an error to stop it. A fresh
    // item with every link on the feed's host proceeds.
    EXPECT_EQ(delegate().mayProceedWithUpdate(item(QStringLiteral("6"))), std::nullopt);
    offered.downloadURL = QUrl(QStringLiteral("https://mirror.example/6.tar.xz"));
    // The offered item, with an http notes link and a download on another host, is stopped.
    EXPECT_TRUE(delegate().mayProceedWithUpdate(offered));
    auto information = item(QStringLiteral("6"));
    information.informationOnly = true;
    // An information-only item needs no download link, so an empty one still proceeds. A user name
    // in its information link stops it.
    information.downloadURL = QUrl();
    EXPECT_EQ(delegate().mayProceedWithUpdate(information), std::nullopt);
    information.informationURL = QUrl(QStringLiteral("https://user@updates.tarnwick.dev/info"));
    EXPECT_TRUE(delegate().mayProceedWithUpdate(information));
}

// Received bytes add up across calls. The first 10 arrive before any length is known, so progress
// is nullopt. After a length of 40 and 10 more bytes, progress is 20/40 = 0.5. Another 100 bytes
// give 120/40, capped at 1.0. Adding the largest uint64 keeps 1.0. A new download resets the
// progress to nullopt.
TEST_F(UpdateServiceTest, DownloadProgress) {
    driver().showDownloadInitiated({});
    driver().showDownloadReceivedData(10);
    EXPECT_EQ(service->progress(), std::nullopt) << "no length: indeterminate";
    driver().showDownloadExpectedContentLength(40);
    driver().showDownloadReceivedData(10);
    EXPECT_EQ(service->progress(), 0.5);
    driver().showDownloadReceivedData(100);
    EXPECT_EQ(service->progress(), 1.0) << "past the length";
    driver().showDownloadReceivedData(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(service->progress(), 1.0) << "held, not wrapped";
    driver().showDownloadInitiated({});
    EXPECT_EQ(service->progress(), std::nullopt);
}

// A focus run already going makes install() fail at once: the message is set, no gate is taken and
// no check is sent.
TEST_F(UpdateServiceTest, InstallWhileATimerRunsFailsWithoutAGate) {
    TimerService timer(*store, [] { return testNow; });
    timer.startFocus();
    service->install();
    EXPECT_EQ(service->stage(), Stage::failed);
    EXPECT_EQ(service->message(), QStringLiteral("Update available after your session"));
    EXPECT_FALSE(service->holdsGate());
    EXPECT_EQ(script->checks, 0);
}

TEST_F(UpdateServiceTest, ASignedUpdateInstallsThroughEveryStage) {
    // Records every changed signal, for the count checked at the end.
    QSignalSpy changes(service.get(), &UpdateService::changed);
    service->install();
    EXPECT_EQ(service->stage(), Stage::checking);
    EXPECT_EQ(script->checks, 1);
    // While the gate is held, a timer service on the same store throws instead of starting a focus
    // run.
    EXPECT_THROW(TimerService(*store, [] { return testNow; }).startFocus(), DrevanError)
        << "no focus run starts while the gate is held";

    // With an install requested, a fresh offer is answered with install, and the service moves
    // straight to downloading.
    EXPECT_EQ(offerFresh(item(QStringLiteral("6"))), UpdateReply::install);
    EXPECT_EQ(service->stage(), Stage::downloading);
    EXPECT_EQ(service->version(), QStringLiteral("2.0"));
    EXPECT_EQ(service->notesURL(), QUrl(QStringLiteral("https://updates.tarnwick.dev/notes/6")));
    driver().showDownloadInitiated([this] { ++cancellations; });
    EXPECT_TRUE(service->canCancel());
    // Extraction starts with no known progress until the engine reports a fraction.
    driver().showExtractionStarted();
    EXPECT_EQ(service->stage(), Stage::preparing);
    EXPECT_EQ(service->progress(), std::nullopt);
    driver().showExtractionProgress(0.25);
    EXPECT_EQ(service->progress(), 0.25);

    std::optional<UpdateReply> ready;
    driver().showReadyToInstallAndRelaunch([&](UpdateReply r) { ready = r; });
    EXPECT_EQ(ready, UpdateReply::install);
    EXPECT_EQ(service->stage(), Stage::installing);
    EXPECT_FALSE(service->canCancel());

    // With false, the engine hands over a retry callback, and retryRestart() calls it. With true,
    // no retry is offered.
    int retries = 0;
    driver().showInstalling(false, [&] { ++retries; });
    EXPECT_TRUE(service->canRetryRestart());
    service->retryRestart();
    EXPECT_EQ(retries, 1);
    driver().showInstalling(true, {});
    EXPECT_FALSE(service->canRetryRestart());
    EXPECT_TRUE(service->holdsGate());

    // A cycle that ends without error releases the gate and falls back to available, because an
    // offer is still known.
    delegate().didFinishUpdateCycle(std::nullopt);
    EXPECT_FALSE(service->holdsGate());
    EXPECT_EQ(service->stage(), Stage::available);
    EXPECT_GT(changes.count(), 5);
}

TEST_F(UpdateServiceTest, ARunThatBeganBehindTheGateRefusesTheInstallAndTheGateGoesAtCycleEnd) {
    service->install();
    ASSERT_TRUE(service->holdsGate());
    EXPECT_EQ(offerFresh(item(QStringLiteral("6"))), UpdateReply::install);
    driver().showDownloadInitiated({});
    // Writes a running break directly into the store after the download begins, without going
    // through the gate.
    startBreakBehindTheGate(path);
    driver().showExtractionStarted();
    std::optional<UpdateReply> ready;
    // At the ready question the service finds a run going, so it refuses the install and fails
    // with the waiting message. It keeps the gate until the cycle ends.
    driver().showReadyToInstallAndRelaunch([&](UpdateReply r) { ready = r; });
    EXPECT_EQ(ready, UpdateReply::skip);
    EXPECT_EQ(service->stage(), Stage::failed);
    EXPECT_EQ(service->message(), QStringLiteral("Update available after your session"));
    EXPECT_TRUE(service->holdsGate()) << "until the cycle ends";
    delegate().didFinishUpdateCycle(std::nullopt);
    EXPECT_FALSE(service->holdsGate());
    EXPECT_EQ(service->stage(), Stage::failed);
    EXPECT_EQ(service->message(), QStringLiteral("Update available after your session"));
}

// Without a prior install(), the ready question is answered with skip and the waiting message.
TEST_F(UpdateServiceTest, ReadyWithoutAnInstallRequestIsRefused) {
    offerFresh(item(QStringLiteral("6")));
    std::optional<UpdateReply> ready;
    driver().showReadyToInstallAndRelaunch([&](UpdateReply r) { ready = r; });
    EXPECT_EQ(ready, UpdateReply::skip);
    EXPECT_EQ(service->stage(), Stage::failed);
    EXPECT_EQ(service->message(), QStringLiteral("Update available after your session"));
}

TEST_F(UpdateServiceTest, CancelWhilePreparingLetsItFinishThenSkipsAndClearsTheMessage) {
    service->install();
    offerFresh(item(QStringLiteral("6")));
    driver().showDownloadInitiated([this] { ++cancellations; });
    driver().showExtractionStarted();
    EXPECT_TRUE(service->canCancel());
    // During preparation, cancel() only marks the update as cancelling; the engine's callback is
    // not run. The refusal comes at the ready question, and the cycle's end clears the message.
    service->cancel();
    EXPECT_EQ(service->message(), QStringLiteral("Cancelling update…"));
    EXPECT_FALSE(service->canCancel());
    EXPECT_EQ(cancellations, 0) << "the preparation runs on";
    std::optional<UpdateReply> ready;
    driver().showReadyToInstallAndRelaunch([&](UpdateReply r) { ready = r; });
    EXPECT_EQ(ready, UpdateReply::skip);
    delegate().didFinishUpdateCycle(std::nullopt);
    EXPECT_EQ(service->message(), std::nullopt);
    EXPECT_EQ(service->stage(), Stage::available);
    EXPECT_FALSE(service->holdsGate());
}

TEST_F(UpdateServiceTest, CancelWhileDownloadingRunsTheEnginesCancellation) {
    service->install();
    offerFresh(item(QStringLiteral("6")));
    driver().showDownloadInitiated([this] { ++cancellations; });
    // During a download, cancel() runs the engine's callback. A second cancel() finds it already
    // used and does nothing.
    service->cancel();
    EXPECT_EQ(cancellations, 1);
    EXPECT_FALSE(service->canCancel());
    service->cancel();
    EXPECT_EQ(cancellations, 1) << "run once";
    delegate().didFinishUpdateCycle(std::nullopt);
    EXPECT_FALSE(service->holdsGate());
    EXPECT_EQ(service->message(), std::nullopt);
}

TEST_F(UpdateServiceTest, AStaleOfferIsSkippedAndTheFeedCheckedAgain) {
    // An offer that is already downloaded or installing is skipped without recording its version.
    // Only the installing stage sets the discarding flag, and the cycle's end clears it. The
    // service stays checking, and a fresh check runs on the next turn. With no install requested,
    // the fresh offer is then answered with dismiss.
    for (const auto stage : {UpdateStateStage::downloaded, UpdateStateStage::installing}) {
        service->check();
        const int checks = script->checks;
        const auto versionBefore = service->version();
        driver().showUserInitiatedCheck({});
        std::optional<UpdateReply> answer;
        driver().showUpdateFound(item(QStringLiteral("6")), stage, [&](UpdateReply r) { answer = r; });
        EXPECT_EQ(answer, UpdateReply::skip);
        EXPECT_EQ(service->stage(), Stage::checking);
        EXPECT_EQ(service->discardingPreparedUpdate(), stage == UpdateStateStage::installing);
        EXPECT_EQ(service->version(), versionBefore) << "nothing recorded of the stale item";
        delegate().didFinishUpdateCycle(std::nullopt);
        EXPECT_FALSE(service->discardingPreparedUpdate());
        EXPECT_EQ(service->stage(), Stage::checking);
        nextTurn();
        EXPECT_EQ(script->checks, checks + 1);
        // The fresh feed's offer is then shown as available.
        EXPECT_EQ(offerFresh(item(QStringLiteral("6"))), UpdateReply::dismiss);
        EXPECT_EQ(service->stage(), Stage::available);
        delegate().didFinishUpdateCycle(std::nullopt);
    }
}

TEST_F(UpdateServiceTest, AnOfferWithoutAFreshFeedIsStaleToo) {
    // No feed was reported loaded before this offer, so it counts as stale.
    driver().showUserInitiatedCheck({});
    std::optional<UpdateReply> answer;
    driver().showUpdateFound(item(QStringLiteral("6")), UpdateStateStage::notDownloaded,
                             [&](UpdateReply r) { answer = r; });
    EXPECT_EQ(answer, UpdateReply::skip);
    EXPECT_EQ(service->stage(), Stage::checking);
}

TEST_F(UpdateServiceTest, AnInstallSpansTheReCheckOfAStaleOffer) {
    // The install request and its gate last through the stale offer's cycle and the re-check, so
    // the fresh offer is answered with install.
    service->install();
    driver().showUserInitiatedCheck({});
    driver().showUpdateFound(item(QStringLiteral("6")), UpdateStateStage::downloaded, [](UpdateReply) {});
    delegate().didFinishUpdateCycle(std::nullopt);
    EXPECT_TRUE(service->holdsGate()) << "the gate carries over";
    nextTurn();
    EXPECT_EQ(offerFresh(item(QStringLiteral("6"))), UpdateReply::install);
    EXPECT_EQ(service->stage(), Stage::downloading);
}

// An information-only item is dismissed even when an install is requested. Its notes link is the
// information link, and afterwards install() finds nothing to install and sends no check.
TEST_F(UpdateServiceTest, AnInformationOnlyItemIsShownWithItsLinkAndDismissed) {
    auto information = item(QStringLiteral("6"));
    information.informationOnly = true;
    service->install(); // even with an install requested
    EXPECT_EQ(offerFresh(information), UpdateReply::dismiss);
    EXPECT_EQ(service->stage(), Stage::available);
    EXPECT_TRUE(service->informationOnly());
    EXPECT_EQ(service->message(), QStringLiteral("See What’s new for information about this release."));
    EXPECT_EQ(service->notesURL(), QUrl(QStringLiteral("https://updates.tarnwick.dev/info")));
    delegate().didFinishUpdateCycle(std::nullopt);
    EXPECT_FALSE(service->holdsGate());
    const int checks = script->checks;
    service->install();
    EXPECT_EQ(script->checks, checks) << "nothing to install";
}

TEST_F(UpdateServiceTest, NotFoundAndErrors) {
    offerFresh(item(QStringLiteral("6")));
    delegate().didFinishUpdateCycle(std::nullopt);
    ASSERT_EQ(service->stage(), Stage::available);
    service->check();
    int acknowledged = 0;
    // The acknowledgement is called within the call. Not finding an update clears the version and
    // the notes link that the earlier offer left.
    driver().showUpdateNotFound([&] { ++acknowledged; });
    EXPECT_EQ(acknowledged, 1);
    EXPECT_EQ(service->stage(), Stage::idle);
    EXPECT_EQ(service->version(), std::nullopt);
    EXPECT_EQ(service->notesURL(), std::nullopt);

    service->check();
    // The driver's error sets the failed stage and the message. Ending the cycle with an error
    // afterwards keeps it failed.
    driver().showUpdaterError(
        {UpdateError::failed, QStringLiteral("tarnwick could not check for updates: offline")},
        [&] { ++acknowledged; });
    EXPECT_EQ(acknowledged, 2);
    EXPECT_EQ(service->stage(), Stage::failed);
    EXPECT_EQ(service->message(), QStringLiteral("tarnwick could not check for updates: offline"));
    delegate().didFinishUpdateCycle(UpdateError{UpdateError::failed, QStringLiteral("offline")});
    EXPECT_EQ(service->stage(), Stage::failed) << "failed stays failed at cycle end";
}

// Cases map the stage before the cycle ends and the error it ends with to the stage after. A
// no-update code gives idle even when an offer is known. An error while installing gives failed.
// An error during a check with nothing known gives idle. No error gives available if an offer is
// known, and idle otherwise.
TEST_F(UpdateServiceTest, CycleEndTable) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::optional<UpdateError> error;
        Stage after;
    };
    const UpdateError notFound{UpdateError::noUpdateFound, QStringLiteral("You’re up to date.")};
    const UpdateError broken{UpdateError::failed, QStringLiteral("disk full")};
    const std::vector<Case> cases{
        {"no update, code", [this] { offerFresh(item(QStringLiteral("6"))); }, notFound, Stage::idle},
        {"installing, error", [this] { driver().showInstalling(true, {}); }, broken, Stage::failed},
        {"checking, error, nothing known", [this] { driver().showUserInitiatedCheck({}); }, broken,
         Stage::idle},
        {"offer known", [this] { offerFresh(item(QStringLiteral("6"))); }, std::nullopt, Stage::available},
        {"installing, no error", [this] { driver().showInstalling(true, {}); }, std::nullopt, Stage::idle},
    };
    for (const auto& c : cases) {
        // A fresh service per case, so no stage carries over from the case before.
        service = std::make_unique<UpdateService>(bundle, ScriptedUpdateEngine::factory(script),
                                                  [] { return testNow; });
        service->configure(store, {});
        c.before();
        delegate().didFinishUpdateCycle(c.error);
        EXPECT_EQ(service->stage(), c.after) << c.name;
    }
    // Checked once, on the last case's service.
    EXPECT_EQ(service->message(), std::nullopt);
}

TEST_F(UpdateServiceTest, PermissionIsAnsweredWithTheAutomaticCheckChoice) {
    std::optional<std::pair<bool, bool>> answer;
    // The permission request is answered with the current automatic-check choice, which starts
    // true, and always false for the second value.
    driver().showPermissionRequest([&](bool automatic, bool profile) { answer = {automatic, profile}; });
    EXPECT_EQ(answer, std::make_pair(true, false));
    service->setAutomaticChecks(false);
    EXPECT_EQ(script->automaticChecksSet, false);
    script->automaticChecksSet.reset();
    // The engine hears the choice only when it changes, so setting the same value again sends
    // nothing.
    service->setAutomaticChecks(false);
    EXPECT_EQ(script->automaticChecksSet, std::nullopt) << "the same value changes nothing";
    driver().showPermissionRequest([&](bool automatic, bool profile) { answer = {automatic, profile}; });
    EXPECT_EQ(answer, std::make_pair(false, false));
}

TEST_F(UpdateServiceTest, ChangesAreAnnouncedOnlyWhenAValueChanges) {
    QSignalSpy changes(service.get(), &UpdateService::changed);
    // Entering downloading is the only change here.
    driver().showDownloadInitiated({});
    EXPECT_EQ(changes.count(), 1);
    // A length of 0 leaves progress unknown, so receiving data changes nothing that is announced.
    driver().showDownloadExpectedContentLength(0);
    driver().showDownloadReceivedData(5);
    EXPECT_EQ(changes.count(), 1) << "still indeterminate, still downloading";
    // Without a retry on offer, retryRestart() changes nothing. Automatic checks are already on,
    // so setting them on changes nothing either.
    service->retryRestart();
    service->setAutomaticChecks(true);
    EXPECT_EQ(changes.count(), 1);
}
