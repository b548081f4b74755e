/*
 * Exercises AppModel's desktop integrations through the fakes that AppTestEnvironment supplies:
 * the onboarding steps and the defaults flags they write, notification permission and status text,
 * the login item switch with its rollback, and session export through a save dialog. Each test
 * builds a model, drives one public method, and then checks three things: the calls the fakes
 * recorded (defaults, notifier, loginItem, windows, desktop), the model's settings and lastError,
 * and the database reopened through openStore. Failures are provoked from outside the model, by an
 * SQL trigger, a file-size resource limit, or a directory where the database should be.
 */
#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Model/SessionExporter.h"
#include "Support/AppTestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace drevan::testing {
namespace {

namespace fs = std::filesystem;

class AppModelIntegrationsTest : public ::testing::Test, public AppTestEnvironment {
protected:
    // Builds the model and runs one refresh, so that every test starts from state already loaded
    // from the store. The start-up test calls makeModel directly because it checks what
    // construction alone does.
    AppModel& readyModel() {
        AppModel& model = makeModel();
        model.refresh();
        return model;
    }
    // Reads the whole file as raw bytes so exported output is compared byte for byte. An absent
    // file yields an empty string rather than throwing.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

// ---- Onboarding ----

TEST_F(AppModelIntegrationsTest, WelcomeMovesToTheDailyGoalAndRecordsBothFlags) {
    AppModel& model = readyModel();
    ASSERT_EQ(model.onboardingStep(), OnboardingStep::welcome);
    // Completing the welcome sets both the shown flag and the pending daily-goal flag, and it
    // moves to the daily goal step.
    model.completeWelcome();
    EXPECT_EQ(model.onboardingStep(), OnboardingStep::dailyGoal);
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::didShowWelcome));
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending));
    // Finishing the daily goal step clears the pending flag and advances to notifications.
    model.completeDailyGoalStep();
    EXPECT_EQ(model.onboardingStep(), OnboardingStep::notifications);
    EXPECT_FALSE(defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending));
}

TEST_F(AppModelIntegrationsTest, WelcomeAlreadyShownWithTheDailyGoalDoneGoesStraightToNotifications) {
    defaults.setBool(DefaultsKey::didShowWelcome, true);
    AppModel& model = readyModel();
    // The write counter is snapshotted after construction, so the final check proves that
    // completeWelcome itself stored nothing once the welcome had already been shown.
    int writes = defaults.writes;
    model.setOnboardingStep(OnboardingStep::welcome);
    model.completeWelcome();
    EXPECT_EQ(model.onboardingStep(), OnboardingStep::notifications);
    EXPECT_EQ(defaults.writes, writes);
}

TEST_F(AppModelIntegrationsTest, FinishingTheNotificationStepWithoutAskingCompletesAndShowsTheMainWindow) {
    AppModel& model = readyModel();
    notifier.status = NotificationAuthorization::notDetermined;
    bool done = false;
    // With false the model does not ask for permission. The completion callback therefore runs
    // before finishNotificationStep returns, and the intro is marked as shown.
    model.finishNotificationStep(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(notifier.permissionRequests, 0);
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::didShowNotificationIntro));
    EXPECT_EQ(model.onboardingStep(), OnboardingStep::complete);
    EXPECT_EQ(model.notificationStatus(), QStringLiteral("Not requested"));
    // The order matters: onboarding closes first, then the main window opens.
    EXPECT_EQ(windows.calls, (QStringList{QStringLiteral("closeOnboarding"), QStringLiteral("showMain()")}));
}

TEST_F(AppModelIntegrationsTest, AskingForPermissionWaitsForTheAnswersWithoutBlocking) {
    AppModel& model = readyModel();
    // holdReplies makes the fake queue its callbacks, and each answerHeld releases one of them.
    // That is how the test observes the model while replies are still outstanding.
    notifier.holdReplies = true;
    notifier.status = NotificationAuthorization::denied;
    notifier.grantOnRequest = false;
    bool done = false;
    model.finishNotificationStep(true, [&] { done = true; });
    // The callback has not run and no window has changed, so the call returned without waiting for
    // the permission reply.
    EXPECT_FALSE(done);
    EXPECT_EQ(notifier.permissionRequests, 1);
    EXPECT_TRUE(windows.calls.isEmpty());
    notifier.answerHeld(); // the permission answer, which asks for the status
    notifier.answerHeld(); // the status answer
    EXPECT_TRUE(done);
    // The text comes from the status answer (denied), not from the refused request.
    EXPECT_EQ(model.notificationStatus(), QStringLiteral("Notifications are off in Linux."));
    EXPECT_EQ(windows.calls, (QStringList{QStringLiteral("closeOnboarding"), QStringLiteral("showMain()")}));
}

TEST_F(AppModelIntegrationsTest, NotificationStatusTexts) {
    AppModel& model = readyModel();
    const std::vector<std::pair<NotificationAuthorization, QString>> cases{
        {NotificationAuthorization::authorized, QStringLiteral("Notifications allowed")},
        {NotificationAuthorization::provisional, QStringLiteral("Notifications allowed")},
        {NotificationAuthorization::ephemeral, QStringLiteral("Notifications allowed")},
        {NotificationAuthorization::notDetermined, QStringLiteral("Not requested")},
        {NotificationAuthorization::denied, QStringLiteral("Notifications are off in Linux.")},
        {NotificationAuthorization::unknown, QStringLiteral("Unknown")},
    };
    // The three granted kinds share one text. Each status is read fresh by
    // refreshNotificationStatus before its text is compared.
    for (const auto& [status, text] : cases) {
        notifier.status = status;
        model.refreshNotificationStatus();
        EXPECT_EQ(model.notificationStatus(), text);
    }
    notifier.status = NotificationAuthorization::notDetermined;
    // With the fake left at its defaults the request is granted, so the status moves from
    // notDetermined to allowed.
    model.requestNotificationsFromSettings();
    EXPECT_EQ(model.notificationStatus(), QStringLiteral("Notifications allowed"));
    model.openNotificationSettings();
    EXPECT_EQ(notifier.settingsOpened, 1);
}

// ---- Login item ----

TEST_F(AppModelIntegrationsTest, LoginItemFollowsTheSwitchAndIsStored) {
    AppModel& model = readyModel();
    // One switch updates three places: the fake desktop item, the model's settings, and the stored
    // row that a separate connection reads back.
    model.setLaunchAtLogin(true);
    EXPECT_TRUE(loginItem.enabled);
    EXPECT_TRUE(model.settings().launchAtLogin);
    EXPECT_TRUE(openStore()->settings().launchAtLogin);
    model.setLaunchAtLogin(false);
    EXPECT_FALSE(loginItem.enabled);
    EXPECT_FALSE(openStore()->settings().launchAtLogin);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelIntegrationsTest, LoginItemRefusalAndMismatchLeaveTheStoredSettingWithTheDesktop) {
    AppModel& model = readyModel();
    loginItem.failure = "Permission denied";
    // The desktop's error text is wrapped in the model's prefix, and the setting stays false
    // because the desktop refused.
    model.setLaunchAtLogin(true);
    EXPECT_EQ(model.lastError(), QStringLiteral("tarnwick could not update Login Items: Permission denied"));
    EXPECT_FALSE(model.settings().launchAtLogin);

    loginItem.failure.reset();
    // The desktop accepts the request but its state does not change. The model detects this by
    // reading the state back and reports a mismatch instead of storing true.
    loginItem.ignoreRequests = true;
    model.setLaunchAtLogin(true);
    EXPECT_EQ(model.lastError(),
              QStringLiteral("tarnwick could not update Login Items: Linux did not apply the "
                             "requested Login Item state."));
    EXPECT_FALSE(model.settings().launchAtLogin);
}

TEST_F(AppModelIntegrationsTest, AFailedSaveAfterTheChangePutsTheLoginItemBack) {
    AppModel& model = readyModel();
    // The settings row cannot be written: a trigger refuses every update.
    openStore()->runSQL("CREATE TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END",
                        {});
    // The desktop is switched on first, then the settings save fails. The model then asks the
    // desktop to turn the item off again, which is why the requests are recorded as true followed
    // by false.
    model.setLaunchAtLogin(true);
    EXPECT_FALSE(loginItem.enabled) << "rolled back";
    EXPECT_EQ(loginItem.requests, (std::vector<bool>{true, false}));
    ASSERT_TRUE(model.lastError());
    EXPECT_TRUE(model.lastError()->startsWith(QStringLiteral("tarnwick could not update Login Items: ")));
    EXPECT_FALSE(model.settings().launchAtLogin);
}

TEST_F(AppModelIntegrationsTest, StartUpBringsTheStoredChoiceInLineWithTheDesktop) {
    loginItem.enabled = true;
    // Construction alone, without refresh, copies the desktop's actual login item state into the
    // model and the store without reporting an error.
    AppModel& model = makeModel();
    EXPECT_TRUE(model.settings().launchAtLogin);
    EXPECT_TRUE(openStore()->settings().launchAtLogin);
    EXPECT_EQ(model.lastError(), std::nullopt);
    loginItem.enabled = false;
    // A second model built while the desktop item is off reads false, so the reconciliation runs
    // again at every construction.
    EXPECT_FALSE(makeModel().settings().launchAtLogin);
}

// ---- Export ----

// Each format's bytes land under the name proposed, in a save dialog titled with the command that asked.
TEST_F(AppModelIntegrationsTest, ExportWritesTheExportersBytesUnderTheProposedName) {
    AppModel& model = readyModel();
    model.startFocus();
    // Starting and stopping at once leaves exactly one session record to export.
    model.stop();
    ASSERT_EQ(model.sessionRecords().size(), 1u);
    for (ExportFormat format : {ExportFormat::csv, ExportFormat::json}) {
        fs::path target = home.path() / ("out." + fileExtension(format).toStdString());
        desktop.saveAnswer = QString::fromStdString(target.string());
        // std::nullopt asks for the whole history. saveAnswer is the path the fake dialog returns,
        // one per format, named with that format's extension.
        model.exportSessions(format, std::nullopt);
        // The expected bytes come from SessionExporter called with the same arguments, so this
        // test checks that the model writes the exporter's output unchanged.
        std::string expected = format == ExportFormat::csv
                                   ? SessionExporter::csv(model.sessionRecords())
                                   : SessionExporter::json(model.sessionRecords(), true);
        EXPECT_EQ(readFile(target), expected);
    }
    EXPECT_EQ(desktop.proposedNames, (QStringList{QStringLiteral("tarnwick-sessions.csv"),
                                                  QStringLiteral("tarnwick-sessions.json")}));
    EXPECT_EQ(desktop.saveTitles, (QStringList{QStringLiteral("Export CSV"), QStringLiteral("Export JSON")}));
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelIntegrationsTest, CancellingTheDialogWritesNothingAndReportsNothing) {
    AppModel& model = readyModel();
    // An empty answer stands for the user cancelling. The dialog is still shown once, but no error
    // is set.
    desktop.saveAnswer.reset();
    model.exportSessions(ExportFormat::csv, std::nullopt);
    EXPECT_EQ(desktop.proposedNames.size(), 1);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelIntegrationsTest, AFailedWriteLeavesTheTargetAsItWas) {
    AppModel& model = readyModel();
    fs::path target = home.path() / "old.csv";
    std::ofstream(target) << "old";
    desktop.saveAnswer = QString::fromStdString(target.string());
    // The file system refuses files past 16 bytes (as a full disk would), whoever runs the test.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    model.exportSessions(ExportFormat::csv, std::nullopt);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(desktop.proposedNames.size(), 1);
    ASSERT_TRUE(model.lastError());
    EXPECT_TRUE(model.lastError()->startsWith(QStringLiteral("tarnwick could not export history: ")));
    // The old content survives, so the model never wrote into the target directly.
    EXPECT_EQ(readFile(target), "old");
    std::size_t files = 0;
    // Any leftover file named after the target would be counted here. Only the original should
    // remain.
    for (const auto& entry : fs::directory_iterator(home.path()))
        files += entry.path().filename().string().starts_with("old.csv") ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

TEST_F(AppModelIntegrationsTest, AGivenListIsExportedEvenWithoutTheDatabaseButTheWholeHistoryIsRefused) {
    // A directory at the database path makes opening fail, which leaves the model with a
    // storageError.
    fs::create_directories(databasePath());
    AppModel& model = makeModel();
    ASSERT_TRUE(model.storageError());
    SessionRecord session;
    session.id = numberedUUID(0xE1, 1);
    session.startedAt = 1000;
    session.endedAt = 2500;
    session.createdAt = 2500;
    fs::path target = home.path() / "given.json";
    desktop.saveAnswer = QString::fromStdString(target.string());
    // A list passed in explicitly needs no database, so it is written even though storage failed.
    model.exportSessions(ExportFormat::json, std::vector<SessionRecord>{session});
    EXPECT_EQ(readFile(target), SessionExporter::json(std::vector<SessionRecord>{session}, true));
    // The whole history cannot be loaded, so the model reports the storage error under the export
    // prefix without opening a dialog.
    model.exportSessions(ExportFormat::json, std::nullopt);
    EXPECT_EQ(model.lastError(),
              QStringLiteral("tarnwick could not export history: Couldn\u2019t load your data. Try "
                             "again before making changes."));
    EXPECT_EQ(desktop.proposedNames.size(), 1) << "no dialog when there is nothing to write";
}

} // namespace
} // namespace drevan::testing
