#pragma once

#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Fakes/FakeAppearance.h"
#include "Fakes/FakeBundle.h"
#include "Fakes/FakeDesktop.h"
#include "Fakes/FakeGlobalShortcut.h"
#include "Fakes/FakeLauncherEntry.h"
#include "Fakes/FakeLoginItem.h"
#include "Fakes/FakeNotifier.h"
#include "Fakes/FakeSoundPlayer.h"
#include "Fakes/FakeSystemEvents.h"
#include "Fakes/FakeTimeSource.h"
#include "Fakes/FakeWindowCoordinator.h"
#include "Fakes/ManualScheduler.h"
#include "Fakes/MemoryUserDefaults.h"
#include "Support/NumberedUUID.h"
#include "Support/TemporaryFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drevan::testing {

// Everything an AppModel needs, faked, around a real database in a temporary HOME: the clock starts at
// 2026-09-02T10:00:00Z in UTC, identifiers count up from numberedUUID(0xA0, 1), and the scheduler runs
// only when the test drives it. `HOME` and `XDG_CONFIG_HOME` point into the temporary folder for the
// environment's life.
class AppTestEnvironment {
public:
    AppTestEnvironment()
        : previousHome_(environment("HOME")), previousConfig_(environment("XDG_CONFIG_HOME")) {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
        all().push_back(this);
    }
    ~AppTestEnvironment() {
        std::erase(all(), this);
        model.reset();
        restore("HOME", previousHome_);
        restore("XDG_CONFIG_HOME", previousConfig_);
    }
    AppTestEnvironment(const AppTestEnvironment&) = delete;
    AppTestEnvironment& operator=(const AppTestEnvironment&) = delete;

    // The environments alive now, oldest first: a test that presses the controls of views built elsewhere
    // (the gallery's) reads through them what each press changed.
    static const std::vector<AppTestEnvironment*>& living() { return all(); }

    // `$HOME/.local/share/tarnwick/tarnwick.sqlite3`, where the model opens the database.
    std::string databasePath() const {
        return (home.path() / ".local/share/tarnwick/tarnwick.sqlite3").string();
    }

    // A second connection to the model's database, as another process would have (creates it when new).
    std::unique_ptr<SQLiteStore> openStore() const {
        return std::make_unique<SQLiteStore>(databasePath(), SQLiteAccessMode::readWrite);
    }

    // The services wired to the fakes above.
    AppServices services() {
        return AppServices{.time = time,
                           .makeID = [this] { return numberedUUID(0xA0, ++madeIDs); },
                           .scheduler = scheduler,
                           .defaults = defaults,
                           .notifier = notifier,
                           .sounds = sounds,
                           .loginItem = loginItem,
                           .desktop = desktop,
                           .systemEvents = systemEvents,
                           .shortcut = shortcut,
                           .bundle = bundle,
                           .appearance = appearance,
                           .windows = windows,
                           .historyReader = historyReader,
                           .progressChecker = progressChecker};
    }

    // The whole history's read and its hand-over run at once, inside the ask, so that a page shows what
    // the store holds without waiting on another thread.
    static void readHistoryAtOnce(HistoryRead read) {
        if (HistoryHandOver handOver = read())
            handOver();
    }

    // Builds the model (replacing an earlier one) and returns it.
    AppModel& makeModel() {
        model.reset();
        model = std::make_unique<AppModel>(services());
        return *model;
    }

    // Moves the clock and the scheduler's time on together, firing the delays that come due.
    void advance(double seconds) {
        time.advance(seconds);
        scheduler.advance(seconds);
    }
    // Lets `seconds` pass on the clock and the scheduler together, with the tickers and delays firing at
    // their own times, as on the real event loop.
    void run(double seconds) {
        const double end = scheduler.elapsed + seconds;
        while (scheduler.elapsed < end) {
            const double next = std::min(end, scheduler.nextDue());
            time.advance(next - scheduler.elapsed);
            scheduler.runTo(next);
        }
    }
    // One second passes and the ticker fires: the refresh runs on the posted turn.
    void tick() {
        advance(1.0);
        scheduler.tick();
    }

    TemporaryFolder home;
    FakeTimeSource time;
    std::uint32_t madeIDs = 0;
    ManualScheduler scheduler;
    MemoryUserDefaults defaults;
    FakeNotifier notifier;
    FakeSoundPlayer sounds;
    FakeLoginItem loginItem;
    FakeDesktop desktop;
    FakeSystemEvents systemEvents;
    FakeGlobalShortcut shortcut;
    FakeBundle bundle;
    FakeAppearance appearance;
    FakeWindowCoordinator windows;
    FakeLauncherEntry launcherEntry;
    // Empty: the model's own thread reads the history, as in the app.
    std::function<void(HistoryRead)> historyReader = readHistoryAtOnce;
    // The same for the checks of the sessions the progress holds.
    std::function<void(HistoryRead)> progressChecker = readHistoryAtOnce;
    std::unique_ptr<AppModel> model;

private:
    static std::vector<AppTestEnvironment*>& all() {
        static std::vector<AppTestEnvironment*> environments;
        return environments;
    }
    static std::optional<std::string> environment(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> previousHome_;
    std::optional<std::string> previousConfig_;
};

} // namespace drevan::testing
