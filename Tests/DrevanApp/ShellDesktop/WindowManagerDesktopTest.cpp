// The built DrevanApp under a real window manager and panel, as on Xfce: xfwm4 frames its windows (a title
// bar and borders, which it announces as _NET_FRAME_EXTENTS) and xfce4-panel keeps 27 px along the top of a
// 1920x1080 screen. At scale 1.5 (QT_SCALE_FACTOR) the main window, 1040x720 units, is 1560x1080 pixels:
// taller than the screen below the panel. It opens with its frame on the screen below the panel.

#include "RealPanel.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace drevan {
namespace {

using testing::runUntil;

using Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

Connection connectX() {
    return Connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
}

xcb_atom_t atom(xcb_connection_t* x11, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

xcb_window_t rootOf(xcb_connection_t* x11) {
    return xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
}

// The 32-bit values of a property of `window`.
std::vector<std::uint32_t> cardinals(xcb_connection_t* x11, xcb_window_t window, const char* name,
                                     xcb_atom_t type = XCB_ATOM_CARDINAL) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(x11, xcb_get_property(x11, 0, window, atom(x11, name), type, 0, 64), nullptr);
    if (property && property->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
        values.assign(data, data + property->value_len);
    }
    std::free(property);
    return values;
}

// The window manager's work area: the screen less the panels' struts.
std::optional<QRect> workArea() {
    const Connection x11 = connectX();
    const auto area = cardinals(x11.get(), rootOf(x11.get()), "_NET_WORKAREA");
    if (area.size() < 4)
        return std::nullopt;
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

bool windowManagerRuns() {
    const Connection x11 = connectX();
    return !cardinals(x11.get(), rootOf(x11.get()), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
}

// The app's main window as the user sees it: the window itself and the frame around it, in pixels on the
// screen.
struct FramedWindow final {
    xcb_window_t id = 0;
    QRect window;
    QRect frame;
    std::vector<std::uint32_t> states;
};

std::string describe(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " +
           std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

// The largest of the app's mapped windows, with the window manager's frame around it: the top-level window
// that holds it, or the window itself where no window manager framed it.
std::optional<FramedWindow> mainWindow() {
    const Connection x11 = connectX();
    const xcb_window_t root = rootOf(x11.get());
    std::optional<FramedWindow> largest;
    for (const testing::DesktopWindow& found : testing::visibleWindows()) {
        FramedWindow window;
        window.id = found.id;
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x11.get(), xcb_get_geometry(x11.get(), window.id), nullptr);
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            x11.get(), xcb_translate_coordinates(x11.get(), window.id, root, 0, 0), nullptr);
        if (geometry && at)
            window.window = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(at);
        xcb_window_t topLevel = window.id;
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(x11.get(), xcb_query_tree(x11.get(), topLevel), nullptr);
            const xcb_window_t parent = tree ? tree->parent : root;
            std::free(tree);
            if (parent == root || parent == XCB_WINDOW_NONE)
                break;
            topLevel = parent;
        }
        xcb_get_geometry_reply_t* frame =
            xcb_get_geometry_reply(x11.get(), xcb_get_geometry(x11.get(), topLevel), nullptr);
        if (frame)
            window.frame = QRect(frame->x, frame->y, frame->width, frame->height);
        std::free(frame);
        window.states = cardinals(x11.get(), window.id, "_NET_WM_STATE", XCB_ATOM_ATOM);
        if (!window.window.isEmpty() && (!largest || window.window.width() > largest->window.width()))
            largest = window;
    }
    return largest;
}

class WindowManagerTest : public testing::RealPanelTest {
protected:
    void TearDown() override {
        RealPanelTest::TearDown();
        if (windowManager_ && windowManager_->state() != QProcess::NotRunning) {
            windowManager_->kill();
            windowManager_->waitForFinished(5000);
        }
    }

    // Xfce's desktop: the panel along the top, its strut 27 px (26 px and its border), then xfwm4 (its
    // settings in the panel's xfconfd); waits until the window manager's work area leaves the panel out.
    void startXfceDesktop() {
        startXfcePanel(std::nullopt, 26);
        // Read while the panel's window is still the screen's own: the window manager frames it.
        ASSERT_TRUE(runUntil([&] { return (panel = testing::topStrutOver(960)) > 0; }, 20000))
            << "the panel reserves no room";
        windowManager_ = std::make_unique<QProcess>();
        windowManager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager_->setStandardOutputFile(QProcess::nullDevice());
        windowManager_->start(QStringLiteral("xfwm4"),
                              {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")});
        ASSERT_TRUE(windowManager_->waitForStarted(10000)) << "xfwm4 is not installed";
        ASSERT_TRUE(runUntil(&windowManagerRuns, 20000)) << "xfwm4 never took the screen";
        std::optional<QRect> area;
        ASSERT_TRUE(runUntil([&] { return (area = workArea()) && area->top() == panel; }, 20000))
            << "the window manager's work area never left the panel out";
    }

    int panel = 0;

private:
    std::unique_ptr<QProcess> windowManager_;
};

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

} // namespace
} // namespace drevan
