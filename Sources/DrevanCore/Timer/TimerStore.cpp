#include "DrevanCore/Store/SQLiteStore.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"
#include "DrevanCore/Timer/TimerService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

constexpr const char* kAlreadyRunning = "A timer is already running.";
constexpr const char* kNothingToStop = "There is no active timer to stop.";
constexpr const char* kOnlyBreaksSkip = "Only an active break can be skipped.";
constexpr const char* kMissingRunFields = "Running timer is missing required fields.";
constexpr const char* kNotPersisted = "Session finalization did not persist.";
constexpr const char* kInvalidTimerState = "Stored timer state is invalid.";

// The stored counters only ever grow by one; a value at the top of the range can only come from a file
// altered by other means, and is refused rather than overflowed.
std::int64_t incremented(std::int64_t value) {
    if (value == std::numeric_limits<std::int64_t>::max())
        throw DrevanError::database(kInvalidTimerState);
    return value + 1;
}

// Whole seconds from start to end, rounded down and at least 0. Checked as a double before converting, so a
// NaN or huge instant cannot overflow the integer.
std::int64_t wholeSecondsBetween(Instant start, Instant end) {
    const double seconds = std::floor(end - start);
    if (!(seconds > 0))
        return 0;
    if (seconds >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(seconds);
}

void checkVersion(const TimerStatus& row, const std::optional<std::int64_t>& expectedVersion) {
    if (expectedVersion && *expectedVersion != row.version)
        throw DrevanError::conflict(*expectedVersion, row.version);
}

// The session of a run that ends. A session never ends before it starts; a break carries no label, goal or
// project of its own.
SessionRecord makeSession(const TimerStatus& row, SessionStatus outcome, Instant endedAt, Instant createdAt,
                          const UUID& id) {
    if (!row.id || !row.phase || !row.startedAt || !row.plannedDurationSeconds)
        throw DrevanError::database(kMissingRunFields);
    SessionRecord session;
    session.id = id;
    session.timerId = *row.id;
    session.phase = *row.phase;
    session.startedAt = *row.startedAt;
    session.endedAt = std::max(*row.startedAt, endedAt);
    session.plannedDurationSeconds = *row.plannedDurationSeconds;
    session.actualDurationSeconds = outcome == SessionStatus::completed
                                        ? *row.plannedDurationSeconds
                                        : wholeSecondsBetween(session.startedAt, session.endedAt);
    session.status = outcome;
    session.createdAt = createdAt;
    if (*row.phase == TimerPhase::focus) {
        session.projectLabel = row.projectLabel;
        session.goalID = row.goalID;
        session.goalTitle = row.goalTitle;
        session.projectID = row.projectID;
    }
    return session;
}

} // namespace

TimerStatus SQLiteStore::startRun(TimerPhase phase, std::int64_t durationSeconds,
                                  const std::optional<std::string>& projectLabel,
                                  std::int64_t cycleFocusCount, std::optional<std::int64_t> expectedVersion,
                                  Instant now, const UUID& id, const std::optional<UUID>& goalID,
                                  const std::optional<UUID>& projectID) {
    // The gate comes before the store's lock and is only tried without waiting, so nobody waits for it while
    // holding the lock. It lives until the transaction has ended and the lock is released.
    const UpdateInstallationGate gate(path_, false);
    return writeTransaction([&] {
        const TimerStatus row = loadTimerStatus(now);
        checkVersion(row, expectedVersion);
        if (row.isRunning())
            throw DrevanError::invalidTransition(kAlreadyRunning);

        const RunContext context = focusContext(goalID, projectID, projectLabel);
        if (goalID)
            moveGoalToToday(*goalID, now);
        // The selection the run used: its goal, or else the project it ran for.
        runSQL(
            "UPDATE app_preferences SET selected_goal_id=?,standalone_project_id=? WHERE singleton_id=1",
            {Value::optionalUUID(goalID), goalID ? Value::null() : Value::optionalUUID(context.projectID)});
        if (context.label)
            upsertProjectLabel(*context.label, now);

        writeRunningState(id, phase, now, now + static_cast<double>(durationSeconds), durationSeconds,
                          phase == TimerPhase::focus ? context.label : std::nullopt, cycleFocusCount,
                          incremented(row.version), goalID, context.title, context.projectID, goalID,
                          context.projectID);
        return loadTimerStatus(now);
    });
}

TimerTransition SQLiteStore::stopRun(std::optional<std::int64_t> expectedVersion, Instant now,
                                     const UUID& sessionId) {
    const TimerStatus row = loadTimerStatus(now);
    checkVersion(row, expectedVersion);
    if (!row.isRunning())
        throw DrevanError::invalidTransition(kNothingToStop);
    // An expired run that nobody has reconciled yet is stopped like any other.
    const SessionRecord session =
        insertSessionIfAbsent(makeSession(row, SessionStatus::cancelled, now, now, sessionId));
    writeIdleState(0, incremented(row.version));
    return TimerTransition{TransitionOutcome::cancelled, loadTimerStatus(now), session};
}

TimerTransition SQLiteStore::skipBreak(std::optional<std::int64_t> expectedVersion, Instant now,
                                       const UUID& sessionId, const UUID& nextTimerId) {
    const TimerStatus row = loadTimerStatus(now);
    checkVersion(row, expectedVersion);
    if (!row.isRunning() || !row.phase || *row.phase == TimerPhase::focus)
        throw DrevanError::invalidTransition(kOnlyBreaksSkip);
    const SessionRecord session =
        insertSessionIfAbsent(makeSession(row, SessionStatus::cancelled, now, now, sessionId));
    const TimerSettings settings = loadSettings();
    // Skipping is the user's own choice to go on, so stop-after-break does not apply here.
    if (const std::optional<RunContext> context = continuationContext(row))
        continueIntoFocus(row, *context, settings, now, nextTimerId);
    else
        writeIdleState(0, incremented(row.version));
    return TimerTransition{TransitionOutcome::skipped, loadTimerStatus(now), session};
}

TimerTransition SQLiteStore::reconcileRun(Instant now, const UUID& sessionId, const UUID& nextTimerId) {
    const TimerStatus row = loadTimerStatus(now);
    // Written so that a NaN instant is never taken for an expired run. The planned end itself is expired.
    if (!row.isRunning() || !row.plannedEndAt || !(now >= *row.plannedEndAt))
        return TimerTransition{TransitionOutcome::unchanged, row, std::nullopt};

    const double lateness = now - *row.plannedEndAt;
    if (lateness > TimerService::completionGraceSeconds) {
        // Missed: nobody was there to see it end, so it counts as cancelled and nothing follows it.
        const SessionRecord session =
            insertSessionIfAbsent(makeSession(row, SessionStatus::cancelled, now, now, sessionId));
        writeIdleState(0, incremented(row.version));
        return TimerTransition{TransitionOutcome::cancelled, loadTimerStatus(now), session};
    }

    const SessionRecord session =
        insertSessionIfAbsent(makeSession(row, SessionStatus::completed, *row.plannedEndAt, now, sessionId));
    const TimerSettings settings = loadSettings();
    if (row.phase == TimerPhase::focus) {
        const std::int64_t count = incremented(row.cycleFocusCount);
        const bool longBreak = count >= settings.longBreakCadence;
        const TimerPhase next = longBreak ? TimerPhase::longBreak : TimerPhase::shortBreak;
        const std::int64_t duration =
            longBreak ? settings.longBreakDurationSeconds : settings.shortBreakDurationSeconds;
        // The break keeps the focus run's label; its goal and project wait for the focus run after it.
        writeRunningState(nextTimerId, next, now, now + static_cast<double>(duration), duration,
                          row.projectLabel, count, incremented(row.version), std::nullopt, std::nullopt,
                          std::nullopt, row.goalID, row.projectID);
    } else {
        // Resolved even when stop-after-break ends the cycle: a failure here fails the whole reconciliation.
        const std::optional<RunContext> context = continuationContext(row);
        if (settings.stopAfterBreak || !context) {
            writeIdleState(0, incremented(row.version));
        } else {
            continueIntoFocus(row, *context, settings, now, nextTimerId);
        }
    }
    return TimerTransition{TransitionOutcome::completed, loadTimerStatus(now), session};
}

void SQLiteStore::continueIntoFocus(const TimerStatus& breakRow, const RunContext& context,
                                    const TimerSettings& settings, Instant now, const UUID& nextTimerId) {
    // No gate, no goal moved to today, no selection or label recorded: the user chose all that when the
    // cycle began.
    const std::int64_t duration = settings.focusDurationSeconds;
    const std::int64_t cycleFocusCount =
        breakRow.phase == TimerPhase::longBreak ? 0 : breakRow.cycleFocusCount;
    writeRunningState(nextTimerId, TimerPhase::focus, now, now + static_cast<double>(duration), duration,
                      context.label, cycleFocusCount, incremented(breakRow.version),
                      breakRow.continuationGoalID, context.title, context.projectID,
                      breakRow.continuationGoalID, context.projectID);
}

SessionRecord SQLiteStore::insertSessionIfAbsent(const SessionRecord& session) {
    runSQL(std::string("INSERT OR IGNORE INTO sessions(") + sessionColumns +
               ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
           {Value::uuid(session.id), Value::uuid(session.timerId),
            Value::text(std::string(rawValue(session.phase))), Value::real(session.startedAt),
            Value::real(session.endedAt), Value::int64(session.plannedDurationSeconds),
            Value::int64(session.actualDurationSeconds), Value::text(std::string(rawValue(session.status))),
            Value::optionalText(session.projectLabel), Value::real(session.createdAt),
            Value::optionalUUID(session.goalID), Value::optionalText(session.goalTitle),
            Value::optionalUUID(session.projectID)});
    if (changedRows() > 0) {
        // Inside the transition's own transaction: a failure here undoes the session and the row write too.
        // Only a completed focus session can meet the day, so only it may leave an announcement.
        const bool completedFocus =
            session.phase == TimerPhase::focus && session.status == SessionStatus::completed;
        reconcileDailyGoals(session.createdAt, TimeZone::current(),
                            completedFocus ? std::optional<UUID>(session.id) : std::nullopt);
        return session;
    }
    // Another finalisation of this run got there first: return what it stored, and credit nothing again.
    std::optional<SessionRecord> stored = sessionForTimer(session.timerId);
    if (!stored)
        throw DrevanError::database(kNotPersisted);
    return std::move(*stored);
}

std::optional<SessionRecord> SQLiteStore::sessionForTimer(const UUID& timerId) {
    return readRow<SessionRecord>(std::string("SELECT ") + sessionColumns +
                                      " FROM sessions WHERE timer_id = ?",
                                  {Value::uuid(timerId)}, decodeSession);
}

} // namespace drevan
