/*
 * Answers the MCP tools' reads from the SQLite store and turns the core's records into tool
 * payloads. timerStatus and listSessions first build a short-lived TimerService whose clock always
 * returns the request's instant, and ask it for a status, so a run that has expired by that
 * instant is finished before anything is read. session and settings read the store directly. The
 * three static map overloads copy fields into payloads, turn enums into their raw strings, and
 * drop goal and project data outside a focus phase.
 */
#include "DrevanMCP/CoreDataSource.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

namespace drevan {

namespace {

// Reconciles at exactly `instant`: the run is finished, and the status read, at the request's instant.
TimerStatus reconciledStatus(SQLiteStore& store, Instant instant) {
    // The lambda captures the instant by value and returns it on every call, so each time the
    // service reads during this one status call is the same instant.
    TimerService timer(store, [instant] { return instant; });
    return timer.status(true);
}

} // namespace

TimerStatusPayload CoreDataSource::timerStatus(Instant instant) {
    // Errors from the store or the timer service are not caught here; they reach the tool layer
    // unchanged.
    return map(reconciledStatus(store_, instant));
}

std::vector<SessionPayload> CoreDataSource::listSessions(const SessionListRequest& request) {
    // This call is made only for its effect on the store, and its returned status is discarded.
    // Reconciling at readAt first means a run that has expired by then is already finished when
    // the query below reads sessions.
    reconciledStatus(store_, request.readAt);
    SessionQuery query;
    query.from = request.from;
    query.to = request.to;
    // Only a phase or status that is present narrows the query. An absent one leaves that filter
    // unset.
    if (request.phase)
        query.phase = fromRawValue<TimerPhase>(*request.phase);
    if (request.status)
        query.status = fromRawValue<SessionStatus>(*request.status);
    query.projectLabel = request.projectLabel;
    query.limit = request.limit;
    query.offset = request.offset;
    // The order is always newest first, whatever the request asks, as the data-source interface
    // promises. Limit and offset are handed to the store with that order.
    query.sort = SessionSort::newestFirst;

    std::vector<SessionPayload> sessions;
    for (const auto& record : store_.sessions(query))
        sessions.push_back(map(record));
    return sessions;
}

std::optional<SessionPayload> CoreDataSource::session(const UUID& id) {
    // An unknown id gives nullopt rather than an error, and no run is finished first.
    if (auto record = store_.session(id))
        return map(*record);
    return std::nullopt;
}

SettingsPayload CoreDataSource::settings() {
    return map(store_.settings());
}

SessionPayload CoreDataSource::map(const SessionRecord& record) {
    // Goal and project fields are copied only in a focus phase. For example, a short-break record
    // that carries a goalID yields a payload whose goalID is null.
    const bool focus = record.phase == TimerPhase::focus;
    return SessionPayload{
        .id = record.id,
        .timerID = record.timerId,
        .phase = std::string(rawValue(record.phase)),
        .startedAt = record.startedAt,
        .endedAt = record.endedAt,
        .plannedDurationSeconds = record.plannedDurationSeconds,
        .actualDurationSeconds = record.actualDurationSeconds,
        .status = std::string(rawValue(record.status)),
        .projectLabel = record.projectLabel,
        .createdAt = record.createdAt,
        .goalID = focus ? record.goalID : std::nullopt,
        .goalTitle = focus ? record.goalTitle : std::nullopt,
        .projectID = focus ? record.projectID : std::nullopt,
    };
}

TimerStatusPayload CoreDataSource::map(const TimerStatus& status) {
    // status.phase is optional. Comparing an empty optional with focus is false, so a status with
    // no phase also drops its goal and project.
    const bool focus = status.phase == TimerPhase::focus;
    return TimerStatusPayload{
        .id = status.id,
        .state = std::string(rawValue(status.state)),
        .phase = status.phase ? std::optional<std::string>(rawValue(*status.phase)) : std::nullopt,
        .startedAt = status.startedAt,
        .plannedEndAt = status.plannedEndAt,
        .plannedDurationSeconds = status.plannedDurationSeconds,
        .remainingSeconds = status.remainingSeconds,
        .projectLabel = status.projectLabel,
        .cycleFocusCount = status.cycleFocusCount,
        .version = status.version,
        .goalID = focus ? status.goalID : std::nullopt,
        .goalTitle = focus ? status.goalTitle : std::nullopt,
        .projectID = focus ? status.projectID : std::nullopt,
    };
}

SettingsPayload CoreDataSource::map(const TimerSettings& settings) {
    return SettingsPayload{
        .focusDurationSeconds = settings.focusDurationSeconds,
        .shortBreakDurationSeconds = settings.shortBreakDurationSeconds,
        .longBreakDurationSeconds = settings.longBreakDurationSeconds,
        .longBreakCadence = settings.longBreakCadence,
        .stopAfterBreak = settings.stopAfterBreak,
        .menuBarCountdown = settings.menuBarCountdown,
        .launchAtLogin = settings.launchAtLogin,
        .appearance = std::string(rawValue(settings.appearance)),
        .soundEnabled = settings.soundEnabled,
        .soundName = settings.soundName,
        .volume = settings.volume,
    };
}

} // namespace drevan
