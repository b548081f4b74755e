#pragma once

// An AppModel over a seeded database of its own, with every platform service faked: for the Insights page's
// tests, its gallery entries and its benchmark.

#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Fakes/FakeAppearance.h"
#include "Fakes/FakeBundle.h"
#include "Fakes/FakeDesktop.h"
#include "Fakes/FakeGlobalShortcut.h"
#include "Fakes/FakeLoginItem.h"
#include "Fakes/FakeNotifier.h"
#include "Fakes/FakeSoundPlayer.h"
#include "Fakes/FakeSystemEvents.h"
#include "Fakes/FakeTimeSource.h"
#include "Fakes/FakeWindowCoordinator.h"
#include "Fakes/ManualScheduler.h"
#include "Fakes/MemoryUserDefaults.h"
#include "Support/SessionRecordRow.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace drevan::testing {

class InsightsModelHost {
public:
    // Seeds the database at `path` with `seed` (through a connection of its own), then builds the model at
    // `now` in `zone`.
    // `holdHistoryRead`: the whole history's read never hands over, as while a long history is still read.
    InsightsModelHost(std::string path, Instant now, const std::function<void(SQLiteStore&)>& seed,
                      TimeZone zone = TimeZone::utc(), bool holdHistoryRead = false)
        : database_(std::move(path)), holdHistoryRead_(holdHistoryRead) {
        time.current = now;
        time.zone = zone;
        {
            SQLiteStore store(database_, SQLiteAccessMode::readWrite);
            seed(store);
        }
        makeModel();
    }

    AppModel& makeModel() {
        model.reset();
        model = std::make_unique<AppModel>(AppServices{.time = time,
                                                       .makeID = [] { return UUID::random(); },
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
                                                       .databaseLocation = [this] { return database_; },
                                                       // The whole history at once, inside the ask: a page
                                                       // shows all the store holds, never the week alone.
                                                       .historyReader = [this](HistoryRead read) {
                                                           if (holdHistoryRead_)
                                                               heldReads.push_back(std::move(read));
                                                           else if (HistoryHandOver handOver = read())
                                                               handOver();
                                                       }});
        return *model;
    }

    FakeTimeSource time;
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
    std::unique_ptr<AppModel> model;
    std::vector<HistoryRead> heldReads;

private:
    std::string database_;
    bool holdHistoryRead_ = false;
};

// A finished run as the timer stores it.
inline SessionRecord insightsSession(Instant start, std::int64_t seconds, std::optional<UUID> projectID,
                                     TimerPhase phase = TimerPhase::focus,
                                     SessionStatus status = SessionStatus::completed) {
    SessionRecord s;
    s.id = UUID::random();
    s.timerId = UUID::random();
    s.phase = phase;
    s.startedAt = start;
    s.plannedDurationSeconds = seconds;
    s.actualDurationSeconds = status == SessionStatus::completed ? seconds : seconds / 3;
    s.endedAt = start + static_cast<double>(s.actualDurationSeconds);
    s.createdAt = s.endedAt;
    s.status = status;
    s.projectID = projectID;
    if (projectID)
        s.projectLabel = "Project";
    return s;
}

// Three 25-minute focus sessions on "Writing" at 08:00 on Mon 31 Aug, Tue 1 Sep and Wed 2 Sep 2026 (UTC),
// a stopped one and a break.
inline void seedInsightsWeek(SQLiteStore& store) {
    const TimeZone utc = TimeZone::utc();
    const FocusProject writing = store.createProject("Writing", ProjectColor::blue, 1788000000.0);
    store.writeTransaction([&] {
        for (const std::uint32_t day : {31u, 1u, 2u}) {
            const LocalDate date{2026, day == 31 ? 8u : 9u, day};
            insertSessionRecord(store, insightsSession(instantOfLocalTime(date, 8 * 3600, utc), 1500, writing.id));
        }
        insertSessionRecord(store, insightsSession(instantOfLocalTime({2026, 9, 1}, 10 * 3600, utc), 1500,
                                                   writing.id, TimerPhase::focus, SessionStatus::cancelled));
        insertSessionRecord(store, insightsSession(instantOfLocalTime({2026, 9, 1}, 8 * 3600 + 1500, utc), 300,
                                                   std::nullopt, TimerPhase::shortBreak));
    });
}

// A year up to `now` (UTC): six projects (one archived), a daily goal of three sessions, focus on most days.
inline void seedInsightsYear(SQLiteStore& store, Instant now) {
    const TimeZone utc = TimeZone::utc();
    const Instant first = startOfDay(now, utc) - 364 * 86400.0;
    const char* names[] = {"Writing", "Research", "Design", "Reading", "Admin", "Garden"};
    std::vector<FocusProject> projects;
    for (std::size_t i = 0; i < 6; ++i)
        projects.push_back(store.createProject(names[i], kAllProjectColors[i], first - 86400.0));
    store.archiveProject(projects[5].id, now - 30 * 86400.0);
    store.setDailyGoal(true, 3, true, first, utc);
    std::mt19937 random(2026);
    store.writeTransaction([&] {
        for (int day = 0; day < 365; ++day) {
            const Instant start = first + day * 86400.0;
            const int weekday = static_cast<int>(isoWeekday(localDate(start, utc)));
            const int count = weekday >= 6 ? static_cast<int>(random() % 2) : static_cast<int>(random() % 6);
            for (int k = 0; k < count; ++k) {
                const Instant at = start + 8 * 3600.0 + k * 1800.0 + static_cast<double>(random() % 600);
                if (at + 1500 > now)
                    break;
                const auto pick = random() % 10;
                const std::optional<UUID> project =
                    pick < 3 ? projects[0].id : pick < 9 ? projects[pick - 3].id : std::optional<UUID>();
                insertSessionRecord(store, insightsSession(at, 1500, project));
            }
        }
    });
    store.reconcileDailyGoals(now, utc, std::nullopt);
}

} // namespace drevan::testing
