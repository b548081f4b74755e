#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/HeavyGoals.h"
#include "Support/SessionRecordRow.h"

#include <algorithm>

#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

namespace drevan::benchmarks {

constexpr int kHistoryDays = 3 * 365;
constexpr int kHistorySessions = 50'000;

// The history of a heavy user, the scale every page and report is held to: 50,000 sessions over three
// years from `start`, about forty-six a day from a little after 08:00 to about 21:00, focus runs alternating
// with breaks (every fourth break a long one), one run in ten stopped. Three focus runs in four get a goal or
// project from `decorateFocus`, which draws from the same generator: one seed, one history. Oldest first.
inline std::vector<SessionRecord>
heavyHistory(Instant start, const std::function<void(SessionRecord&, std::mt19937_64&)>& decorateFocus = {},
             std::uint64_t seed = 20150101) {
    std::vector<SessionRecord> sessions;
    sessions.reserve(kHistorySessions);
    std::mt19937_64 random(seed);
    const double perDay = static_cast<double>(kHistorySessions) / kHistoryDays;
    Instant cursor = start + 8 * 3600.0;
    int day = 0;
    for (int i = 0; i < kHistorySessions; ++i) {
        const int wantedDay = static_cast<int>(i / perDay);
        if (wantedDay != day) {
            day = wantedDay;
            cursor = start + day * 86400.0 + 8 * 3600.0 + static_cast<double>(random() % 3600);
        }
        SessionRecord s;
        s.id = UUID::random();
        s.timerId = UUID::random();
        const bool focus = i % 2 == 0;
        s.phase = focus ? TimerPhase::focus : (i % 8 == 7 ? TimerPhase::longBreak : TimerPhase::shortBreak);
        s.plannedDurationSeconds = focus ? 1500 : (s.phase == TimerPhase::longBreak ? 900 : 300);
        s.status = random() % 10 == 0 ? SessionStatus::cancelled : SessionStatus::completed;
        s.startedAt = cursor + static_cast<double>(random() % 1000) / 1000.0;
        s.actualDurationSeconds = s.status == SessionStatus::completed ? s.plannedDurationSeconds : 400;
        s.endedAt = s.startedAt + static_cast<double>(s.actualDurationSeconds);
        s.createdAt = s.endedAt;
        if (focus && random() % 4 != 0 && decorateFocus)
            decorateFocus(s, random);
        sessions.push_back(std::move(s));
        cursor = sessions.back().endedAt + 30;
    }
    return sessions;
}

constexpr int kHeavyGoals = 3'000;
constexpr int kHeavyOpenEvery = 9; // 334 goals still open, every one planned on an earlier day
constexpr int kHeavyProjects = 40;

struct HeavyStore final {
    std::vector<FocusGoal> goals;
    std::vector<SessionRecord> sessions;
};

// A heavy user's whole store up to the day before `now`: 40 projects, 3,000 goals (one every eight hours, the
// newest yesterday; 334 still open, all from earlier days; Support/HeavyGoals.h) and 50,000 sessions over
// three years, each focus run with a goal on the goal made last before it (and its project), or the oldest.
inline HeavyStore storeHeavyUser(SQLiteStore& store, Instant now) {
    HeavyStore heavy;
    const Instant newestGoal = now - 86400.0;
    heavy.goals = testing::storeHeavyGoals(store, kHeavyGoals, newestGoal, kHeavyOpenEvery, kHeavyProjects);
    std::unordered_map<UUID, std::string> projectNames;
    for (const FocusProject& project : store.projects(true))
        projectNames.emplace(project.id, project.name);
    const Instant oldestGoal = heavy.goals.front().createdAt;
    const Instant start = now - kHistoryDays * 86400.0 - 86400.0;
    heavy.sessions = heavyHistory(start, [&](SessionRecord& s, std::mt19937_64&) {
        const auto made = static_cast<std::ptrdiff_t>(std::max(0.0, (s.startedAt - oldestGoal) / 28800.0));
        const FocusGoal& goal =
            heavy.goals[static_cast<std::size_t>(std::min<std::ptrdiff_t>(made, kHeavyGoals - 1))];
        s.goalID = goal.id;
        s.goalTitle = goal.title;
        s.projectID = goal.projectID;
        if (goal.projectID)
            s.projectLabel = projectNames.at(*goal.projectID);
    });
    testing::insertSessionRecords(store, heavy.sessions);
    return heavy;
}

// The heavy history alone, three years ending the day before `now` with no goal or project (heavyHistory), as
// much of it as has ended by `now`: the store of a heavy user who never set a goal, seen at `now`.
inline void storeHeavyHistory(SQLiteStore& store, Instant now) {
    std::vector<SessionRecord> sessions = heavyHistory(now - kHistoryDays * 86400.0 - 86400.0);
    std::erase_if(sessions, [&](const SessionRecord& s) { return s.endedAt >= now; });
    testing::insertSessionRecords(store, sessions);
}

} // namespace drevan::benchmarks
