// A window of the app on the offscreen screen (800x800 at scale 1) under a desktop the test makes up: a top
// panel's strut and the window manager's frame.

#include "DrevanApp/Shell/AppWindow.h"

#include "Fakes/FakePanelStruts.h"
#include "Fakes/FakeWindowFrames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace drevan {
namespace {

using testing::FakePanelStruts;
using testing::FakeWindowFrames;

// A 30 px panel along the top of the screen; xfwm4's frame, 5 px borders and a 29 px title bar.
class AppWindowTest : public ::testing::Test {
protected:
    AppWindowTest() {
        panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 30, 0, 799}}};
        frames.frame = QMargins(5, 29, 5, 5);
    }

    AppWindow* makeWindow() {
        auto* window = new AppWindow(new QWidget, DesktopGeometry{&panels, &frames});
        window->setMinimumSize(300, 200);
        return window;
    }

    // Shows `window` and waits until it is on screen and has been fitted with its frame.
    static void showFramed(AppWindow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->isExposed(); }));
        QCoreApplication::sendPostedEvents();
    }

    QScreen& screen() { return *QGuiApplication::primaryScreen(); }

    FakePanelStruts panels;
    FakeWindowFrames frames;
};

// Too large for the screen, the window opens below the panel as large as the screen holds: without a frame
// until the window manager has drawn one, then with it, and a window opened after with it from the start.
TEST_F(AppWindowTest, OpensBelowThePanelWithItsFrameInsideTheScreen) {
    ASSERT_EQ(screen().geometry(), QRect(0, 0, 800, 800));
    const QRect withFrame(5, 30 + 29, 800 - 10, 800 - 30 - 29 - 5);
    std::unique_ptr<AppWindow> first(makeWindow());
    first->placeOn(screen(), QSize(1000, 1000));
    EXPECT_EQ(first->geometry(), QRect(0, 30, 800, 770));
    showFramed(*first);
    EXPECT_EQ(first->geometry(), withFrame);

    std::unique_ptr<AppWindow> second(makeWindow());
    second->placeOn(screen(), QSize(1000, 1000));
    EXPECT_EQ(second->geometry(), withFrame);
    showFramed(*second);
    EXPECT_EQ(second->geometry(), withFrame);
}

// A window that fits opens in the middle of the area with its frame.
TEST_F(AppWindowTest, OpensInTheMiddleOfTheAreaBelowThePanel) {
    frames.seen = frames.frame;
    std::unique_ptr<AppWindow> window(makeWindow());
    window->placeOn(screen(), QSize(400, 300));
    showFramed(*window);
    // The room inside the frame: x 5 to 794, y 59 to 794.
    EXPECT_EQ(window->geometry(), QRect(5 + (790 - 400) / 2, 59 + (736 - 300) / 2, 400, 300));
}

// A screen smaller than the minimum: the minimum, its title bar on the screen.
TEST_F(AppWindowTest, TheMinimumOnAScreenTooSmallForIt) {
    std::unique_ptr<AppWindow> window(makeWindow());
    window->setMinimumSize(900, 900);
    window->placeOn(screen(), QSize(1000, 1000));
    showFramed(*window);
    EXPECT_EQ(window->geometry(), QRect(5, 59, 900, 900));
}

struct StateCase final {
    const char* name;
    Qt::WindowState state;
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

class AppWindowStateTest : public AppWindowTest, public ::testing::WithParamInterface<StateCase> {};

// A maximized or full-screen window is as large as the window manager makes it: never resized to fit a
// frame or the panels.
TEST_P(AppWindowStateTest, IsLeftToTheWindowManager) {
    std::unique_ptr<AppWindow> window(makeWindow());
    window->placeOn(screen(), QSize(1000, 1000));
    window->setWindowState(GetParam().state);
    showFramed(*window);
    ASSERT_TRUE(window->windowState() & GetParam().state);
    const QRect given = window->geometry();
    // And again when it comes onto a screen.
    emit window->windowHandle()->screenChanged(&screen());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->geometry(), given);
    EXPECT_TRUE(window->windowState() & GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(States, AppWindowStateTest,
                         ::testing::Values(StateCase{"Maximized", Qt::WindowMaximized},
                                           StateCase{"FullScreen", Qt::WindowFullScreen}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drevan
