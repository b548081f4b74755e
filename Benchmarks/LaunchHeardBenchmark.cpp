// The app started with Debian's Orca listening, as a blind user starts it: the time from the process's start
// to Orca's first words for it (the window and the control that has the keyboard), beside the time its main
// window maps, for a small store (two goals, three sessions) and for a heavy user's (50,000 sessions over ten
// years, and 228 goals still open from earlier days, which the Focus page lists). Figures only; nothing here
// passes or fails on them.
//
// The same for a window closed by its close button and opened again by a second start, which hands over to
// the app still running: from that start to Orca's first words, with the seconds the window took to go and
// the changes the app told as it went; and the main thread's longest stall from the close button on until
// Orca has taken in all the app told, as a second client of the accessibility bus meets it (the longest
// wait for an answer to a question it asks every 2 ms), with the events the app sent meanwhile.
// HeavyUserLaunchHeard holds the store of HeavyHistory.h, the one the Start and Stop figures are taken over.
//
// Each store's first launch is not timed: it works the history's progress out for the first time, which a
// returning user's launch never does. Every later launch starts the app afresh on the same desktop, with the
// same Orca, after the one before has ended. Run it on a quiet machine:
//   TARNWICK_ROUNDS=N build/Benchmarks/LaunchHeardBenchmark

#include "DesktopRounds.h"
#include "HeavyHistory.h"
#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Time.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace drevan {
namespace {

using benchmarks::median;
using testing::runUntil;
using testing::ScreenReaderTest;

// TARNWICK_ROUNDS timed launches of each store, five by default.
int rounds() {
    return benchmarks::roundsAsked(5);
}

// The windows mapped on the screen from its making on, as the X server tells them: when the app's main window
// (1040x720, the app's only one of that size) maps, without the lag of asking for it again and again.
class MapWatch final {
public:
    MapWatch() : x11_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_.get())).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        std::free(xcb_request_check(x11_.get(), xcb_change_window_attributes_checked(
                                                    x11_.get(), screen->root, XCB_CW_EVENT_MASK, &mask)));
    }

    // The main window, once it has mapped; when it did, in seconds since the epoch.
    std::optional<quint32> mainWindow() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x11_.get())) {
            const double at = systemNow();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !window_) {
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                xcb_get_geometry_reply_t* geometry =
                    xcb_get_geometry_reply(x11_.get(), xcb_get_geometry(x11_.get(), window), nullptr);
                if (geometry && geometry->width == 1040 && geometry->height == 720) {
                    window_ = window;
                    mappedAt = at;
                }
                std::free(geometry);
            }
            std::free(event);
        }
        return window_;
    }

    double mappedAt = 0;

private:
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x11_;
    std::optional<quint32> window_;
};

// The app's main thread as a client of the accessibility bus meets it, while it lives: a question (the
// root's role) every 2 ms, each answered on that thread, the longest wait for an answer kept; and the
// events the app sends (AT-SPI's signals of objects, windows, focus and its cache), counted.
class MainThreadProbe final : public QObject {
    Q_OBJECT
public:
    MainThreadProbe(const QString& busAddress, const QString& app) : app_(app) {
        QDBusConnection tally = QDBusConnection::connectToBus(busAddress, QStringLiteral("signal-tally"));
        for (const char* events : {"org.a11y.atspi.Event.Object", "org.a11y.atspi.Event.Window",
                                   "org.a11y.atspi.Event.Focus", "org.a11y.atspi.Cache"})
            tally.connect(app, QString(), QString::fromLatin1(events), QString(), this,
                          SLOT(signalled(QDBusMessage)));
        asking_ = std::thread([this, busAddress] {
            QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("stall-probe"));
            const QDBusMessage role = QDBusMessage::createMethodCall(
                app_, QStringLiteral("/org/a11y/atspi/accessible/root"),
                QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
            while (!done_) {
                const auto asked = std::chrono::steady_clock::now();
                bus.call(role, QDBus::Block, 30000);
                const double waited =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
                longest_ = std::max(longest_.load(), waited);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~MainThreadProbe() override {
        done_ = true;
        asking_.join();
        QDBusConnection::disconnectFromBus(QStringLiteral("stall-probe"));
        QDBusConnection::disconnectFromBus(QStringLiteral("signal-tally"));
    }

    // The longest wait so far, in seconds.
    double longest() const { return longest_; }
    std::size_t signalsSent() const { return signals_; }

private slots:
    void signalled(const QDBusMessage&) { ++signals_; }

private:
    QString app_;
    std::atomic<bool> done_ = false;
    std::atomic<double> longest_ = 0;
    std::size_t signals_ = 0;
    std::thread asking_;
};

// One timed launch: seconds from the process's start; negative where it never came.
struct Launch final {
    double mapped = -1;
    double firstWords = -1;
    double focusRead = -1;
    QString said;
};

class LaunchHeardBenchmark : public ScreenReaderTest {
protected:
    // The untimed first launch is SetUp's: its window read once, the app ends, and each round starts it
    // again.
    void measure(const char* store) {
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
        std::vector<Launch> launches;
        for (int round = 0; round < rounds(); ++round) {
            ASSERT_NO_FATAL_FAILURE(quitApp());
            Launch launch;
            ASSERT_NO_FATAL_FAILURE(launchOnce(launch));
            launches.push_back(launch);
        }
        ASSERT_NO_FATAL_FAILURE(quitApp());
        report(store, launches);
    }

    // Ends the app at once: what it tells as it quits (each of its widgets hiding) would still be before Orca
    // as the next launch starts, which no user's launch meets.
    void quitApp() {
        QProcess& app = *apps.back();
        app.kill();
        ASSERT_TRUE(app.waitForFinished(testing::kHangMs)) << "the app never ended";
        // Gone from the registry, so that the next launch's words are the next app's.
        ASSERT_TRUE(runUntil([] { return !testing::mainWindow().has_value(); }, testing::kHangMs));
        ASSERT_TRUE(orca.waitUntilSettled(0));
    }

    void launchOnce(Launch& result) {
        const std::size_t mark = orca.utteranceCount();
        const std::size_t announced = controls->announcementCount();
        MapWatch maps;
        const double start = systemNow();
        launch();
        std::optional<quint32> window;
        ASSERT_TRUE(runUntil([&] { return (window = maps.mainWindow()).has_value(); }, testing::kHangMs))
            << "the main window never showed";
        result.mapped = maps.mappedAt - start;
        // No window manager gives it the keyboard here; one that does would at the same moment.
        testing::xdotool({QStringLiteral("windowfocus"), QString::number(*window)});
        ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > announced; }, testing::kHangMs))
            << "the app announced no focus; Orca said " << orca.heard(mark);
        const QString focused = controls->lastAnnouncedFocus();
        ASSERT_TRUE(orca.waitToHear(focused, mark)) << "Orca never read " << focused.toStdString();
        waitUntilReadWhole(mark);
        const QStringList said = orca.utterances(mark);
        for (qsizetype i = 0; i < said.size(); ++i) {
            if (testing::OrcaScreenReader::isKeyEcho(said[i]))
                continue;
            const double at = orca.utteranceTime(mark + std::size_t(i)) - start;
            if (result.firstWords < 0)
                result.firstWords = at;
            if (result.focusRead < 0 && said[i].contains(focused))
                result.focusRead = at;
        }
        result.said = orca.speech(mark);
    }

    // The window closed by its close button and opened again by a second start, which hands over to the
    // running app, round after round; each reopening timed from the second start, as launches are.
    void measureReopened(const char* store) {
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
        std::vector<Launch> launches;
        std::vector<Closing> closings;
        for (int round = 0; round < rounds(); ++round) {
            Closing closing;
            ASSERT_NO_FATAL_FAILURE(closeWindow(closing));
            closings.push_back(closing);
            Launch launch;
            ASSERT_NO_FATAL_FAILURE(launchOnce(launch));
            launches.push_back(launch);
        }
        report(store, launches);
        std::vector<double> gone, stalls;
        std::printf(
            "closing the window: seconds to unmap, longest stall (ms), state changes told, signals sent\n");
        for (const Closing& closing : closings) {
            gone.push_back(closing.unmapped);
            stalls.push_back(closing.longestStall * 1000);
            std::printf("%8.3f %8.0f %8zu %8zu\n", closing.unmapped, closing.longestStall * 1000,
                        closing.stateChanges, closing.signalsSent);
        }
        std::printf("median %8.3f %8.0f\n", median(gone), median(stalls));
        std::fflush(stdout);
    }

    struct Closing final {
        double unmapped = 0;
        double longestStall = 0;
        std::size_t stateChanges = 0;
        std::size_t signalsSent = 0;
    };

    // Closes the main window as its close button does: the seconds until it unmaps, the main thread's longest
    // stall from then until Orca has taken in what the app told, and the state changes (hides, mostly) and
    // signals the app sent meanwhile, counted once an answer of the app's, which comes after all it told
    // before, is in.
    void closeWindow(Closing& closing) {
        const std::optional<testing::DesktopWindow> window = testing::mainWindow();
        ASSERT_TRUE(window) << "no main window";
        const QString app = busNameOf(apps.front()->processId());
        ASSERT_FALSE(app.isEmpty()) << "the app is not on the accessibility bus";
        const std::size_t before = controls->stateChangeCount();
        const MainThreadProbe probe(testing::OrcaScreenReader::busAddress(), app);
        const double start = systemNow();
        testing::closeWindow(window->id);
        ASSERT_TRUE(runUntil([] { return !testing::mainWindow().has_value(); }, testing::kHangMs));
        closing.unmapped = systemNow() - start;
        controls->underApplication(QStringLiteral("no such element"));
        QCoreApplication::processEvents();
        closing.stateChanges = controls->stateChangeCount() - before;
        ASSERT_TRUE(orca.waitUntilSettled(0));
        // The widgets go on the turn after the window: what their going costs is past once the app answers.
        controls->underApplication(QStringLiteral("no such element"));
        QCoreApplication::processEvents();
        closing.longestStall = probe.longest();
        closing.signalsSent = probe.signalsSent();
    }

    // The name on the accessibility bus of the app running as `process`; empty where it has none.
    static QString busNameOf(qint64 process) {
        QDBusConnection bus = QDBusConnection::connectToBus(testing::OrcaScreenReader::busAddress(),
                                                            QStringLiteral("bus-names"));
        QString found;
        for (const QString& name : bus.interface()->registeredServiceNames().value())
            if (name.startsWith(QLatin1Char(':')) && bus.interface()->servicePid(name).value() == process)
                found = name;
        QDBusConnection::disconnectFromBus(QStringLiteral("bus-names"));
        return found;
    }

    static void report(const char* store, const std::vector<Launch>& launches) {
        std::vector<double> mapped, first, focus;
        std::printf("\n%s: %zu launches, seconds from the process's start\n%8s %12s %14s   %s\n", store,
                    launches.size(), "mapped", "first words", "focus read", "what Orca said");
        for (const Launch& launch : launches) {
            mapped.push_back(launch.mapped);
            first.push_back(launch.firstWords);
            focus.push_back(launch.focusRead);
            std::printf("%8.3f %12.3f %14.3f   \"%s\"\n", launch.mapped, launch.firstWords, launch.focusRead,
                        qPrintable(launch.said.left(120)));
        }
        std::printf("median %8.3f %12.3f %14.3f\n", median(mapped), median(first), median(focus));
        std::fflush(stdout);
    }
};

class SmallStoreLaunchHeard : public LaunchHeardBenchmark {
protected:
    SmallStoreLaunchHeard() { withSessions = true; }
};

class LongHistoryLaunchHeard : public LaunchHeardBenchmark {
protected:
    LongHistoryLaunchHeard() {
        seed = [](SQLiteStore& store) {
            const Instant now = systemNow();
            benchmarks::storeHeavyHistory(store, now);
            // Open goals planned on the days before today, one a day.
            for (int day = 1; day <= kEarlierGoals; ++day)
                store.createGoal("Earlier goal " + std::to_string(day), std::nullopt, std::nullopt,
                                 now - day * 86400.0, false);
        };
    }
    static constexpr int kEarlierGoals = 228;
};

TEST_F(SmallStoreLaunchHeard, FirstWordsAfterStart) {
    measure("small store");
}

TEST_F(LongHistoryLaunchHeard, FirstWordsAfterStart) {
    measure("50,000 sessions, 228 open earlier goals");
}

TEST_F(SmallStoreLaunchHeard, FirstWordsOnAWindowOpenedAgain) {
    measureReopened("small store, the window closed and opened again");
}

TEST_F(LongHistoryLaunchHeard, FirstWordsOnAWindowOpenedAgain) {
    measureReopened("50,000 sessions, 228 open earlier goals, the window closed and opened again");
}

// The store the other benchmarks hold a heavy user to (HeavyHistory.h): 50,000 sessions over three years, 40
// projects and 3,000 goals, 334 of them still open from earlier days, each a row of the Focus page.
class HeavyUserLaunchHeard : public LaunchHeardBenchmark {
protected:
    HeavyUserLaunchHeard() {
        seed = [](SQLiteStore& store) { benchmarks::storeHeavyUser(store, systemNow()); };
    }
};

TEST_F(HeavyUserLaunchHeard, FirstWordsAfterStart) {
    measure("heavy user: 50,000 sessions, 3,000 goals, 334 open earlier goals");
}

TEST_F(HeavyUserLaunchHeard, FirstWordsOnAWindowOpenedAgain) {
    measureReopened("heavy user: 50,000 sessions, 3,000 goals, 334 open earlier goals, the window closed and "
                    "opened again");
}

} // namespace
} // namespace drevan

#include "LaunchHeardBenchmark.moc"
