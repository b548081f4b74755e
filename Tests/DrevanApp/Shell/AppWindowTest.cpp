// A window of the app on the offscreen screen (800x800 at scale 1) under a desktop the test makes up: a top
// panel's strut and the window manager's frame.

#include "DrevanApp/Shell/AppWindow.h"

#include "Fakes/FakePanelStruts.h"
#include "Fakes/FakeWindowFrames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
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

    // A window whose content is a header 120 high that stays, over a body that scrolls and is laid out in no
    // less than `minimum`, as a page is: the window's usual minimum.
    AppWindow* makeWindow(QSize preferred, QSize minimum = QSize(300, 200), bool resizable = true) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* header = new QWidget;
        header->setObjectName(QStringLiteral("header"));
        header->setFixedHeight(kHeader);
        column->addWidget(header);
        auto* body = new QScrollArea;
        body->setObjectName(QStringLiteral("body"));
        body->setFrameShape(QFrame::NoFrame);
        body->setWidgetResizable(true);
        auto* page = new QWidget;
        page->setMinimumSize(minimum - QSize(0, kHeader));
        body->setWidget(page);
        column->addWidget(body, 1);
        auto* window = new AppWindow(content, DesktopGeometry{&panels, &frames});
        window->setSizes({preferred, minimum, resizable});
        return window;
    }

    static QScrollArea* body(AppWindow& window) {
        return window.content()->findChild<QScrollArea*>(QStringLiteral("body"));
    }
    static QWidget* header(AppWindow& window) {
        return window.content()->findChild<QWidget*>(QStringLiteral("header"));
    }

    static constexpr int kHeader = 120;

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
    std::unique_ptr<AppWindow> first(makeWindow(QSize(1000, 1000)));
    first->placeOn(screen());
    EXPECT_EQ(first->geometry(), QRect(0, 30, 800, 770));
    showFramed(*first);
    EXPECT_EQ(first->geometry(), withFrame);

    std::unique_ptr<AppWindow> second(makeWindow(QSize(1000, 1000)));
    second->placeOn(screen());
    EXPECT_EQ(second->geometry(), withFrame);
    showFramed(*second);
    EXPECT_EQ(second->geometry(), withFrame);
}

// A window that fits opens in the middle of the area with its frame.
TEST_F(AppWindowTest, OpensInTheMiddleOfTheAreaBelowThePanel) {
    frames.seen = frames.frame;
    std::unique_ptr<AppWindow> window(makeWindow(QSize(400, 300)));
    window->placeOn(screen());
    showFramed(*window);
    // The room inside the frame: x 5 to 794, y 59 to 794.
    EXPECT_EQ(window->geometry(), QRect(5 + (790 - 400) / 2, 59 + (736 - 300) / 2, 400, 300));
}

struct RoomCase final {
    const char* name;
    QSize preferred;
    QSize minimum;
    bool resizable;
    QSize expected;        // the window's size
    QSize expectedMinimum; // the least it may be made; a side of -1 for the fixed parts' own
    bool scrolls;
};

void PrintTo(const RoomCase& c, std::ostream* out) {
    *out << c.name;
}

class AppWindowRoomTest : public AppWindowTest, public ::testing::WithParamInterface<RoomCase> {};

// Below the 30 px panel and inside the frame the window has 790x736. It takes its preferred size where that
// fits, else the largest that does down to its minimum; below that all the room, its minimum lowered to its
// fixed parts and a small body, and only its body scrolls: the header stays, and the window has no scroll
// bar of its own.
TEST_P(AppWindowRoomTest, TakesTheLargestSizeTheScreenHolds) {
    const RoomCase& c = GetParam();
    std::unique_ptr<AppWindow> window(makeWindow(c.preferred, c.minimum, c.resizable));
    window->placeOn(screen());
    showFramed(*window);
    EXPECT_EQ(window->size(), c.expected);
    const QSize fixedParts = window->content()->minimumSizeHint();
    ASSERT_LT(fixedParts.height(), 300) << "the header and a small body";
    const QSize least(c.expectedMinimum.width() < 0 ? fixedParts.width() : c.expectedMinimum.width(),
                      c.expectedMinimum.height() < 0 ? fixedParts.height() : c.expectedMinimum.height());
    EXPECT_EQ(window->minimumSize(), least);
    EXPECT_EQ(window->maximumSize(), c.resizable ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : c.expected);
    EXPECT_TRUE(window->findChildren<QScrollArea*>().size() == 1) << "the body's, and no window-wide one";
    // The body's scroll area follows the new size as its layout settles.
    const QScrollBar* bar = body(*window)->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() == c.scrolls; }));
    EXPECT_EQ(window->content()->geometry(), window->rect());
    EXPECT_EQ(header(*window)->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_FALSE(body(*window)->horizontalScrollBar()->isVisible());
    const QRect frame = window->geometry().marginsAdded(*frames.frame);
    EXPECT_TRUE(QRect(0, 30, 800, 770).contains(frame)) << "the frame on the screen below the panel";
}

INSTANTIATE_TEST_SUITE_P(Windows, AppWindowRoomTest,
                         ::testing::Values(RoomCase{"Fits", QSize(600, 500), QSize(300, 200), true,
                                                    QSize(600, 500), QSize(300, 200), false},
                                           RoomCase{"ShrinksToTheRoom", QSize(1000, 1000), QSize(300, 200),
                                                    true, QSize(790, 736), QSize(300, 200), false},
                                           RoomCase{"BelowItsMinimum", QSize(1000, 1000), QSize(700, 750),
                                                    true, QSize(790, 736), QSize(700, -1), true},
                                           RoomCase{"FixedFits", QSize(540, 620), QSize(500, 570), false,
                                                    QSize(540, 620), QSize(540, 620), false},
                                           RoomCase{"FixedShrinksToTheRoom", QSize(540, 760), QSize(500, 700),
                                                    false, QSize(540, 736), QSize(540, 736), false},
                                           RoomCase{"FixedBelowItsMinimum", QSize(540, 800), QSize(500, 750),
                                                    false, QSize(540, 736), QSize(540, 736), true}),
                         [](const ::testing::TestParamInfo<RoomCase>& info) {
                             return std::string(info.param.name);
                         });

// A window below its minimum on one screen is at its minimum again, with no scroll bar, once its screen
// holds that: the minimum is lowered only for a screen too small.
TEST_F(AppWindowTest, ItsMinimumAgainWhereTheScreenHoldsIt) {
    std::unique_ptr<AppWindow> window(makeWindow(QSize(760, 760), QSize(700, 750)));
    window->placeOn(screen());
    showFramed(*window);
    ASSERT_EQ(window->minimumSize(), QSize(700, window->content()->minimumSizeHint().height()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body(*window)->verticalScrollBar()->isVisible(); }));

    panels.reading.reset(); // the panel gone: 790x766 inside the frame
    emit window->windowHandle()->screenChanged(&screen());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->minimumSize(), QSize(700, 750));
    EXPECT_GE(window->height(), 750);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !body(*window)->verticalScrollBar()->isVisible(); }));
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
    std::unique_ptr<AppWindow> window(makeWindow(QSize(1000, 1000)));
    window->placeOn(screen());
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
