/*
 * Turns a timer change into spoken words, taking a completion's text from the notification copy
 * and any other change's from the caption of what runs now.
 */
#include "DrevanApp/Model/TimerChangeWords.h"

#include "DrevanApp/Model/NotificationService.h"

namespace drevan {

namespace {

// The caption of the timer's pane for what runs now.
QString stateWords(const std::optional<PresentedTimerPhase>& running) {
    // An idle timer reads "Ready"; a short or long break reads just "Break".
    if (!running)
        return QStringLiteral("Ready");
    return *running == PresentedTimerPhase::focus ? QStringLiteral("Focusing") : QStringLiteral("Break");
}

} // namespace

QString timerChangeWords(const TimerChange& change) {
    switch (change.cause) {
    case TimerChange::Cause::stopped:
        return QStringLiteral("Stopped");
    case TimerChange::Cause::completed: {
        // Comparing an empty optional with focus gives false, so an idle timer counts as neither
        // on break nor focus started: a break ending with focus running reads "Break over. Focus
        // session started."
        const bool onBreak = change.running && *change.running != PresentedTimerPhase::focus;
        const CompletionCopy copy = NotificationService::completionCopy(
            change.finished, change.running == PresentedTimerPhase::focus, change.dailyGoalReached, onBreak);
        return copy.title + QLatin1Char(' ') + copy.body;
    }
    case TimerChange::Cause::started:
    case TimerChange::Cause::skipped:
    case TimerChange::Cause::found:
        // These fall through to the caption of the phase now running.
        break;
    }
    return stateWords(change.running);
}

} // namespace drevan
