/*
 * Chooses the title and body for a finished session and posts them through the notifier held by
 * reference; deliver composes the two static helpers, and completionCopy is also used for the
 * timer's spoken words.
 */
#include "DrevanApp/Model/NotificationService.h"

namespace drevan {

CompletionCopy NotificationService::completionCopy(PresentedTimerPhase phase, bool nextFocusStarted,
                                                   bool dailyGoalReached, bool onBreak) {
    if (phase == PresentedTimerPhase::focus) {
        // onBreak matters only when the goal was reached; otherwise a finished focus session
        // always reads "Session complete. Take a break."
        if (dailyGoalReached)
            return {QStringLiteral("Congrats on completing your daily goal!"),
                    onBreak ? QStringLiteral("Enjoy your break.")
                            : QStringLiteral("Your next session can wait.")};
        return {QStringLiteral("Session complete."), QStringLiteral("Take a break.")};
    }
    // Both break phases read the same; only nextFocusStarted changes the body.
    return {QStringLiteral("Break over."), nextFocusStarted
                                               ? QStringLiteral("Focus session started.")
                                               : QStringLiteral("Start again when you're ready.")};
}

QString NotificationService::identifier(const UUID& sessionID) {
    // The identifier depends only on the session, so two deliveries for one session carry the same
    // identifier.
    return QStringLiteral("tarnwick.session.") + QString::fromStdString(sessionID.lowercased());
}

void NotificationService::deliver(PresentedTimerPhase phase, const UUID& sessionID, bool nextFocusStarted,
                                  bool dailyGoalReached, bool onBreak) {
    CompletionCopy copy = completionCopy(phase, nextFocusStarted, dailyGoalReached, onBreak);
    notifier_.post(NotificationRequest{identifier(sessionID), copy.title, copy.body, true});
}

} // namespace drevan
