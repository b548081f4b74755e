/*
 * Drives LinuxSystemEvents from outside and counts what it emits. A fake logind child process,
 * told "sleep" and "wake" over its input, stands for the system's sleep signals, and the test's
 * own X connection writes the root window's active-window property. Each test waits on the Qt
 * event loop with runUntil until the expected count shows up. The session-type test sets
 * XDG_SESSION_TYPE before making its LinuxSystemEvents, and sets it to x11 again at its end.
 */
#include "DrevanApp/Platform/Linux/LinuxSystemEvents.h"

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "EventLoopWait.h"
#include "Support/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using drevan::LinuxSystemEvents;
using drevan::testing::ChildProcess;
using drevan::testing::runUntil;

namespace {

// Everything this process asked of the system bus before is through once the bus has answered this.
void roundTrip() {
    QDBusConnection::systemBus().interface()->serviceOwner("org.freedesktop.DBus");
}

TEST(LinuxSystemEventsTest, AWakeFromSleepIsOneWakeEvent) {
    ChildProcess logind({FAKE_LOGIND});
    ASSERT_EQ(logind.readLine(), "ready");
    LinuxSystemEvents events;
    int wakes = 0;
    QObject::connect(&events, &LinuxSystemEvents::woke, [&] { ++wakes; });
    // Without this the fake logind could send before whatever events asked of the bus when it was
    // made is in place, and the signal would go unheard.
    roundTrip();
    logind.send("sleep");
    logind.send("wake");
    EXPECT_TRUE(runUntil([&] { return wakes > 0; }));
    // The sleep signal came first and made no wake event.
    logind.send("wake");
    EXPECT_TRUE(runUntil([&] { return wakes == 2; }));
    EXPECT_EQ(wakes, 2);
}

TEST(LinuxSystemEventsTest, AChangeOfTheActiveWindowIsAnActivation) {
    LinuxSystemEvents events;
    int activations = 0;
    QObject::connect(&events, &LinuxSystemEvents::applicationActivated, [&] { ++activations; });
    // The desktop's window manager sets the property on the root window; here the test does.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const auto atom = [x](const char* name) { return drevan::X11Session::internAtom(x, name); };
    const xcb_window_t window = 0x200001;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_flush(x);
    EXPECT_TRUE(runUntil([&] { return activations == 1; }));
    // A different property is changed and then the same window is written again; a second
    // activation is still expected, so a rewrite of the property counts, not only a new window.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom("_NET_WM_NAME"), XCB_ATOM_STRING, 8, 1, "x");
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_flush(x);
    EXPECT_TRUE(runUntil([&] { return activations == 2; }));
    xcb_disconnect(x);
}

TEST(LinuxSystemEventsTest, WithoutAnX11SessionOnlyWakesAreWatched) {
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    ChildProcess logind({FAKE_LOGIND});
    ASSERT_EQ(logind.readLine(), "ready");
    LinuxSystemEvents events;
    int wakes = 0;
    QObject::connect(&events, &LinuxSystemEvents::woke, [&] { ++wakes; });
    roundTrip();
    logind.send("wake");
    EXPECT_TRUE(runUntil([&] { return wakes == 1; }));
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
}

} // namespace
