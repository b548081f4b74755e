#pragma once

// The built DrevanApp under a real window manager (xfwm4) with the real xfce4-panel: how a test starts that
// desktop and reads the app's windows with the frames the window manager draws around them, through xcb
// (xdotool's window geometry is that of the frame's inside under a reparenting window manager).

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "RealPanel.h"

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
#include <vector>

namespace drevan::testing {

using Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

inline Connection connectX() {
    return Connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
}

inline xcb_atom_t atom(xcb_connection_t* x11, const char* name) {
    return X11Session::internAtom(x11, name);
}

inline xcb_window_t rootOf(xcb_connection_t* x11) {
    return xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
}

// The 32-bit values of a property of `window`.
inline std::vector<std::uint32_t> cardinals(xcb_connection_t* x11, xcb_window_t window, const char* name,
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
inline std::optional<QRect> workArea() {
    const Connection x11 = connectX();
    const auto area = cardinals(x11.get(), rootOf(x11.get()), "_NET_WORKAREA");
    if (area.size() < 4)
        return std::nullopt;
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

inline bool windowManagerRuns() {
    const Connection x11 = connectX();
    return !cardinals(x11.get(), rootOf(x11.get()), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
}

// A window of the app as the user sees it: the window itself and the frame around it, in pixels on the
// screen; a pop-up (the timer panel) has no frame and is placed by the app alone.
struct FramedWindow final {
    xcb_window_t id = 0;
    QRect window;
    QRect frame;
    std::vector<std::uint32_t> states;
    bool popup = false;
};

inline std::string describe(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " +
           std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

// The app's mapped windows whose title matches `title` (a pattern), each with the window manager's frame
// around it: the top-level window that holds it, or the window itself where no window manager framed it.
inline std::vector<FramedWindow> framedWindows(const QString& title = QStringLiteral("^tarnwick$")) {
    const Connection x11 = connectX();
    const xcb_window_t root = rootOf(x11.get());
    std::vector<FramedWindow> windows;
    for (const QString& id :
         xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        FramedWindow window;
        window.id = id.toUInt();
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x11.get(), xcb_get_geometry(x11.get(), window.id), nullptr);
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            x11.get(), xcb_translate_coordinates(x11.get(), window.id, root, 0, 0), nullptr);
        if (geometry && at)
            window.window = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(at);
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            x11.get(), xcb_get_window_attributes(x11.get(), window.id), nullptr);
        window.popup = attributes && attributes->override_redirect;
        std::free(attributes);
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
        if (!window.window.isEmpty())
            windows.push_back(window);
    }
    return windows;
}

// The widest of the app's windows that are not pop-ups.
inline std::optional<FramedWindow> widestWindow() {
    std::optional<FramedWindow> widest;
    for (const FramedWindow& window : framedWindows())
        if (!window.popup && (!widest || window.window.width() > widest->window.width()))
            widest = window;
    return widest;
}

// The app's pop-up window, the timer panel.
inline std::optional<FramedWindow> popupWindow() {
    for (const FramedWindow& window : framedWindows())
        if (window.popup)
            return window;
    return std::nullopt;
}

inline bool runs(const QStringList& command) {
    QProcess process;
    process.start(command.front(), command.mid(1));
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Waits for the next event of `type` on `x11` that `matches`, up to 10 s.
template <typename Event, typename Matches>
inline bool waitForEvent(xcb_connection_t* x11, std::uint8_t type, Matches matches) {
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
inline bool pingThrough(xcb_window_t window, int turns) {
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
inline bool windowManagerThrough() {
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

inline bool maximized(const FramedWindow& window) {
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
inline void maximize(xcb_window_t window) {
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

// Asks the window manager to maximize `window` until `done` holds, for up to `deadline` ms. xfwm4 now and
// then passes over such a request: asked again every half second, as a user clicks again, it takes one
// within a few seconds even on a loaded machine, where asking at growing intervals missed it for half a
// minute.
template <typename Done> inline bool maximizeUntil(xcb_window_t window, Done done, int deadline = 30000) {
    constexpr int kAgainAfter = 500;
    for (int waited = 0; waited < deadline; waited += kAgainAfter) {
        maximize(window);
        if (runUntil(done, kAgainAfter))
            return true;
    }
    return false;
}

// The least size the window manager lets the user give `window` (WM_NORMAL_HINTS), in pixels.
inline std::optional<QSize> minimumHint(xcb_window_t window) {
    const Connection x11 = connectX();
    // flags, then x, y, width, height (obsolete), then the minimum width and height.
    const auto hints = cardinals(x11.get(), window, "WM_NORMAL_HINTS", atom(x11.get(), "WM_SIZE_HINTS"));
    constexpr std::uint32_t kMinimumSize = 1u << 4;
    if (hints.size() < 7 || !(hints[0] & kMinimumSize))
        return std::nullopt;
    return QSize(int(hints[5]), int(hints[6]));
}

inline std::string describe(const std::optional<QSize>& size) {
    return size ? std::to_string(size->width()) + "x" + std::to_string(size->height()) : "none";
}

class WindowManagerTest : public RealPanelTest {
protected:
    void TearDown() override {
        RealPanelTest::TearDown();
        if (windowManager_ && windowManager_->state() != QProcess::NotRunning) {
            windowManager_->kill();
            windowManager_->waitForFinished(5000);
        }
    }

    // Xfce's desktop: the panel along the top, its strut 27 px (26 px and its border), its tray at the left
    // end or at the right, then xfwm4 (its settings in the panel's xfconfd); waits until the window manager's
    // work area leaves the panel out.
    void startXfceDesktop(bool trayAtTheRight = false) {
        startXfcePanel(std::nullopt, 26, trayAtTheRight);
        // Read while the panel's window is still the screen's own: the window manager frames it.
        ASSERT_TRUE(runUntil([&] { return (panel = topStrutOver(screenSize().width() / 2)) > 0; }, 20000))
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

} // namespace drevan::testing
