/*
 * Gives history-page tests a gtest printer that shows a QString as quoted text in failure
 * messages, plus builders that make session records and project IDs from small numbers, so a test
 * states only the values it checks.
 */
#pragma once

#include <QString>

#include <ostream>

// Readable failures for the history pages' texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

#include "DrevanCore/Model/Models.h"
#include "Support/NumberedUUID.h"

#include <optional>

namespace drevan::testing {

// A completed focus session of `seconds` that started at `start`.
inline SessionRecord focusSession(std::uint32_t n, Instant start, std::int64_t seconds,
                                  std::optional<UUID> projectID = std::nullopt,
                                  SessionStatus status = SessionStatus::completed,
                                  TimerPhase phase = TimerPhase::focus) {
    SessionRecord session;
    session.id = numberedUUID(0x51, n);
    // Every built session shares this one timer ID; only the session ID follows n.
    session.timerId = numberedUUID(0x52, 1);
    session.phase = phase;
    session.startedAt = start;
    // The session ends `seconds` after it starts and is created at its end, with planned and
    // actual lengths equal: start 1000 with 1500 seconds ends and is created at 2500.
    session.endedAt = start + static_cast<double>(seconds);
    session.plannedDurationSeconds = seconds;
    session.actualDurationSeconds = seconds;
    session.status = status;
    session.createdAt = session.endedAt;
    session.projectID = projectID;
    return session;
}

inline UUID projectNumber(std::uint32_t n) { return numberedUUID(0x71, n); }

} // namespace drevan::testing
