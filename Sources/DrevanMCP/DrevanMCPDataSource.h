#pragma once

#include "DrevanMCP/MCPModels.h"

#include <optional>
#include <vector>

namespace drevan {

// What the tools may read. Every operation may throw the data layer's error (DrevanError, or a system
// error); the tool layer logs it and answers the client with its fixed message.
class DrevanMCPDataSource {
public:
    virtual ~DrevanMCPDataSource() = default;

    // The timer after letting an expired run finish at `instant`.
    virtual TimerStatusPayload timerStatus(Instant instant) = 0;
    // At most `limit` sessions of the range, newest first, after letting an expired run finish at `readAt`.
    virtual std::vector<SessionPayload> listSessions(const SessionListRequest& request) = 0;
    // The session with this id, or nothing. Never finishes a run.
    virtual std::optional<SessionPayload> session(const UUID& id) = 0;
    // The stored timer settings. Never finishes a run.
    virtual SettingsPayload settings() = 0;
};

} // namespace drevan
