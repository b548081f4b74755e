#include "DrevanApp/Shell/AppWindowCoordinator.h"
#include "DrevanApp/Shell/AppActivation.h"
#include "DrevanApp/Shell/AppWindow.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SentAccessibleEvents.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// Window content of many widgets, as a page with a long list of goals is.
QWidget* longListContent(AppModel&) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < 40; ++i) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->addWidget(new QLabel(QStringLiteral("Goal %1").arg(i)));
        line->addWidget(new QPushButton(QStringLiteral("Start")));
        column->addWidget(row);
    }
    return content;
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

// Either window is told to screen readers as its content appearing, not as each widget in it showing: they
// meet those through the window. Told one by one, the widgets of a window with a long list kept Orca busy for
// seconds before it said the window and its focus. A widget shown later in the window is told as ever.
TEST_F(AppWindowCoordinatorTest, AWindowShownIsToldAsItsContentAppearingNotAsEachWidgetInIt) {
    coordinator.attach(*env.model, longListContent, longListContent);
    std::unique_ptr<testing::ShowsTold> told;
    coordinator.setWindowDecorator(
        [&told](QWidget* window) { told = std::make_unique<testing::ShowsTold>(window); });
    for (const bool main : {true, false}) {
        SCOPED_TRACE(main ? "the main window" : "the first-run window");
        if (main)
            coordinator.showMain(std::nullopt);
        else
            coordinator.showOnboarding();
        AppWindow* window = main ? coordinator.mainWindow() : coordinator.onboardingWindow();
        ASSERT_TRUE(window && told);
        EXPECT_EQ(testing::ShowsTold::shown(), std::vector<const QObject*>{window->content()});

        testing::sentAccessibleEvents().clear();
        QLabel* line = window->content()->findChild<QLabel*>();
        line->hide();
        line->show();
        EXPECT_EQ(testing::ShowsTold::shown(), std::vector<const QObject*>{line});
    }
}

// Either window closed is told to screen readers as its content going, not as each widget in it hiding: told
// one by one, the two thousand widgets of a Focus page with hundreds of goals kept Orca busy long after the
// window had gone, and the window opened again was not heard meanwhile. The window is gone whole, and closed
// again later it is told the same way.
TEST_F(AppWindowCoordinatorTest, AWindowClosedIsToldAsItsContentGoingNotAsEachWidgetInIt) {
    coordinator.attach(*env.model, longListContent, longListContent);
    std::unique_ptr<testing::ShowsTold> told;
    coordinator.setWindowDecorator(
        [&told](QWidget* window) { told = std::make_unique<testing::ShowsTold>(window); });
    const auto hidden = [] {
        std::vector<const QObject*> objects;
        for (const testing::SentAccessibleEvent& event : testing::sentAccessibleEvents())
            if (event.type == QAccessible::ObjectHide)
                objects.push_back(event.object);
        return objects;
    };
    for (const bool main : {true, false, true}) {
        SCOPED_TRACE(main ? "the main window" : "the first-run window");
        if (main)
            coordinator.showMain(std::nullopt);
        else
            coordinator.showOnboarding();
        QPointer<AppWindow> window = main ? coordinator.mainWindow() : coordinator.onboardingWindow();
        ASSERT_TRUE(window && told);
        const QWidget* content = window->content();
        testing::sentAccessibleEvents().clear();
        ASSERT_TRUE(window->close());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(hidden(), std::vector<const QObject*>{content});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the closed window was kept";
    }
}

} // namespace
} // namespace drevan
