#include "DrevanApp/Shell/AppWindowCoordinator.h"
#include "DrevanApp/Shell/AppActivation.h"
#include "DrevanApp/Shell/AppWindow.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::AppTestEnvironment;
using Policy = AppActivation::Policy;

// Window content that names the window it stands in: the coordinator places content, it never looks inside.
QWidget* mainContent(AppModel&) {
    return new QLabel(QStringLiteral("main"));
}
QWidget* onboardingContent(AppModel&) {
    return new QLabel(QStringLiteral("first run"));
}

// The coordinator over a model of the test environment: the real windows offscreen, the manual scheduler.
class AppWindowCoordinatorTest : public ::testing::Test {
protected:
    AppWindowCoordinatorTest() : coordinator(activation, env.scheduler) {
        env.makeModel();
        coordinator.attach(*env.model, mainContent, onboardingContent);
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
    // 1040x720 in the middle of a screen that holds it; the offscreen screen, 800x800, is narrower than the
    // minimum: the window is as wide as the screen, and may be made as narrow as its content's fixed parts
    // (here a label's width).
    EXPECT_EQ(first->minimumSize(), QSize(first->content()->minimumSizeHint().width(), 600));
    EXPECT_EQ(first->geometry(), QRect(0, 40, 800, 720));
    EXPECT_EQ(activation.policy(), Policy::regular);

    coordinator.showMain(MainDestination::sessions);
    EXPECT_EQ(coordinator.mainWindow(), first.data());
    EXPECT_EQ(env.model->destination(), MainDestination::sessions);
    int windows = 0;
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
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
}

TEST_F(AppWindowCoordinatorTest, TrayOnlyOnlyOneTurnAfterTheLastWindowCloses) {
    coordinator.showMain(std::nullopt);
    coordinator.showOnboarding();
    coordinator.mainWindow()->close();
    env.scheduler.runPosted();
    EXPECT_EQ(activation.policy(), Policy::regular);
    EXPECT_EQ(coordinator.mainWindow(), nullptr);

    coordinator.onboardingWindow()->close();
    EXPECT_EQ(coordinator.onboardingWindow(), nullptr);
    EXPECT_EQ(activation.policy(), Policy::regular);
    env.scheduler.runPosted();
    EXPECT_EQ(activation.policy(), Policy::accessory);
}

TEST_F(AppWindowCoordinatorTest, CloseAndShowInOneTurnNeverTrayOnly) {
    coordinator.showOnboarding();
    QSignalSpy changes(&activation, &AppActivation::policyChanged);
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // deleted and forgotten
    coordinator.showMain(std::nullopt);
    ASSERT_TRUE(coordinator.mainWindow());
    EXPECT_EQ(coordinator.mainWindow()->size(), QSize(800, 720)); // as a new window opens on this screen
    EXPECT_EQ(env.model->destination(), MainDestination::insights);
    auto* content = qobject_cast<QLabel*>(coordinator.mainWindow()->content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->text(), QStringLiteral("main"));
}

} // namespace
} // namespace drevan
