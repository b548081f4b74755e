/*
 * Checks how AppModel comes up from what the test environment has prepared: a fresh account, a
 * notifier that holds its reply, a database path that cannot be opened, and a table of stored
 * flags that decide the first onboarding step. Each test sets the environment's fakes and store
 * before makeModel. It then reads back both the model and the fakes (scheduler, shortcut,
 * appearance) to see what startup installed.
 */
#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace drevan::testing {
namespace {

// Mixing AppTestEnvironment into the fixture supplies makeModel, databasePath, openStore and the
// fakes each test inspects.
class AppModelStartupTest : public ::testing::Test, public AppTestEnvironment {};

TEST_F(AppModelStartupTest, FreshAccountOpensTheDatabaseAndStartsAtWelcome) {
    AppModel& model = makeModel();
    EXPECT_FALSE(model.storageError());
    EXPECT_EQ(model.databaseURL(), QString::fromStdString(databasePath()));
    // The file is looked for after makeModel, so its presence shows that opening the store made
    // it.
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    EXPECT_EQ(model.onboardingStep(), OnboardingStep::welcome);
    EXPECT_EQ(model.timerStatus().state, TimerRunState::idle);
    EXPECT_EQ(model.settings(), TimerSettings::defaults());
    EXPECT_TRUE(model.focusProgress().has_value());
    EXPECT_EQ(model.notificationStatus(), QStringLiteral("Notifications allowed"));
    EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(model.mcpStatusDetail(), QStringLiteral("Waiting for a client"));
    // ASSERT rather than EXPECT, because the next line reads front() and must not run on an empty
    // vector.
    ASSERT_EQ(scheduler.tickers.size(), 1u);
    EXPECT_EQ(scheduler.tickers.front().interval, std::chrono::seconds(1));
    EXPECT_EQ(shortcut.installs, 1);
    EXPECT_EQ(appearance.applied, std::vector<AppearancePreference>{AppearancePreference::dark});
}

TEST_F(AppModelStartupTest, NotificationStatusStartsCheckingUntilTheNotifierAnswers) {
    // Holding replies keeps the in-between text visible. The status is set before answerHeld so
    // that the held answer carries denied.
    notifier.holdReplies = true;
    AppModel& model = makeModel();
    EXPECT_EQ(model.notificationStatus(), QStringLiteral("Checking\u2026"));
    notifier.status = NotificationAuthorization::denied;
    notifier.answerHeld();
    EXPECT_EQ(model.notificationStatus(), QStringLiteral("Notifications are off in Linux."));
}

TEST_F(AppModelStartupTest, DatabaseThatCannotOpenLeavesTheModelInStorageFailureMode) {
    // A directory sitting at the database file's path cannot be opened as a database, which sends
    // startup down its failure path.
    std::filesystem::create_directories(databasePath());
    AppModel& model = makeModel();
    ASSERT_TRUE(model.storageError());
    EXPECT_FALSE(model.storageError()->isEmpty());
    EXPECT_EQ(model.timerStatus(), TimerStatus{});
    EXPECT_EQ(model.settings(), TimerSettings::defaults());
    EXPECT_FALSE(model.focusProgress());
    EXPECT_EQ(scheduler.tickers.size(), 1u) << "the hooks are installed all the same";
}

// One row of the onboarding table: the three stored flags, whether a daily goal was saved
// beforehand, whether the database is unusable, and the step expected.
struct OnboardingCase {
    bool welcome;
    bool pending;
    bool notificationIntro;
    bool dailyGoalComplete;
    bool databaseBroken;
    OnboardingStep expected;
};

// gtest uses this to name the row in a failure message instead of dumping its bytes.
void PrintTo(const OnboardingCase& c, std::ostream* os) {
    *os << "welcome " << c.welcome << " pending " << c.pending << " intro " << c.notificationIntro
        << " goalDone " << c.dailyGoalComplete << " broken " << c.databaseBroken;
}

class OnboardingStepTest : public ::testing::TestWithParam<OnboardingCase>, public AppTestEnvironment {};

TEST_P(OnboardingStepTest, IsWorkedOutFromTheDefaultsAndTheDailyGoal) {
    const OnboardingCase& c = GetParam();
    // The goal is written through a store opened before the model exists, so the model finds it at
    // launch.
    if (c.dailyGoalComplete)
        openStore()->setDailyGoal(false, 2, true, time.now(), TimeZone::utc());
    if (c.databaseBroken) {
        // Removing the whole parent directory also discards the goal just written. The directory
        // put in the file's place then makes opening fail, so row five, with every flag set, still
        // lands on dailyGoal.
        std::filesystem::remove_all(std::filesystem::path(databasePath()).parent_path());
        std::filesystem::create_directories(databasePath());
    }
    defaults.setBool(DefaultsKey::didShowWelcome, c.welcome);
    defaults.setBool(DefaultsKey::dailyGoalOnboardingPending, c.pending);
    defaults.setBool(DefaultsKey::didShowNotificationIntro, c.notificationIntro);
    EXPECT_EQ(makeModel().onboardingStep(), c.expected);
}

// Reading the rows: welcome not shown wins over everything. Otherwise a pending goal step gives
// dailyGoal until a goal is saved, then the notification intro, then complete. Without a pending
// goal step, only the intro flag decides.
INSTANTIATE_TEST_SUITE_P(
    Table, OnboardingStepTest,
    ::testing::Values(OnboardingCase{false, true, true, true, false, OnboardingStep::welcome},
                      OnboardingCase{true, true, false, false, false, OnboardingStep::dailyGoal},
                      OnboardingCase{true, true, false, true, false, OnboardingStep::notifications},
                      OnboardingCase{true, true, true, true, false, OnboardingStep::complete},
                      OnboardingCase{true, true, true, true, true, OnboardingStep::dailyGoal},
                      OnboardingCase{true, false, false, false, false, OnboardingStep::notifications},
                      OnboardingCase{true, false, true, false, false, OnboardingStep::complete}));

} // namespace
} // namespace drevan::testing
