#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Progress/FocusRank.h"
#include "DrevanCore/Progress/PersistedRank.h"
#include "DrevanCore/Store/SQLiteStore.h"

namespace drevan {

// What one rank evaluation leaves: its result and the state it stored.
struct SQLiteStore::RankEvaluation final {
    RankProgress progress;
    PersistedRank state;
};

class ReportCalendar;
class SessionTimeline;

// Credited seconds of the seven-day window that ends at `endingAt` in the calendar's zone: the seven whole
// days before it for a closed day, else the six before its day plus that day up to `endingAt`. Only
// sessions that ended by `endingAt` count. Never throws.
double rankWindowSeconds(const SessionTimeline& sessions, Instant endingAt, ReportCalendar& calendar,
                         bool closedDay);

} // namespace drevan
