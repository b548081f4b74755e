#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/LocalInstant.h"
#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drevan::testing {

// A predictable identifier: the number in the last bytes.
inline UUID idNumber(std::uint32_t n, std::uint8_t family = 0x51) {
    return numberedUUID(family, n);
}

struct SessionSpec final {
    Instant start = 0;
    std::int64_t planned = 1500;
    std::optional<UUID> project;
    TimerPhase phase = TimerPhase::focus;
    SessionStatus status = SessionStatus::completed;
    std::optional<Instant> end; // start + planned when absent

    SessionSpec withProject(std::optional<UUID> id) const {
        SessionSpec s = *this;
        s.project = id;
        return s;
    }
    SessionSpec cancelled() const {
        SessionSpec s = *this;
        s.status = SessionStatus::cancelled;
        return s;
    }
    SessionSpec asPhase(TimerPhase p) const {
        SessionSpec s = *this;
        s.phase = p;
        return s;
    }
    SessionSpec endingAt(Instant t) const {
        SessionSpec s = *this;
        s.end = t;
        return s;
    }
};

// A completed focus session of `planned` seconds that ends on plan.
inline SessionSpec focusAt(Instant start, std::int64_t planned = 1500) {
    SessionSpec s;
    s.start = start;
    s.planned = planned;
    return s;
}

inline SessionRecord makeSession(std::uint32_t number, const SessionSpec& spec) {
    SessionRecord s;
    s.id = idNumber(number);
    s.timerId = idNumber(number, 0x7e);
    s.phase = spec.phase;
    s.startedAt = spec.start;
    s.endedAt = spec.end.value_or(spec.start + static_cast<double>(spec.planned));
    s.plannedDurationSeconds = spec.planned;
    s.actualDurationSeconds = static_cast<std::int64_t>(s.endedAt - s.startedAt);
    s.status = spec.status;
    s.createdAt = s.endedAt;
    s.projectID = spec.project;
    if (spec.project)
        s.projectLabel = "label";
    return s;
}

// Stores a finished session directly, as the timer would.
inline void insertSession(SQLiteStore& store, const SessionRecord& s) {
    insertSessionRecord(store, s);
}

inline std::optional<std::string> singleText(SQLiteStore& store, const std::string& sql) {
    auto rows = store.readRows<std::optional<std::string>>(
        sql, {}, [](const RowReader& row) { return row.optionalText(0); });
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace drevan::testing
