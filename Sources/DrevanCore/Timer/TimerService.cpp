#include "DrevanCore/Timer/TimerService.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <utility>

namespace drevan {

TimerService::TimerService(SQLiteStore& store, Clock now, UUIDMaker makeID)
    : store_(store), now_(std::move(now)), makeID_(std::move(makeID)) {}

TimerStatus TimerService::status(bool reconcile) {
    if (reconcile)
        return this->reconcile().status;
    const Instant t = now_();
    return store_.timerStatus(t);
}

TimerTransition TimerService::reconcile() {
    // Both identifiers are drawn on every call, used or not, so a reconciliation costs the same whatever it
    // finds, and always outside the store's lock.
    const Instant t = now_();
    const UUID sessionID = makeID_();
    const UUID nextTimerID = makeID_();
    // Always an immediate transaction, also when nothing is due: the row read and a finalisation must see
    // one state across processes.
    return store_.writeTransaction([&] { return store_.reconcileRun(t, sessionID, nextTimerID); });
}

TimerStatus TimerService::startFocus(const std::optional<std::string>& projectLabel,
                                     std::optional<std::int64_t> expectedVersion,
                                     const std::optional<UUID>& goalID,
                                     const std::optional<UUID>& projectID) {
    const Instant t = now_();
    const TimerSettings settings = store_.settings();
    const UUID runID = makeID_();
    // An explicit start always begins a new cycle.
    return store_.startRun(TimerPhase::focus, settings.focusDurationSeconds, projectLabel, 0, expectedVersion,
                           t, runID, goalID, projectID);
}

TimerTransition TimerService::stop(std::optional<std::int64_t> expectedVersion) {
    const Instant t = now_();
    const UUID sessionID = makeID_();
    return store_.writeTransaction([&] { return store_.stopRun(expectedVersion, t, sessionID); });
}

TimerTransition TimerService::skipBreak(std::optional<std::int64_t> expectedVersion) {
    const Instant t = now_();
    const UUID sessionID = makeID_();
    const UUID nextTimerID = makeID_();
    return store_.writeTransaction(
        [&] { return store_.skipBreak(expectedVersion, t, sessionID, nextTimerID); });
}

TimerSettings TimerService::updateSettings(const TimerSettings& settings) {
    store_.updateSettings(settings);
    return store_.settings();
}

} // namespace drevan
