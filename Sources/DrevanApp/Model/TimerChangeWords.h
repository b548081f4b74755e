#pragma once

#include "DrevanApp/Model/AppModelTypes.h"

#include <QString>

#include <optional>

namespace drevan {

// A change of the timer, as the model carries it out or finds it.
struct TimerChange final {
    enum class Cause {
        started,   // a focus run was started: Start focus, a goal's start, the shortcut
        stopped,   // the run was stopped, or ended too late to count
        skipped,   // the break was skipped
        completed, // the run's time ran out: a finished session the model announces
        found,     // the stored timer changed otherwise: another program changed it
    };

    Cause cause = Cause::found;
    // The phase running after the change; none while the timer is idle.
    std::optional<PresentedTimerPhase> running;
    // A completion's finished phase, and whether that session met today's daily goal for the first time.
    PresentedTimerPhase finished = PresentedTimerPhase::focus;
    bool dailyGoalReached = false;

    friend bool operator==(const TimerChange&, const TimerChange&) = default;
};

// What a screen reader says for `change`, in the words the app shows for it: a completion as its
// notification reads ("Session complete. Take a break."), a stopped run as the history calls it ("Stopped"),
// and a run going on or none as the timer's pane is captioned ("Focusing", "Break", "Ready").
QString timerChangeWords(const TimerChange& change);

} // namespace drevan
