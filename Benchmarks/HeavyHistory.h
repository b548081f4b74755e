#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace drevan::benchmarks {

constexpr int kHistoryDays = 3650;
constexpr int kHistorySessions = 50'000;

// The history of a heavy user, the scale every page and report is held to: 50,000 sessions over ten years
// from `start`, about fourteen a day from a little after 08:00, focus runs alternating with breaks (every
// fourth break a long one), one run in ten stopped. Three focus runs in four get a goal or project from
// `decorateFocus`, which draws from the same generator: one seed, one history. Oldest first.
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

} // namespace drevan::benchmarks
