// The built DrevanApp under a real window manager and panel, as on Xfce: xfwm4 frames its windows (a title
// bar and borders, which it announces as _NET_FRAME_EXTENTS) and xfce4-panel keeps 27 px along the top of a
// 1920x1080 screen. At scale 1.5 (QT_SCALE_FACTOR) the main window, 1040x720 units, is 1560x1080 pixels:
// taller than the screen below the panel. It opens with its frame on the screen below the panel; it is laid
// out again when the desktop's DPI changes while it is open (xfsettingsd's Xft/DPI); and a window the window
// manager maximizes is left as the window manager has it when Qt moves it onto another monitor.

#include "AccessibleControls.h"
#include "Linux/XfceSettingsDaemon.h"
#include "RealPanel.h"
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
using testing::ChildProcess;
using testing::runUntil;
using testing::XfceSettingsDaemon;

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

bool runs(const QStringList& command) {
    QProcess process;
    process.start(command.front(), command.mid(1));
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Waits for the next event of `type` on `x11` that `matches`, up to 10 s.
template <typename Event, typename Matches>
bool waitForEvent(xcb_connection_t* x11, std::uint8_t type, Matches matches) {
    bool seen = false;
    runUntil(
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x11)) {
                if ((event->response_type & 0x7F) == type && matches(*reinterpret_cast<Event*>(event)))
                    seen = true;
                std::free(event);
                if (seen)
                    break;
            }
            return seen;
        },
        10000);
    return seen;
}

// Until a client has handled every event the X server sent it before now: it answers a ping (_NET_WM_PING,
// which Qt answers as it reads it) each time, and a turn of its event loop, with what was posted in it, lies
// between two answers.
bool pingThrough(xcb_window_t window, int turns) {
    const Connection x11 = connectX();
    const xcb_window_t root = rootOf(x11.get());
    // Qt sends its answer to the root window for whoever selects its structure events.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x11.get(), root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(x11.get(), "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(x11.get(), "_NET_WM_PING");
    for (int turn = 1; turn <= turns; ++turn) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = std::uint32_t(turn);
        event.data.data32[2] = window;
        xcb_send_event(x11.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(x11.get());
        const bool answered = waitForEvent<xcb_client_message_event_t>(
            x11.get(), XCB_CLIENT_MESSAGE, [&](const xcb_client_message_event_t& answer) {
                return answer.data.data32[0] == ping && answer.data.data32[1] == std::uint32_t(turn);
            });
        if (!answered)
            return false;
    }
    return true;
}

// Until the window manager has handled every request made of it before now: it answers a request for the
// frame a window of this test's would get (_NET_REQUEST_FRAME_EXTENTS) by setting it on that window.
bool windowManagerThrough() {
    const Connection x11 = connectX();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11.get())).data;
    const xcb_window_t window = xcb_generate_id(x11.get());
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x11.get(), XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t extents = atom(x11.get(), "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(x11.get(), "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(x11.get(), 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x11.get());
    return waitForEvent<xcb_property_notify_event_t>(
        x11.get(), XCB_PROPERTY_NOTIFY,
        [&](const xcb_property_notify_event_t& notify) { return notify.atom == extents; });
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

bool maximized(const FramedWindow& window) {
    const Connection x11 = connectX();
    const xcb_atom_t vertically = atom(x11.get(), "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontally = atom(x11.get(), "_NET_WM_STATE_MAXIMIZED_HORZ");
    const auto has = [&window](xcb_atom_t state) {
        return std::find(window.states.begin(), window.states.end(), state) != window.states.end();
    };
    return has(vertically) && has(horizontally);
}

// Asks the window manager to maximize `window`, as a taskbar's or the title bar's maximize does
// (_NET_WM_STATE).
void maximize(xcb_window_t window) {
    const Connection x11 = connectX();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(x11.get(), "_NET_WM_STATE");
    event.data.data32[0] = 1; // add
    event.data.data32[1] = atom(x11.get(), "_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[2] = atom(x11.get(), "_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[3] = 2; // from a pager, as a user's action
    xcb_send_event(x11.get(), 0, rootOf(x11.get()),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x11.get());
}

// The least size the window manager lets the user give `window` (WM_NORMAL_HINTS), in pixels.
std::optional<QSize> minimumHint(xcb_window_t window) {
    const Connection x11 = connectX();
    // flags, then x, y, width, height (obsolete), then the minimum width and height.
    const auto hints = cardinals(x11.get(), window, "WM_NORMAL_HINTS", atom(x11.get(), "WM_SIZE_HINTS"));
    constexpr std::uint32_t kMinimumSize = 1u << 4;
    if (hints.size() < 7 || !(hints[0] & kMinimumSize))
        return std::nullopt;
    return QSize(int(hints[5]), int(hints[6]));
}

std::string describe(const std::optional<QSize>& size) {
    return size ? std::to_string(size->width()) + "x" + std::to_string(size->height()) : "none";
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
        // xfwm4 now and then passes over a request made while it still settles a window it has just mapped.
        bool isMaximized = false;
        for (int tries = 0, wait = 1000; tries < 5 && !isMaximized; ++tries, wait *= 2) {
            maximize(window->id);
            isMaximized = runUntil([&] { return (window = mainWindow()) && maximized(*window); }, wait);
        }
        ASSERT_TRUE(isMaximized) << "the window manager never maximized the window";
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
    // xfwm4 now and then passes over a request made while it still settles a window it has just mapped: the
    // request is made again, each time waiting twice as long, as a user clicks again.
    bool isMaximized = false;
    for (int tries = 0, wait = 1000; tries < 5 && !isMaximized; ++tries, wait *= 2) {
        maximize(window->id);
        isMaximized = runUntil(
            [&] { return (window = mainWindow()) && maximized(*window) && window->frame == area; }, wait);
    }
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
