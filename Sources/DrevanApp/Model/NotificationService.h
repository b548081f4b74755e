#pragma once

#include "DrevanApp/Model/AppModelTypes.h"
#include "DrevanApp/Platform/Notifier.h"
#include "DrevanCore/Model/UUID.h"

#include <QString>

namespace drevan {

// The title and body of a completion notification.
struct CompletionCopy final {
    QString title;
    QString body;

    friend bool operator==(const CompletionCopy&, const CompletionCopy&) = default;
};

// Builds the notification that announces a finished session and posts it, silent, through the desktop's
// notifier. Main thread only.
class NotificationService final {
public:
    // `notifier` must outlive the service.
    explicit NotificationService(Notifier& notifier) : notifier_(notifier) {}

    // The daily goal counts only for a finished focus session, the next focus only for a finished break.
    static CompletionCopy completionCopy(PresentedTimerPhase phase, bool nextFocusStarted,
                                         bool dailyGoalReached, bool onBreak);
    // "tarnwick.session." followed by the lower-case identifier.
    static QString identifier(const UUID& sessionID);

    void deliver(PresentedTimerPhase phase, const UUID& sessionID, bool nextFocusStarted,
                 bool dailyGoalReached, bool onBreak);

private:
    Notifier& notifier_;
};

} // namespace drevan
