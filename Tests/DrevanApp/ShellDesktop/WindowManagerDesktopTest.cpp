// The built DrevanApp under a real window manager and panel, as on Xfce: xfwm4 frames its windows (a title
// bar and borders, which it announces as _NET_FRAME_EXTENTS) and xfce4-panel keeps 27 px along the top of a
// 1920x1080 screen. At scale 1.5 (QT_SCALE_FACTOR) the main window, 1040x720 units, is 1560x1080 pixels:
// taller than the screen below the panel. It opens with its frame on the screen below the panel; it is laid
// out again when the desktop's DPI changes while it is open (xfsettingsd's Xft/DPI); and a window the window
// manager maximizes is left as the window manager has it when Qt moves it onto another monitor.

#include "WindowManagerDesktop.h"
#include "AccessibleControls.h"
#include "Linux/XfceSettingsDaemon.h"
#include "Support/ChildProcess.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::atom;
using testing::cardinals;
using testing::ChildProcess;
using testing::Connection;
using testing::connectX;
using testing::describe;
using testing::FramedWindow;
using testing::maximize;
using testing::maximized;
using testing::maximizeUntil;
using testing::minimumHint;
using testing::pingThrough;
using testing::rootOf;
using testing::runs;
using testing::runUntil;
using testing::WindowManagerTest;
using testing::windowManagerThrough;
using testing::workArea;
using testing::XfceSettingsDaemon;

// The app's main window: the widest of its windows, with its frame.
std::optional<FramedWindow> mainWindow() {
    return testing::widestWindow();
}

TEST_F(WindowManagerTest, AtOneAndAHalfTheMainWindowOpensWithItsFrameOnTheScreenBelowThePanel) {
    ASSERT_NO_FATAL_FAILURE(startXfceDesktop());
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    testing::markOnboardingDone();
    launch();
    const QRect belowThePanel(0, panel, 1920, 1080 - panel);
    std::optional<FramedWindow> window;
    // The window manager frames the window as it maps it; the window is laid out again once it has the frame.
    runUntil([&] { return (window = mainWindow()) && belowThePanel.contains(window->frame); }, 20000);
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    std::cout << "panel " << panel << " px; window " << describe(window->window) << "; frame "
              << describe(window->frame) << "\n";
    EXPECT_TRUE(belowThePanel.contains(window->frame))
        << "the frame is " << describe(window->frame) << ", the screen below the panel "
        << describe(belowThePanel);
    EXPECT_NE(window->frame, window->window) << "xfwm4 never framed the window";
    // Never below its minimum, 820x600 units.
    EXPECT_GE(window->window.width(), 1230);
    EXPECT_GE(window->window.height(), 900);
}

// A change of the desktop's DPI with the main window open, and the window's minimum (820x600 units) in
// pixels at the new DPI.
struct Rescale final {
    const char* name;
    int fromDpi;
    int toDpi;
    QSize minimum;
    bool maximized = false; // by the window manager, before the change
};

// Names the row in test listings, where the bytes of the row would otherwise show.
void PrintTo(const Rescale& row, std::ostream* out) {
    *out << row.name;
}

class RescaleTest : public WindowManagerTest, public ::testing::WithParamInterface<Rescale> {};

// An Xfce user changes the fonts' resolution (96 dots per inch is 100 %, 144 is 150 %) with the main window
// open: the XSettings manager publishes the new Xft/DPI and Qt takes the screen to the new scale, telling
// the window nothing. The window keeps its pixels, which at 150 % make less than its minimum. It is laid out
// again at the new scale, as after a move onto a screen of another: at least its minimum, its frame on the
// screen below the panel, its content filling it to its bottom edge (the sidebar's footer), and the window
// manager told its minimum in the new scale's pixels, so that the user can shrink it that far and no
// further. A maximized window stays as the window manager has it, its content laid out again for it.
TEST_P(RescaleTest, IsLaidOutAgainWhenTheDesktopsDpiChangesWhileItIsOpen) {
    const Rescale& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startXfceDesktop());
    const auto publishesDpi = [](int dpi) {
        return XfceSettingsDaemon::publishedInteger("Xft/DPI") == dpi * 1024;
    };
    ChildProcess registry(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
    ASSERT_EQ(registry.readLine(), "ready");
    AccessibleControls controls;
    XfceSettingsDaemon settings;
    ASSERT_TRUE(XfceSettingsDaemon::setDotsPerInch(row.fromDpi));
    ASSERT_TRUE(settings.start([&] { return publishesDpi(row.fromDpi); }))
        << "xfsettingsd never published " << row.fromDpi << " dpi";
    testing::markOnboardingDone();
    launch();
    std::optional<FramedWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = mainWindow()) && window->frame != window->window; }, 20000))
        << "the main window never showed framed";
    const QString footerName = QStringLiteral("This computer · Local data");
    std::optional<QRect> footer;
    ASSERT_TRUE(runUntil([&] { return (footer = controls.find(footerName)).has_value(); }))
        << "the main window shows no footer";
    ASSERT_TRUE(pingThrough(window->id, 3)) << "the app never answered";
    if (row.maximized) {
        const bool isMaximized =
            maximizeUntil(window->id, [&] { return (window = mainWindow()) && maximized(*window); });
        // Where the window manager left the frame, around which window, tells a request it passed over from
        // a window it never finished placing (its frame at 0,0 with the window inside it where it asked to
        // be).
        ASSERT_TRUE(isMaximized) << "the window manager never maximized the window: it is framed "
                                 << (window ? describe(window->frame) + " around " + describe(window->window)
                                            : std::string("nowhere"))
                                 << ", its least size " << describe(minimumHint(window ? window->id : 0))
                                 << ", the work area " << describe(workArea().value_or(QRect()));
        ASSERT_TRUE(pingThrough(window->id, 3)) << "the app never answered";
    }
    window = mainWindow();
    ASSERT_TRUE(window.has_value());
    const FramedWindow before = *window;
    footer = controls.find(footerName);
    ASSERT_TRUE(footer.has_value()) << "the main window shows no footer";
    std::cout << "at " << row.fromDpi << " dpi: window " << describe(window->window) << "; frame "
              << describe(window->frame) << "; least size " << describe(minimumHint(window->id))
              << "; footer " << describe(*footer) << " units\n";

    ASSERT_TRUE(XfceSettingsDaemon::setDotsPerInch(row.toDpi));
    ASSERT_TRUE(runUntil([&] { return publishesDpi(row.toDpi); }, 10000))
        << "xfsettingsd never published " << row.toDpi << " dpi";
    const QRect belowThePanel(0, panel, 1920, 1080 - panel);
    // Debian 12's Qt tells the accessibility bus where a control is in units, not pixels; the footer lies in
    // the window's last 60 units.
    const double scale = row.toDpi / 96.0;
    const auto footerAtTheBottom = [&](const QRect& shown, const QRect& footer) {
        const QRect units = QRectF(QPointF(shown.topLeft()) / scale, QSizeF(shown.size()) / scale).toRect();
        return units.adjusted(0, 0, 1, 1).contains(footer) && footer.bottom() >= units.bottom() - 60;
    };
    const auto fitted = [&](const FramedWindow& shown) {
        footer = controls.find(footerName);
        return belowThePanel.contains(shown.frame) && shown.window.width() >= row.minimum.width() &&
               shown.window.height() >= row.minimum.height() && minimumHint(shown.id) == row.minimum &&
               footer && footerAtTheBottom(shown.window, *footer);
    };
    runUntil([&] { return (window = mainWindow()) && fitted(*window); }, 20000);
    ASSERT_TRUE(window.has_value()) << "the main window is gone";
    const std::optional<QSize> least = minimumHint(window->id);
    std::cout << "at " << row.toDpi << " dpi: window " << describe(window->window) << "; frame "
              << describe(window->frame) << "; least size " << describe(least) << "; footer "
              << (footer ? describe(*footer) : std::string("nowhere")) << " units\n";
    EXPECT_TRUE(belowThePanel.contains(window->frame))
        << "the frame is " << describe(window->frame) << ", the screen below the panel "
        << describe(belowThePanel);
    EXPECT_GE(window->window.width(), row.minimum.width());
    EXPECT_GE(window->window.height(), row.minimum.height());
    EXPECT_EQ(describe(least), describe(row.minimum));
    EXPECT_TRUE(footer && footerAtTheBottom(window->window, *footer))
        << "the footer lies at " << (footer ? describe(*footer) : std::string("nowhere")) << " units";
    if (row.maximized) {
        EXPECT_TRUE(maximized(*window)) << "the window is no longer maximized";
        EXPECT_EQ(describe(window->frame), describe(before.frame));
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, RescaleTest,
                         ::testing::Values(Rescale{"Rises", 96, 144, QSize(1230, 900)},
                                           Rescale{"Falls", 144, 96, QSize(820, 600)},
                                           Rescale{"RisesMaximized", 96, 144, QSize(1230, 900), true}),
                         [](const auto& info) { return std::string(info.param.name); });

class MaximizedWindowTest : public WindowManagerTest {
protected:
    void TearDown() override {
        WindowManagerTest::TearDown();
        for (const char* name : {"LEFT", "RIGHT"})
            runs({QStringLiteral("xrandr"), QStringLiteral("--delmonitor"), QString::fromLatin1(name)});
    }
};

// The main window maximized by the window manager over the whole screen; the screen is then split into two
// monitors, 640 px on the left and 1280 px on the right, and Qt moves the window onto one of them. The
// window manager keeps it maximized over the screen: the app leaves it so, where it used to resize it to
// its new monitor, which took it out of the maximized state.
TEST_F(MaximizedWindowTest, IsLeftAsTheWindowManagerHasItWhenTheMonitorsChange) {
    ASSERT_NO_FATAL_FAILURE(startXfceDesktop());
    testing::markOnboardingDone();
    launch();
    std::optional<FramedWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = mainWindow()) && window->frame != window->window; }, 20000))
        << "the main window never showed framed";
    // The app has placed the window with its frame.
    ASSERT_TRUE(pingThrough(window->id, 3)) << "the app never answered";
    const QRect area = workArea().value_or(QRect());
    const bool isMaximized = maximizeUntil(
        window->id, [&] { return (window = mainWindow()) && maximized(*window) && window->frame == area; });
    ASSERT_TRUE(isMaximized) << "the window manager never maximized the window over its work area "
                             << describe(area) << ": it is framed "
                             << (window ? describe(window->frame) : std::string("nowhere"));
    const FramedWindow before = *window;
    std::cout << "maximized: window " << describe(before.window) << "; frame " << describe(before.frame)
              << "\n";

    ASSERT_TRUE(runs({QStringLiteral("xrandr"), QStringLiteral("--setmonitor"), QStringLiteral("LEFT"),
                      QStringLiteral("640/169x1080/286+0+0"), QStringLiteral("none")}))
        << "xrandr (x11-xserver-utils) is not installed";
    ASSERT_TRUE(runs({QStringLiteral("xrandr"), QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                      QStringLiteral("1280/338x1080/286+640+0"), QStringLiteral("screen")}));
    // Everything the app does on the change, and the window manager on what the app asks, is done.
    ASSERT_TRUE(pingThrough(before.id, 3)) << "the app never answered";
    ASSERT_TRUE(windowManagerThrough()) << "the window manager never answered";
    window = mainWindow();
    ASSERT_TRUE(window.has_value());
    std::cout << "after: window " << describe(window->window) << "; frame " << describe(window->frame)
              << "\n";
    EXPECT_TRUE(maximized(*window)) << "the window is no longer maximized";
    EXPECT_EQ(describe(window->frame), describe(before.frame));
}

} // namespace
} // namespace drevan
