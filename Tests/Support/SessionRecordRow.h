#pragma once

#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/RawValue.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <string>
#include <vector>

namespace drevan::testing {

// Stores a finished session as one plain row, as the timer would; throws DrevanError::database when the
// engine refuses it.
inline void insertSessionRecord(SQLiteStore& store, const SessionRecord& s) {
    using V = SQLiteStore::DatabaseValue;
    store.runSQL("INSERT INTO sessions(id,timer_id,phase,started_at,ended_at,planned_duration_seconds,"
                 "actual_duration_seconds,status,project_label,created_at,goal_id,goal_title,project_id) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {V::uuid(s.id), V::uuid(s.timerId), V::text(std::string(rawValue(s.phase))),
                  V::real(s.startedAt), V::real(s.endedAt), V::int64(s.plannedDurationSeconds),
                  V::int64(s.actualDurationSeconds), V::text(std::string(rawValue(s.status))),
                  V::optionalText(s.projectLabel), V::real(s.createdAt), V::optionalUUID(s.goalID),
                  V::optionalText(s.goalTitle), V::optionalUUID(s.projectID)});
}

// Stores `sessions` as plain rows in one transaction: a commit a row would have a long history written for
// minutes.
inline void insertSessionRecords(SQLiteStore& store, const std::vector<SessionRecord>& sessions) {
    store.writeTransaction([&] {
        for (const SessionRecord& s : sessions)
            insertSessionRecord(store, s);
    });
}

} // namespace drevan::testing
