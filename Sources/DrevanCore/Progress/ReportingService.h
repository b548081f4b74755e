#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Progress/ReportCalendar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace drevan {

// Credited focus that fell on one local day.
struct FocusDay final {
    Instant day = 0; // local midnight that starts the day
    double creditedSeconds = 0;
    std::int64_t completedSessions = 0;

    friend bool operator==(const FocusDay&, const FocusDay&) = default;
};

// Credited focus of one project, or of the sessions without one.
struct ProjectFocusTotal final {
    std::optional<UUID> projectID;
    double creditedSeconds = 0;

    // The project's upper-case UUID text, or "none".
    std::string id() const { return projectID ? projectID->uppercased() : std::string("none"); }

    friend bool operator==(const ProjectFocusTotal&, const ProjectFocusTotal&) = default;
};

// Credited focus over a half-open range of instants, per local day and per project.
struct FocusReport final {
    double creditedSeconds = 0;
    std::int64_t completedSessions = 0;
    std::int64_t activeDays = 0;             // days with at least 60 credited seconds
    std::vector<FocusDay> days;              // ascending
    std::vector<ProjectFocusTotal> projects; // most seconds first, ties by `id` text
    std::string timeZoneID;

    friend bool operator==(const FocusReport&, const FocusReport&) = default;
};

// A span of time [start, end).
struct DateInterval final {
    Instant start = 0;
    Instant end = 0;

    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

// Instants that stand for "all time" in reports: 0001-01-01 and 4001-01-01, UTC.
inline constexpr Instant kDistantPast = -62135596800.0;
inline constexpr Instant kDistantFuture = 64092211200.0;

// Pure figures of credited focus over lists of sessions. Nothing here reads a database or keeps state;
// every calendar step uses the Gregorian calendar in the zone passed in.
class ReportingService final {
public:
    ReportingService() = delete;

    // Credited focus of the sessions in [from, to), split at local midnights, per day and per project;
    // with `projectID` only that project's sessions count. Never throws.
    static FocusReport report(std::span<const SessionRecord> sessions, Instant from, Instant to,
                              const std::optional<UUID>& projectID, const TimeZone& zone);

    // The ISO week (Monday 00:00 to the next Monday 00:00, local) holding the instant.
    // Throws DrevanError::database for an instant the calendar cannot place.
    static DateInterval weekInterval(Instant containing, const TimeZone& zone);

    // The sessions whose credited time overlaps the local day holding `day` by a positive length, newest
    // start first, ties by id text descending. Throws DrevanError::database for an instant the calendar
    // cannot place.
    static std::vector<SessionRecord> contributingSessions(std::span<const SessionRecord> sessions,
                                                           Instant day, const std::optional<UUID>& projectID,
                                                           const TimeZone& zone);

    // `report(...).creditedSeconds` over only those sessions that ended at or before `endedBy`, without a
    // project filter, in the calendar's zone: the same sum, added in the same order. The calendar is passed
    // in so that many windows share what it has resolved. Never throws.
    static double creditedSeconds(std::span<const SessionRecord> sessions, Instant from, Instant to,
                                  Instant endedBy, ReportCalendar& calendar);
};

// The report of a list that only grows at its end, kept up to date as sessions are added: after any run of
// `add` calls, `report()` equals `ReportingService::report` over everything added, in the order added, with
// the same range and zone, down to the last bit of every sum.
class RunningReport final {
public:
    RunningReport(Instant from, Instant to, const TimeZone& zone);
    ~RunningReport();
    RunningReport(RunningReport&&) noexcept;
    RunningReport& operator=(RunningReport&&) noexcept;

    // Takes the sessions into the tally, after every session added before. Never throws (but bad_alloc).
    void add(std::span<const SessionRecord> sessions);
    // Credits `session`, added before with its project as given, to project `to` instead, as if it had been
    // added with that one. Only where the sums come out exactly as a tally in the order added would make
    // them: false, changing nothing, when they might not, and the report must then be tallied again. Never
    // throws (but bad_alloc).
    bool moveProject(const SessionRecord& session, const std::optional<UUID>& to);
    FocusReport report() const;
    const std::string& timeZoneID() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A list of sessions in start order, with what it takes to find the few that can matter to a range: a
// report over `candidates(from, to)` equals the report over the whole list, at a fraction of the work.
// Lists that are not in start order (or hold an instant that is not finite) fall back to the whole list.
class SessionTimeline final {
public:
    explicit SessionTimeline(std::span<const SessionRecord> sessions);

    // The contiguous part of the list that holds every session whose credited time or end can fall in
    // [from, to). Never throws.
    std::span<const SessionRecord> candidates(Instant from, Instant to) const;

private:
    std::span<const SessionRecord> sessions_;
    bool ordered_ = true;
    double longestReach_ = 0; // the most any session reaches past its start, by its end or credited time
};

} // namespace drevan
