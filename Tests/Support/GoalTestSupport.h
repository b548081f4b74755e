/*
 * Fixtures for the goal tests that set up database state directly with SQL. They insert sessions
 * and projects, switch the singleton timer row between running and idle, and read single values
 * back. Time helpers turn calendar fields into instants in UTC or a named zone. ScopedProcessZone
 * sets TZ for the life of a fixture, and GoalStoreTest creates it before its in-memory store, so
 * the store starts under UTC.
 */
#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/LocalInstant.h"
#include "Support/NumberedUUID.h"

#include <date/date.h>
#include <date/tz.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Fixtures shared by the goal, run-context and daily-goal tests. Rows are written with plain SQL so each
// test shows exactly what is stored, without going through the timer.
namespace drevan::testing::goals {

using Value = SQLiteStore::DatabaseValue;

// Thin alias, so goal tests can say goals::zone.
inline TimeZone zone(const std::string& id) {
    return zoneNamed(id);
}

// Leap seconds are ignored, and hours or minutes outside their usual ranges simply add seconds;
// for example, utc(1970, 1, 2, 1) = 86400 + 3600 = 90000.
inline Instant utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, double second = 0) {
    const date::sys_days days = date::year{year} / month / day;
    return static_cast<double>(days.time_since_epoch().count()) * 86400.0 + hour * 3600.0 + minute * 60.0 +
           second;
}

// The instant of a wall-clock time in a zone (the earlier one when it occurs twice).
inline Instant local(const TimeZone& zone, int year, unsigned month, unsigned day, int hour = 0,
                     int minute = 0) {
    return localInstant(zone, year, month, day, hour, minute);
}

// A predictable identifier whose lower-case text sorts by `n`.
inline UUID sessionID(std::uint32_t n) {
    return numberedUUID(0x5e, n);
}

// Start and end default to 0, so an untouched row is a zero-length completed focus without a goal.
struct SessionRow final {
    UUID id;
    Instant start = 0;
    Instant end = 0;
    std::string phase = "focus";
    std::string status = "completed";
    std::optional<UUID> goalID;
};

// The planned duration is never below 1: start 0 and end 1500 give planned 1500 and actual 1500,
// while start equal to end gives planned 1 and actual 0. created_at is the end, each row gets a
// fresh random timer_id, and the label, goal title and project stay NULL.
inline void insertSession(SQLiteStore& store, const SessionRow& row) {
    store.runSQL("INSERT INTO sessions(id,timer_id,phase,started_at,ended_at,planned_duration_seconds,"
                 "actual_duration_seconds,status,project_label,created_at,goal_id,goal_title,project_id) "
                 "VALUES(?,?,?,?,?,?,?,?,NULL,?,?,NULL,NULL)",
                 {Value::uuid(row.id), Value::text(UUID::random().lowercased()), Value::text(row.phase),
                  Value::real(row.start), Value::real(row.end),
                  Value::integer(std::max<std::int64_t>(1, static_cast<std::int64_t>(row.end - row.start))),
                  Value::integer(static_cast<std::int64_t>(row.end - row.start)), Value::text(row.status),
                  Value::real(row.end), Value::optionalUUID(row.goalID)});
}

// The trailing parameters default to a completed focus without a goal, so tests only name what
// differs.
inline SessionRow sessionRow(const UUID& id, Instant start, Instant end, std::string phase = "focus",
                             std::string status = "completed", std::optional<UUID> goalID = std::nullopt) {
    return SessionRow{id, start, end, std::move(phase), std::move(status), goalID};
}

// A completed focus session of 25 minutes ending at `end`.
inline void completedFocus(SQLiteStore& store, std::uint32_t n, Instant end) {
    insertSession(store, sessionRow(sessionID(n), end - 1500, end));
}

// Throws std::runtime_error naming the SQL when there is no row; when there are several, only the
// first row's first column is used.
inline std::int64_t scalar(SQLiteStore& store, const std::string& sql,
                           const std::vector<Value>& values = {}) {
    const auto rows =
        store.readRows<std::int64_t>(sql, values, [](const RowReader& row) { return row.int64(0); });
    if (rows.empty())
        throw std::runtime_error("no row for " + sql);
    return rows.front();
}

// Returns the first column of every row in query order, or an empty vector when nothing matches.
inline std::vector<std::string> texts(SQLiteStore& store, const std::string& sql,
                                      const std::vector<Value>& values = {}) {
    return store.readRows<std::string>(sql, values, [](const RowReader& row) { return row.text(0); });
}

// normalized_name is stored exactly as given, with no normalisation applied, and an archived
// project gets archived_at 10.
inline void insertProject(SQLiteStore& store, const UUID& id, const std::string& name,
                          bool archived = false) {
    store.runSQL(
        "INSERT INTO projects(id,name,normalized_name,color,archived_at,created_at,updated_at) "
        "VALUES(?,?,?,'blue',?,0,0)",
        {Value::uuid(id), Value::text(name), Value::text(name), archived ? Value::real(10) : Value::null()});
}

// A running row; the fields a test leaves alone keep these values.
struct RunningTimer final {
    std::string phase = "focus";
    std::int64_t version = 1;
    std::optional<UUID> goalID;
    // Left as nullopt, the continuation columns are written as NULL.
    std::optional<UUID> continuationGoalID;
    std::optional<UUID> continuationProjectID;
    std::optional<std::string> label;
};

inline RunningTimer runningPhase(std::string phase, std::int64_t version = 1) {
    RunningTimer timer;
    timer.phase = std::move(phase);
    timer.version = version;
    return timer;
}

// Updates only the existing row with singleton_id 1, so the schema must already hold it. The times
// are fixed at 0 and 1500, a fresh run_id is drawn on each call, and version is stored as given
// rather than incremented.
inline void setRunning(SQLiteStore& store, const RunningTimer& timer) {
    store.runSQL("UPDATE timer_state SET state='running',run_id=?,phase=?,started_at=0,planned_end_at=1500,"
                 "planned_duration_seconds=1500,project_label=?,version=?,goal_id=?,continuation_goal_id=?,"
                 "continuation_project_id=? WHERE singleton_id=1",
                 {Value::text(UUID::random().lowercased()), Value::text(timer.phase),
                  Value::optionalText(timer.label), Value::integer(timer.version),
                  Value::optionalUUID(timer.goalID), Value::optionalUUID(timer.continuationGoalID),
                  Value::optionalUUID(timer.continuationProjectID)});
}

// Clears every run column to NULL and leaves only the version set, so the row matches an idle
// timer with that version.
inline void setIdle(SQLiteStore& store, std::int64_t version) {
    store.runSQL(
        "UPDATE timer_state SET state='idle',run_id=NULL,phase=NULL,started_at=NULL,planned_end_at=NULL,"
        "planned_duration_seconds=NULL,project_label=NULL,goal_id=NULL,continuation_goal_id=NULL,"
        "continuation_project_id=NULL,version=? WHERE singleton_id=1",
        {Value::integer(version)});
}

// Sets the process's zone for the life of the object; goal operations read it at every call.
class ScopedProcessZone final {
public:
    // The old value is copied into a string at once, because setenv may invalidate the pointer
    // getenv returned.
    explicit ScopedProcessZone(const char* identifier) {
        if (const char* previous = std::getenv("TZ"))
            previous_ = previous;
        ::setenv("TZ", identifier, 1);
    }
    ~ScopedProcessZone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    ScopedProcessZone(const ScopedProcessZone&) = delete;
    ScopedProcessZone& operator=(const ScopedProcessZone&) = delete;

private:
    // Empty when TZ was unset, so the destructor unsets it rather than setting an empty string.
    std::optional<std::string> previous_;
};

// A goal test over a fresh in-memory database, with the process's zone set to UTC first.
class GoalStoreTest : public ::testing::Test {
protected:
    // Declared before store, so TZ is already UTC when the store opens, and it is restored only
    // after the store has been destroyed.
    ScopedProcessZone processZone{"UTC"};
    SQLiteStore store{":memory:", SQLiteAccessMode::readWrite};
};

} // namespace drevan::testing::goals
