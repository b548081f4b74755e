// The XSettings watcher against a manager of the test's own on the test's display, writing its changes
// from a thread of its own while the watcher reads them, as a real manager, another process, does.

#include "Linux/EventLoopWait.h"

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "DrevanApp/Platform/Linux/XSettingsWatcher.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace drevan {
namespace {

using testing::runUntil;

// An XSettings manager of screen 0: a window owning _XSETTINGS_S0 that announces itself and publishes its
// settings as its _XSETTINGS_SETTINGS property, on a connection of its own.
class Manager final {
public:
    Manager() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Manager() { xcb_disconnect(connection_); }

    bool start(const QByteArray& settings) {
        if (xcb_connection_has_error(connection_))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        selection_ = atom("_XSETTINGS_S0");
        settings_ = atom("_XSETTINGS_SETTINGS");
        publish(settings);
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = screen->root;
        message.type = atom("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = selection_;
        message.data.data32[2] = window_;
        xcb_send_event(connection_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        return roundTrip();
    }

    // Replaces the published settings, sent to the server at once.
    void publish(const QByteArray& settings) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, settings_, settings_, 8,
                            std::uint32_t(settings.size()), settings.constData());
        xcb_flush(connection_);
    }

    // Whether the server has carried out every request sent so far.
    bool roundTrip() {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return !xcb_connection_has_error(connection_);
    }

private:
    xcb_atom_t atom(const char* name) { return X11Session::internAtom(connection_, name); }

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t settings_ = XCB_ATOM_NONE;
};

// Runs the event loop until the watcher holds `expected`, `timeoutMs` at most: the loop waits on the X
// connection's socket, so the watcher reads as soon as the server has written, while a burst is still
// coming.
bool waitForSettings(const XSettingsWatcher& watcher, const QByteArray& expected, int timeoutMs) {
    if (watcher.settings() == expected)
        return true;
    QEventLoop loop;
    QObject::connect(&watcher, &XSettingsWatcher::changed, &loop, [&] {
        if (watcher.settings() == expected)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return watcher.settings() == expected;
}

QByteArray burstSettings(int burst, int change) {
    return "settings of burst " + QByteArray::number(burst) + ", change " + QByteArray::number(change);
}

// A manager writes bursts of 2 to 4 changes within about a hundred microseconds, from its own thread, while
// the watcher reads the first ones: after every burst the watcher ends on the burst's last settings. Reading
// the socket at the end of a read could leave the answer to the last change in the connection's buffer with
// nothing more to come on the socket, so the watcher kept the burst's older settings.
TEST(XSettingsWatcherTest, EveryBurstOfChangesFromAnotherThreadEndsOnItsLast) {
    constexpr int kBursts = 3000;
    Manager manager;
    ASSERT_TRUE(manager.start("settings at start"));
    XSettingsWatcher watcher;
    watcher.start();
    ASSERT_TRUE(runUntil([&] { return watcher.settings() == QByteArray("settings at start"); }));

    // The writer waits for each burst's turn, so that every burst begins while the watcher is idle and its
    // changes come as the watcher reads.
    std::mutex mutex;
    std::condition_variable turn;
    int burstToWrite = -1;
    std::atomic<bool> writerFailed = false;
    std::thread writer([&] {
        std::mt19937 random(48);
        std::mt19937 spacing(7);
        for (int burst = 0; burst < kBursts; ++burst) {
            {
                std::unique_lock lock(mutex);
                turn.wait(lock, [&] { return burstToWrite >= burst; });
            }
            const int changes = 2 + int(random() % 3);
            for (int change = 0; change < changes; ++change) {
                manager.publish(burstSettings(burst, change));
                // A few tens of microseconds apart, as a manager applying several settings writes them.
                const auto next =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(spacing() % 40);
                while (std::chrono::steady_clock::now() < next) {
                }
            }
            if (!manager.roundTrip())
                writerFailed = true;
        }
    });

    std::mt19937 random(48);
    int missed = -1;
    for (int burst = 0; burst < kBursts && missed < 0; ++burst) {
        const int changes = 2 + int(random() % 3);
        const QByteArray last = burstSettings(burst, changes - 1);
        {
            std::lock_guard lock(mutex);
            burstToWrite = burst;
        }
        turn.notify_one();
        if (!waitForSettings(watcher, last, 5000))
            missed = burst;
    }
    if (missed >= 0) {
        // Lets the writer finish its bursts without waiting.
        std::lock_guard lock(mutex);
        burstToWrite = kBursts;
    }
    turn.notify_one();
    writer.join();
    ASSERT_FALSE(writerFailed);
    EXPECT_EQ(missed, -1) << "burst " << missed << " ended on \""
                          << watcher.settings().value_or("(none)").toStdString() << "\"";
}

} // namespace
} // namespace drevan
