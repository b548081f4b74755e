#pragma once

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanMCP/DrevanMCPDataSource.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace drevan {

// The stored session the tool tests and the tool fuzzer answer from: a completed 25-minute focus session.
inline SessionPayload storedSessionPayload() {
    SessionPayload session;
    session.id = *UUID::parse("8e0f1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
    session.timerID = *UUID::parse("11111111-2222-4333-8444-555555555555");
    session.phase = "focus";
    session.startedAt = 1788220800;
    session.endedAt = 1788222300;
    session.plannedDurationSeconds = 1500;
    session.actualDurationSeconds = 1500;
    session.status = "completed";
    session.createdAt = 1788222300;
    return session;
}

// A data source that answers from fixed values, records what it was asked and can fail on demand.
class FakeDataSource final : public DrevanMCPDataSource {
public:
    TimerStatusPayload status = idleStatus();
    std::vector<SessionPayload> sessions;
    SettingsPayload settingsValue{1500, 300, 900, 4, false, true, false, "dark", true, std::nullopt, 0.8};
    std::optional<DrevanError> failure;

    std::vector<Instant> timerReads;
    std::vector<SessionListRequest> listRequests;
    std::vector<UUID> lookups;
    int settingsReads = 0;

    TimerStatusPayload timerStatus(Instant instant) override {
        timerReads.push_back(instant);
        failIfAsked();
        return status;
    }
    std::vector<SessionPayload> listSessions(const SessionListRequest& request) override {
        listRequests.push_back(request);
        failIfAsked();
        // Like the store: the requested page of the matching sessions, at most `limit`.
        std::vector<SessionPayload> page;
        for (std::size_t i = static_cast<std::size_t>(request.offset);
             i < sessions.size() && static_cast<std::int64_t>(page.size()) < request.limit; ++i)
            page.push_back(sessions[i]);
        return page;
    }
    std::optional<SessionPayload> session(const UUID& id) override {
        lookups.push_back(id);
        failIfAsked();
        for (const auto& s : sessions)
            if (s.id == id)
                return s;
        return std::nullopt;
    }
    SettingsPayload settings() override {
        ++settingsReads;
        failIfAsked();
        return settingsValue;
    }

private:
    static TimerStatusPayload idleStatus() {
        TimerStatusPayload idle;
        idle.state = "idle";
        idle.cycleFocusCount = 2;
        idle.version = 7;
        return idle;
    }
    void failIfAsked() const {
        if (failure)
            throw *failure;
    }
};

} // namespace drevan
