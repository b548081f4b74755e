#pragma once

#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/TimerSettings.h"
#include "DrevanMCP/DrevanMCPDataSource.h"

namespace drevan {

class SQLiteStore;

// The tools' reads over the shared store. The timer and list reads first let the timer finish an expired
// run, through a timer service built for that one call; the other two only read. Every error of the store
// or the timer service passes through unchanged.
class CoreDataSource final : public DrevanMCPDataSource {
public:
    // The store must outlive the data source; it is never closed here.
    explicit CoreDataSource(SQLiteStore& store) : store_(store) {}

    // Throw DrevanError.
    TimerStatusPayload timerStatus(Instant instant) override;
    std::vector<SessionPayload> listSessions(const SessionListRequest& request) override;
    std::optional<SessionPayload> session(const UUID& id) override;
    SettingsPayload settings() override;

    // The conversions from the core's records. Goal and project survive only in a focus phase. Never throw
    // but std::bad_alloc.
    static SessionPayload map(const SessionRecord& record);
    static TimerStatusPayload map(const TimerStatus& status);
    static SettingsPayload map(const TimerSettings& settings);

private:
    SQLiteStore& store_;
};

} // namespace drevan
