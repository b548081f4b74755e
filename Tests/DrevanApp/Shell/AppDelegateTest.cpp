/*
 * Checks AppDelegate's launch, reopen, command and quit handling against the fakes of
 * AppTestEnvironment, whose windows fake records each request as a string such as
 * "showMain(settings)". The delegate and its model are built lazily on first use, so a test can
 * change defaults or the disk before anything reads them. Work the delegate posts runs only when a
 * test calls the fake scheduler's runPosted, which lets tests check what happens before and after
 * that turn.
 */
#include "DrevanApp/Shell/AppDelegate.h"
#include "DrevanApp/Shell/AppActivation.h"
#include "Support/AppTestEnvironment.h"

#include <QSignalSpy>

#include <filesystem>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::AppTestEnvironment;

class AppDelegateTest : public ::testing::Test {
protected:
    // Building on first call means completeOnboarding or a file placed at the database path must
    // come before the first delegate() call.
    AppDelegate& delegate() {
        if (!delegate_) {
            env.makeModel();
            delegate_ = std::make_unique<AppDelegate>(*env.model, env.windows, activation, env.scheduler,
                                                      env.launcherEntry);
        }
        return *delegate_;
    }
    // These two keys mark both onboarding screens as seen, so launches go to the main window.
    void completeOnboarding() {
        env.defaults.setValue(QStringLiteral("tarnwick.didShowWelcome"), true);
        env.defaults.setValue(QStringLiteral("tarnwick.didShowNotificationIntro"), true);
    }

    AppTestEnvironment env;
    AppActivation activation;
    std::unique_ptr<AppDelegate> delegate_;
};

// Launch sets the accessory policy and registers the launcher entry once, but opens nothing until
// the posted work runs.
TEST_F(AppDelegateTest, FirstLaunchOpensTheFirstRunWindowOnTheNextTurn) {
    delegate().finishLaunching();
    EXPECT_EQ(activation.policy(), AppActivation::Policy::accessory);
    EXPECT_EQ(env.launcherEntry.registrations, 1);
    EXPECT_TRUE(env.windows.calls.isEmpty());
    env.scheduler.runPosted();
    EXPECT_EQ(env.windows.calls, QStringList{QStringLiteral("showOnboarding")});
}

TEST_F(AppDelegateTest, AfterOnboardingEveryLaunchAndReopenOpensTheMainWindow) {
    completeOnboarding();
    delegate().finishLaunching();
    env.scheduler.runPosted();
    delegate().reopen();
    EXPECT_EQ(env.windows.calls, (QStringList{QStringLiteral("showMain()"), QStringLiteral("showMain()")}));
}

TEST_F(AppDelegateTest, CommandsOpenTheMainWindow) {
    delegate().openSettings();
    delegate().openApp();
    EXPECT_EQ(env.windows.calls,
              (QStringList{QStringLiteral("showMain(settings)"), QStringLiteral("showMain()")}));
}

// With no update work pending, quit returns true and emits terminate exactly once.
TEST_F(AppDelegateTest, QuitWithoutUpdateWorkEndsTheApp) {
    QSignalSpy terminate(&delegate(), &AppDelegate::terminate);
    EXPECT_TRUE(delegate().quit());
    EXPECT_EQ(terminate.count(), 1);
}

TEST_F(AppDelegateTest, LaunchWithAStorageErrorStillOpensAWindow) {
    // A directory at the database path makes the store fail to open. Without completed onboarding,
    // the first-run window is still shown.
    std::filesystem::create_directories(env.databasePath());
    delegate().finishLaunching();
    env.scheduler.runPosted();
    ASSERT_TRUE(env.model->storageError());
    EXPECT_EQ(env.windows.calls, QStringList{QStringLiteral("showOnboarding")});
}

} // namespace
} // namespace drevan
