#include "DrevanMCP/ToolPayloads.h"

#include "DrevanMCP/MCPServer.h"

#include "DrevanCore/Model/ISO8601.h"

#include <algorithm>

namespace drevan::tools {

namespace {

JSONValue text(const std::optional<std::string>& value) {
    return value ? JSONValue(*value) : JSONValue();
}
JSONValue identifier(const UUID& id) {
    return JSONValue(id.lowercased());
}
JSONValue identifier(const std::optional<UUID>& id) {
    return id ? identifier(*id) : JSONValue();
}
JSONValue instant(Instant value) {
    return JSONValue(iso8601Milliseconds(value));
}
JSONValue instant(const std::optional<Instant>& value) {
    return value ? instant(*value) : JSONValue();
}
JSONValue whole(std::int64_t value) {
    return JSONValue(value);
}
JSONValue whole(const std::optional<std::int64_t>& value) {
    return value ? whole(*value) : JSONValue();
}

JSONValue result(JSONValue::Array content, std::optional<JSONValue> structured, bool isError) {
    JSONValue::Object object{{"content", JSONValue(std::move(content))}, {"isError", JSONValue(isError)}};
    if (structured)
        object.emplace("structuredContent", std::move(*structured));
    return JSONValue(std::move(object));
}

JSONValue textItem(std::string text) {
    return JSONValue(JSONValue::Object{{"type", JSONValue("text")}, {"text", JSONValue(std::move(text))}});
}

} // namespace

JSONValue encodeTimerStatus(const TimerStatusPayload& status) {
    return JSONValue(JSONValue::Object{
        {"id", identifier(status.id)},
        {"state", JSONValue(status.state)},
        {"phase", text(status.phase)},
        {"started_at", instant(status.startedAt)},
        {"planned_end_at", instant(status.plannedEndAt)},
        {"planned_duration_seconds", whole(status.plannedDurationSeconds)},
        {"remaining_seconds", whole(status.remainingSeconds)},
        {"project_label", text(status.projectLabel)},
        {"goal_id", identifier(status.goalID)},
        {"goal_title", text(status.goalTitle)},
        {"project_id", identifier(status.projectID)},
        {"cycle_focus_count", whole(status.cycleFocusCount)},
        {"version", whole(status.version)},
    });
}

JSONValue encodeSession(const SessionPayload& session, const std::optional<TimeZone>& timezone) {
    JSONValue::Object object{
        {"id", identifier(session.id)},
        {"timer_id", identifier(session.timerID)},
        {"phase", JSONValue(session.phase)},
        {"started_at", instant(session.startedAt)},
        {"ended_at", instant(session.endedAt)},
        {"planned_duration_seconds", whole(session.plannedDurationSeconds)},
        {"actual_duration_seconds", whole(session.actualDurationSeconds)},
        {"status", JSONValue(session.status)},
        {"project_label", text(session.projectLabel)},
        {"goal_id", identifier(session.goalID)},
        {"goal_title", text(session.goalTitle)},
        {"project_id", identifier(session.projectID)},
        {"created_at", instant(session.createdAt)},
    };
    if (timezone)
        object.emplace("local_day", JSONValue(dayKey(session.startedAt, *timezone)));
    return JSONValue(std::move(object));
}

JSONValue encodeSettings(const SettingsPayload& settings) {
    return JSONValue(JSONValue::Object{
        {"focus_duration_seconds", whole(settings.focusDurationSeconds)},
        {"short_break_duration_seconds", whole(settings.shortBreakDurationSeconds)},
        {"long_break_duration_seconds", whole(settings.longBreakDurationSeconds)},
        {"long_break_cadence", whole(settings.longBreakCadence)},
        {"stop_after_break", JSONValue(settings.stopAfterBreak)},
        {"menu_bar_countdown", JSONValue(settings.menuBarCountdown)},
        {"launch_at_login", JSONValue(settings.launchAtLogin)},
        {"appearance", JSONValue(settings.appearance)},
        {"sound_enabled", JSONValue(settings.soundEnabled)},
        {"sound_name", text(settings.soundName)},
        {"volume", JSONValue(settings.volume)},
    });
}

JSONValue encodeSessionList(std::vector<SessionPayload> sessions, const SessionListRequest& request) {
    const bool hasMore = static_cast<std::int64_t>(sessions.size()) >= request.limit;
    // The data source already delivers this order; sorting again keeps the reply's order independent of it.
    std::stable_sort(sessions.begin(), sessions.end(), [](const SessionPayload& a, const SessionPayload& b) {
        if (a.startedAt != b.startedAt)
            return a.startedAt > b.startedAt;
        return a.id > b.id; // byte order is the order of the hexadecimal text
    });
    if (static_cast<std::int64_t>(sessions.size()) > request.limit)
        sessions.resize(static_cast<std::size_t>(request.limit));

    // Made once: handing the zone itself to every call would copy it into a new optional each time.
    const std::optional<TimeZone> timezone = request.timezone;
    JSONValue::Array encoded;
    encoded.reserve(sessions.size());
    for (const auto& session : sessions)
        encoded.push_back(encodeSession(session, timezone));
    return JSONValue(JSONValue::Object{
        {"sessions", JSONValue(std::move(encoded))},
        {"timezone", JSONValue(request.timezoneIdentifier)},
        {"limit", whole(request.limit)},
        {"offset", whole(request.offset)},
        {"has_more", JSONValue(hasMore)},
    });
}

std::string render(const JSONValue& value) {
    auto wire = value.wireText();
    return wire ? std::move(*wire) : std::string("{}");
}

JSONValue toolSuccessResponse(const JSONValue& id, JSONValue structured) {
    auto text = render(structured);
    return MCPServer::resultResponse(id, result({textItem(std::move(text))}, std::move(structured), false));
}

JSONValue toolErrorResponse(const JSONValue& id, const std::string& message) {
    return MCPServer::resultResponse(id, result({textItem(message)}, std::nullopt, true));
}

} // namespace drevan::tools
