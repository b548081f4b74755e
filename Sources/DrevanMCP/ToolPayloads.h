#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/MCPModels.h"

#include <optional>
#include <string>
#include <vector>

namespace drevan::tools {

// The tool objects. Every key is always present (an absent value is null), identifiers are lower-case
// text and instants are UTC "yyyy-MM-ddTHH:mm:ss.SSSZ" text. Throw DrevanError::database for an instant
// outside the years 1 ... 9999.
JSONValue encodeTimerStatus(const TimerStatusPayload& status);
// With a zone the session also carries "local_day", the "yyyy-MM-dd" day of its start in that zone;
// without one the key is left out altogether.
JSONValue encodeSession(const SessionPayload& session, const std::optional<TimeZone>& timezone);
JSONValue encodeSettings(const SettingsPayload& settings);

// The `sessions_list` object: the sessions newest first (start, then id, both descending) cut to the
// page, and "has_more" when the data source filled the page. Throws as `encodeSession`.
JSONValue encodeSessionList(std::vector<SessionPayload> sessions, const SessionListRequest& request);

// The compact wire text of the value, or "{}" when it cannot be written. Never throws but std::bad_alloc.
std::string render(const JSONValue& value);

// The reply of a tool that succeeded: the object both as "structuredContent" and as the text of the one
// content item.
JSONValue toolSuccessResponse(const JSONValue& id, JSONValue structured);
// The reply of a tool that failed: an ordinary result with "isError" true and the one message.
JSONValue toolErrorResponse(const JSONValue& id, const std::string& message);

} // namespace drevan::tools
