/*
 * Exercises AppWindowCoordinator with real windows drawn offscreen, against the test environment's
 * model and manual scheduler. Each test shows or closes windows, then checks which windows exist,
 * their sizes, the model's page and the AppActivation policy. Work the coordinator posts only runs
 * when a test calls runPosted, so a test can check the state both before and after that turn. The
 * last test breaks the database path to see the storage-error placeholder and its retry button.
 */
#include "DrevanApp/Shell/AppWindowCoordinator.h"
#include "DrevanApp/Shell/AppActivation.h"
#include "DrevanApp/Shell/AppWindow.h"
#include "DrevanApp/Shell/Placeholders.h"
#include "DrevanApp/Shell/RootPlaceholder.h"
#include "Support/AppTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <filesystem>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::AppTestEnvironment;
using Policy = AppActivation::Policy;

// The coordinator over a model of the test environment: the real windows offscreen, the manual scheduler.
class AppWindowCoordinatorTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so env and activation exist before the coordinator
    // takes them; the model is made and attached in the body.
    AppWindowCoordinatorTest() : coordinator(activation, env.scheduler) {
        env.makeModel();
        coordinator.attach(*env.model, makeMainWindowPlaceholder, makeFirstRunPlaceholder);
    }

    AppTestEnvironment env;
    AppActivation activation;
    AppWindowCoordinator coordinator;
};

TEST_F(AppWindowCoordinatorTest, OneMainWindowSwitchedToTheAskedPage) {
    coordinator.showMain(std::nullopt);
    QPointer<AppWindow> first = coordinator.mainWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("tarnwick"));
    // A new main window opens at 1040×720 with a minimum size of 820×600.
    EXPECT_EQ(first->size(), QSize(1040, 720));
    EXPECT_EQ(first->minimumSize(), QSize(820, 600));
    EXPECT_EQ(activation.policy(), Policy::regular);

    // A second call reuses the same window and only switches the model's page.
    coordinator.showMain(MainDestination::sessions);
    EXPECT_EQ(coordinator.mainWindow(), first.data());
    EXPECT_EQ(env.model->destination(), MainDestination::sessions);
    int windows = 0;
    // Counts the visible AppWindows among all top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += qobject_cast<AppWindow*>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

TEST_F(AppWindowCoordinatorTest, TwoOnboardingCallsShowOneFixedWindow) {
    coordinator.showOnboarding();
    QPointer<AppWindow> first = coordinator.onboardingWindow();
    coordinator.showOnboarding();
    EXPECT_EQ(coordinator.onboardingWindow(), first.data());
    EXPECT_EQ(first->size(), QSize(540, 620));
    // Equal minimum and maximum sizes keep the onboarding window at one fixed size.
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
}

TEST_F(AppWindowCoordinatorTest, TrayOnlyOnlyOneTurnAfterTheLastWindowCloses) {
    coordinator.showMain(std::nullopt);
    coordinator.showOnboarding();
    coordinator.mainWindow()->close();
    // The onboarding window is still open, so the policy stays regular even after the posted turn
    // runs.
    env.scheduler.runPosted();
    EXPECT_EQ(activation.policy(), Policy::regular);
    // A closed main window is forgotten at once.
    EXPECT_EQ(coordinator.mainWindow(), nullptr);

    coordinator.onboardingWindow()->close();
    EXPECT_EQ(coordinator.onboardingWindow(), nullptr);
    // The policy only changes once the posted turn runs.
    EXPECT_EQ(activation.policy(), Policy::regular);
    env.scheduler.runPosted();
    EXPECT_EQ(activation.policy(), Policy::accessory);
}

TEST_F(AppWindowCoordinatorTest, CloseAndShowInOneTurnNeverTrayOnly) {
    coordinator.showOnboarding();
    QSignalSpy changes(&activation, &AppActivation::policyChanged);
    // Closing one window and showing another in the same turn must never emit a policy change.
    coordinator.closeOnboarding();
    coordinator.showMain(std::nullopt);
    env.scheduler.runPosted();
    EXPECT_EQ(activation.policy(), Policy::regular);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(AppWindowCoordinatorTest, ReopenAfterCloseGivesAFreshWindowOnTheLastPage) {
    coordinator.showMain(MainDestination::insights);
    QPointer<AppWindow> first = coordinator.mainWindow();
    first->resize(900, 650);
    first->close();
    // Runs the deferred delete so the closed window is really destroyed and the QPointer turns
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // deleted and forgotten
    coordinator.showMain(std::nullopt);
    ASSERT_TRUE(coordinator.mainWindow());
    // The fresh window opens at the default size, not at the closed window's 900×650, while the
    // model keeps the last page.
    EXPECT_EQ(coordinator.mainWindow()->size(), QSize(1040, 720));
    EXPECT_EQ(env.model->destination(), MainDestination::insights);
    // Its content is the RootPlaceholder that makeMainWindowPlaceholder builds.
    auto* root = qobject_cast<RootPlaceholder*>(coordinator.mainWindow()->content());
    ASSERT_TRUE(root);
}

TEST_F(AppWindowCoordinatorTest, PlaceholdersFollowTheStorageError) {
    // The old model is dropped before its database files are removed.
    env.model.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(env.databasePath() + suffix);
    // A folder in place of the database file makes opening the database fail, which gives the
    // storage error.
    std::filesystem::create_directories(env.databasePath());
    env.makeModel();
    // The coordinator is attached again, to the new model.
    coordinator.attach(*env.model, makeMainWindowPlaceholder, makeFirstRunPlaceholder);
    coordinator.showMain(std::nullopt);
    bool shown = false;
    for (QLabel* label : coordinator.mainWindow()->findChildren<QLabel*>())
        shown = shown || (label->text() == QStringLiteral("Couldn’t load your data.") && label->isVisible());
    EXPECT_TRUE(shown);
    // Removing the folder lets the retry open the database.
    std::filesystem::remove_all(env.databasePath());
    QAbstractButton* retry = nullptr;
    for (QAbstractButton* button : coordinator.mainWindow()->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QStringLiteral("Try again"))
            retry = button;
    ASSERT_TRUE(retry);
    // Retrying clears the storage error, and the error label must then be hidden.
    retry->click();
    EXPECT_FALSE(env.model->storageError());
    for (QLabel* label : coordinator.mainWindow()->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Couldn’t load your data.")) {
            EXPECT_FALSE(label->isVisible());
        }
    }
}

} // namespace
} // namespace drevan
