#pragma once

// The built DrevanApp on the test's own desktop (Xvfb, private session bus) with a fake tray host: how a
// test starts it, drives the X server as a user does and sees its windows.

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "FakeStatusNotifierWatcher.h"
#include "Linux/DesktopSession.h"
#include "Linux/EventLoopWait.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSettings>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace drevan::testing {

// The bound of a wait for the app or the desktop that only a hang reaches: a loaded machine (every desktop
// test side by side, and more) slows what a test waits for, never what it judges.
inline constexpr int kHangMs = 60000;

// Runs xdotool on the test's display and returns what it printed.
inline QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Presses `keys` (xdotool's names, "ctrl+comma", "shift+Tab") in whatever window has the keyboard.
inline void key(const char* keys) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
}

struct DesktopWindow final {
    quint32 id = 0;
    QRect geometry;
};

// Every mapped window called "tarnwick", with its geometry.
inline std::vector<DesktopWindow> visibleWindows() {
    std::vector<DesktopWindow> windows;
    for (const QString& id : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^tarnwick$")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        int x = 0, y = 0, w = 0, h = 0;
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const auto value = [&line] { return line.section(QLatin1Char('='), 1).toInt(); };
            if (line.startsWith(QLatin1String("X=")))
                x = value();
            else if (line.startsWith(QLatin1String("Y=")))
                y = value();
            else if (line.startsWith(QLatin1String("WIDTH=")))
                w = value();
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                h = value();
        }
        windows.push_back({id.toUInt(), QRect(x, y, w, h)});
    }
    return windows;
}

inline std::optional<QRect> windowOfWidth(int width) {
    for (const DesktopWindow& window : visibleWindows())
        if (window.geometry.width() == width)
            return window.geometry;
    return std::nullopt;
}

// The main window is the app's only 1040x720 window.
inline std::optional<DesktopWindow> mainWindow() {
    for (const DesktopWindow& window : visibleWindows())
        if (window.geometry.size() == QSize(1040, 720))
            return window;
    return std::nullopt;
}

// Asks the window to close as a window manager does for its close button (WM_DELETE_WINDOW).
inline void closeWindow(quint32 window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char* name) { return X11Session::internAtom(connection, name); };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the request is carried out before the connection closes.
    std::free(
        xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                             reinterpret_cast<const char*>(&event))));
    xcb_disconnect(connection);
}

// The tray panel is the only 340-wide window of the app.
inline std::optional<QRect> panelWindow() {
    return windowOfWidth(340);
}

// The size of the test's screen.
inline QSize screenSize() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QSize size(screen->width_in_pixels, screen->height_in_pixels);
    xcb_disconnect(connection);
    return size;
}

// A part of the screen as the X server holds it: what a user sees there.
inline QImage screenImage(QRect area) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection, xcb_disconnect);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(area.x()),
                      std::int16_t(area.y()), std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    const QImage image(xcb_get_image_data(reply), area.width(), area.height(), QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

inline void click(QPoint at) {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// The user settings file the app keeps beside its database.
inline QString userSettingsPath() {
    return QString::fromStdString(DesktopSession::current()->configHome()) +
           QStringLiteral("/tarnwick/tarnwick.conf");
}

// What a user who went through the first-run steps has: the app opens its main window.
inline void markOnboardingDone() {
    QSettings settings(userSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("tarnwick.didShowWelcome"), true);
    settings.setValue(QStringLiteral("tarnwick.didShowNotificationIntro"), true);
}

class DesktopAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (withTrayHost) {
            ASSERT_TRUE(watcher.publish());
        }
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(DesktopSession::current()->runtimeFolder()));
    }
    void TearDown() override {
        for (auto& process : apps)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
    }

    QProcess& launch() {
        apps.push_back(std::make_unique<QProcess>());
        QProcess& process = *apps.back();
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(DREVAN_APP_BINARY), {});
        process.waitForStarted(10000);
        return process;
    }

    // Sends the tray item the desktop's Activate (a click on the icon) with the pointer at `pointer`.
    void activateTrayItem(QPoint pointer) {
        xdotool({QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())});
        const auto& item = watcher.items.front();
        QDBusMessage activate = QDBusMessage::createMethodCall(item.service, item.path,
                                                               QStringLiteral("org.kde.StatusNotifierItem"),
                                                               QStringLiteral("Activate"));
        activate << pointer.x() << pointer.y();
        watcher.bus().call(activate, QDBus::Block, 5000);
    }

    // Opens the panel with the pointer at `pointer`. An activation right after the panel closed counts as
    // the click that closed it, so a refused one is sent again until the panel shows.
    std::optional<QRect> openPanel(QPoint pointer = QPoint(320, 10)) {
        std::optional<QRect> panel;
        // Each try waits twice as long as the one before, so that a panel slow to show on a busy machine
        // is not closed again by the next activation.
        int wait = 1000;
        for (int tries = 0; tries < 5 && !panel; ++tries, wait *= 2) {
            activateTrayItem(pointer);
            runUntil([&] { return (panel = panelWindow()).has_value(); }, wait);
        }
        return panel;
    }

    // A property of the tray item (org.kde.StatusNotifierItem), read as the tray host reads it.
    QVariant itemProperty(const char* name) {
        const auto& item = watcher.items.front();
        QDBusMessage get = QDBusMessage::createMethodCall(item.service, item.path,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
        const QDBusMessage reply = watcher.bus().call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }

    bool waitForTrayItem() {
        return runUntil([&] { return !watcher.items.empty(); }, 20000);
    }

    // Whether the desktop has a tray host (set before SetUp).
    bool withTrayHost = true;
    FakeStatusNotifierWatcher watcher;
    QProcessEnvironment environment;
    std::vector<std::unique_ptr<QProcess>> apps;
};

} // namespace drevan::testing
