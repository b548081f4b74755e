/*
 * Reads and writes the timer_state row with singleton_id 1. loadTimerStatus decodes it column by
 * column and derives the remaining seconds for a given instant. writeRunningState and
 * writeIdleState overwrite every run field in one UPDATE. acquireUpdateInstallationGate pairs the
 * exclusive update lock with a check that no run is active. loadTimerStatus takes no lock itself,
 * so timerStatus and the gate wrap it in withLock.
 */
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <cmath>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

// Whole seconds left at `at`: rounded up, then clamped to 0 ... the planned duration. Checked in double
// before converting, so a NaN or huge instant cannot overflow the integer.
std::int64_t remainingSeconds(Instant plannedEndAt, std::int64_t plannedDuration, Instant at) {
    // Example: end 1000.0 at 975.3 gives ceil(24.7) = 25. At 1000.4 it gives ceil(-0.4), which is
    // not above 0, so 0.
    const double left = std::ceil(plannedEndAt - at);
    if (std::isnan(left) || left <= 0)
        return 0;
    // A clock set back before the start would leave more than planned; that is capped at the
    // duration, and a non-positive duration gives 0.
    if (left >= static_cast<double>(plannedDuration))
        return plannedDuration > 0 ? plannedDuration : 0;
    return static_cast<std::int64_t>(left);
}

} // namespace

TimerStatus SQLiteStore::loadTimerStatus(Instant at) {
    auto statement =
        prepare("SELECT state, run_id, phase, started_at, planned_end_at, planned_duration_seconds, "
                "project_label, cycle_focus_count, version, goal_id, goal_title, project_id, "
                "continuation_goal_id, continuation_project_id FROM timer_state WHERE singleton_id = 1");
    if (!statement.step())
        throw DrevanError::database("Stored timer state is missing.");
    const RowReader row(statement.handle());
    // A NULL or unknown state throws, while an unknown phase below only leaves phase empty.
    const auto stateText = row.rawText(0);
    const auto state = stateText ? fromRawValue<TimerRunState>(*stateText) : std::nullopt;
    if (!state)
        throw DrevanError::database("Stored timer state is invalid.");
    TimerStatus status;
    status.state = *state;
    status.id = row.uuid(1);
    const auto phaseText = row.rawText(2);
    status.phase = phaseText ? fromRawValue<TimerPhase>(*phaseText) : std::nullopt;
    status.startedAt = row.optionalReal(3);
    status.plannedEndAt = row.optionalReal(4);
    status.plannedDurationSeconds = row.optionalInt64(5);
    status.projectLabel = row.optionalText(6);
    status.cycleFocusCount = row.int64(7);
    status.version = row.int64(8);
    status.goalID = row.uuid(9);
    status.goalTitle = row.optionalText(10);
    status.projectID = row.uuid(11);
    status.continuationGoalID = row.uuid(12);
    status.continuationProjectID = row.uuid(13);
    return timerStatusAt(std::move(status), at);
}

TimerStatus timerStatusAt(TimerStatus status, Instant at) {
    // Only a running row with both a planned end and a duration gets a count. Any other status
    // keeps remainingSeconds as passed in.
    if (status.isRunning() && status.plannedEndAt && status.plannedDurationSeconds)
        status.remainingSeconds = remainingSeconds(*status.plannedEndAt, *status.plannedDurationSeconds, at);
    return status;
}

TimerStatus SQLiteStore::timerStatus(Instant at) {
    // The store lock is held only for the read; the remaining time is worked out inside it at the
    // caller's instant.
    return withLock([&] { return loadTimerStatus(at); });
}

void SQLiteStore::writeRunningState(
    const UUID& id, TimerPhase phase, Instant startedAt, Instant plannedEndAt, std::int64_t durationSeconds,
    const std::optional<std::string>& projectLabel, std::int64_t cycleFocusCount, std::int64_t version,
    const std::optional<UUID>& goalID, const std::optional<std::string>& goalTitle,
    const std::optional<UUID>& projectID, const std::optional<UUID>& continuationGoalID,
    const std::optional<UUID>& continuationProjectID) {
    // The caller supplies the version; this method neither reads nor increments it.
    runSQL(
        "UPDATE timer_state SET state='running', run_id=?, phase=?, started_at=?, planned_end_at=?, "
        "planned_duration_seconds=?, project_label=?, cycle_focus_count=?, version=?,goal_id=?,goal_title=?,"
        "project_id=?,continuation_goal_id=?,continuation_project_id=? WHERE singleton_id=1",
        {Value::uuid(id), Value::text(std::string(rawValue(phase))), Value::real(startedAt),
         Value::real(plannedEndAt), Value::int64(durationSeconds), Value::optionalText(projectLabel),
         Value::int64(cycleFocusCount), Value::int64(version), Value::optionalUUID(goalID),
         Value::optionalText(goalTitle), Value::optionalUUID(projectID),
         Value::optionalUUID(continuationGoalID), Value::optionalUUID(continuationProjectID)});
    // UPDATE creates no row, so zero changed rows means the singleton row is absent; this is
    // reported rather than passing silently.
    if (changedRows() == 0)
        throw DrevanError::database("Stored timer state is missing.");
}

void SQLiteStore::writeIdleState(std::int64_t cycleFocusCount, std::int64_t version) {
    // Idle clears every run field but stores the cycle count and version the caller passes.
    runSQL(
        "UPDATE timer_state SET state='idle', run_id=NULL, phase=NULL, started_at=NULL, planned_end_at=NULL, "
        "planned_duration_seconds=NULL, project_label=NULL, goal_id=NULL,goal_title=NULL,project_id=NULL,"
        "continuation_goal_id=NULL,continuation_project_id=NULL,cycle_focus_count=?, version=? WHERE "
        "singleton_id=1",
        {Value::int64(cycleFocusCount), Value::int64(version)});
    if (changedRows() == 0)
        throw DrevanError::database("Stored timer state is missing.");
}

std::unique_ptr<UpdateInstallationGate> SQLiteStore::acquireUpdateInstallationGate() {
    // The gate comes first and is only ever tried without waiting, so nobody waits for it while holding the
    // store's lock; holding it exclusively before the read keeps any explicit start out until it goes.
    auto gate = std::make_unique<UpdateInstallationGate>(path_, true);
    // Uses the system clock, not a service's injected one, and holds the store lock only for this
    // read.
    const TimerStatus status = withLock([&] { return loadTimerStatus(systemNow()); });
    // Throwing destroys the unique_ptr, which releases the exclusive lock before the error reaches
    // the caller. A returned gate holds the lock until its owner drops it.
    if (status.isRunning())
        throw DrevanError::invalidTransition("Update available after your session");
    return gate;
}

} // namespace drevan
