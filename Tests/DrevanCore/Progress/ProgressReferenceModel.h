/*
 * Recomputes report figures, contributing-session lists, rank state, weekly-target records and
 * catalogue figures directly from a list of sessions. modelReport is the core: modelRankSeconds
 * and WeekModel::evaluate send filtered sessions and windows through it, and modelCatalogue reads
 * the days of a report it is given. RankModel and WeekModel keep state between calls: the rank's
 * persisted document, the set of session IDs already replayed and the feedback value, and one
 * record per week. Each call builds on what earlier calls left behind. Calendar lookups that throw
 * DrevanError count as "no day" in the report walk, but they throw through in the other functions.
 */
#pragma once

// A plain model of the progress figures, for tests: a report that walks every session and asks the calendar
// afresh for every day, a rank evaluation that replays events one by one over the whole history, weekly
// targets judged week by week, and the catalogue's derived figures found step by step, as the rules read.
// The store takes shortcuts for all of these; the tests hold it to this model bit for bit.

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/FocusRank.h"
#include "DrevanCore/Progress/PersistedRank.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "Support/LocalInstant.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace drevan::testing {

// ---- The plain model ----

inline std::optional<Instant> modelDayStart(Instant instant, const TimeZone& zone) {
    // startOfDay may throw DrevanError. Callers treat nullopt as a day they skip.
    try {
        return startOfDay(instant, zone);
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

// The start of the local date after the one holding `instant`.
inline std::optional<Instant> modelNextMidnight(Instant instant, const TimeZone& zone) {
    try {
        return startOfDay(addingDays(localDate(instant, zone), 1), zone);
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

// Only completed focus sessions with at least one planned second count. With a project filter,
// sessions without a project are left out.
inline bool modelCounted(const SessionRecord& s, const std::optional<UUID>& projectID) {
    if (s.phase != TimerPhase::focus || s.status != SessionStatus::completed || s.plannedDurationSeconds < 1)
        return false;
    return !projectID || (s.projectID && *s.projectID == *projectID);
}

// Completions go to the local day holding endedAt, if that falls in [from, to). Credit runs from
// startedAt for the planned duration, is clipped to the window and is cut at each local midnight.
// An empty or reversed window returns a report that holds only the zone identifier.
inline FocusReport modelReport(const std::vector<SessionRecord>& sessions, Instant from, Instant to,
                               const std::optional<UUID>& projectID, const TimeZone& zone) {
    FocusReport report;
    report.timeZoneID = zone.identifier();
    if (!(to > from))
        return report;
    // Keyed by day start, so days come out in time order. A day exists only once a completion or
    // some credit touches it.
    std::map<Instant, FocusDay> days;
    std::map<std::string, double> projects;
    std::int64_t completed = 0;
    const auto dayAt = [&](Instant start) -> FocusDay& {
        return days.try_emplace(start, FocusDay{start, 0.0, 0}).first->second;
    };
    for (const SessionRecord& s : sessions) {
        if (!modelCounted(s, projectID))
            continue;
        if (s.endedAt >= from && s.endedAt < to) {
            if (const auto start = modelDayStart(s.endedAt, zone)) {
                dayAt(*start).completedSessions += 1;
                completed += 1;
            }
        }
        // Credit follows the planned duration, not endedAt. For example, a session started at
        // 23:50 with 1500 planned seconds puts 600 s on its first day and 900 s on the next.
        const Instant creditedEnd = s.startedAt + static_cast<double>(s.plannedDurationSeconds);
        Instant cursor = s.startedAt > from ? s.startedAt : from;
        const Instant clippedEnd = creditedEnd < to ? creditedEnd : to;
        // Projects are keyed by uppercased ID text, with "none" for no project. The key order sets
        // the order before the stable sort below.
        const std::string key = s.projectID ? s.projectID->uppercased() : "none";
        while (cursor < clippedEnd) {
            const auto start = modelDayStart(cursor, zone);
            const auto next = modelNextMidnight(cursor, zone);
            // Stops when the calendar fails or the next midnight does not move past the cursor, so
            // the loop cannot spin forever. The rest of the session then gets no credit.
            if (!start || !next || !(*next > cursor))
                break;
            const Instant segmentEnd = *next < clippedEnd ? *next : clippedEnd;
            const double length = segmentEnd - cursor;
            dayAt(*start).creditedSeconds += length;
            projects[key] += length;
            cursor = segmentEnd;
        }
    }
    // The total is the sum of the day figures in day order, not the sum of session lengths. With
    // fractional seconds, the two can differ in the last bits.
    double total = 0;
    for (const auto& [start, day] : days) {
        report.days.push_back(day);
        total += day.creditedSeconds;
        // A day is active only with at least 60 credited seconds.
        if (day.creditedSeconds >= 60.0)
            report.activeDays += 1;
    }
    report.creditedSeconds = total;
    report.completedSessions = completed;
    for (const auto& [key, seconds] : projects)
        report.projects.push_back(
            ProjectFocusTotal{key == "none" ? std::nullopt : UUID::parse(key), seconds});
    // Sorted by most seconds first, with ties broken by id().
    std::stable_sort(report.projects.begin(), report.projects.end(),
                     [](const ProjectFocusTotal& a, const ProjectFocusTotal& b) {
                         if (a.creditedSeconds != b.creditedSeconds)
                             return a.creditedSeconds > b.creditedSeconds;
                         return a.id() < b.id();
                     });
    return report;
}

// Keeps sessions with at least one credited second (from creditedSeconds(), not modelCounted)
// whose span overlaps the local day holding `day`. They are sorted by latest start first, with
// ties broken by descending uppercased ID.
inline std::vector<SessionRecord> modelContributing(const std::vector<SessionRecord>& sessions, Instant day,
                                                    const std::optional<UUID>& projectID,
                                                    const TimeZone& zone) {
    const Instant start = startOfDay(day, zone);
    const Instant end = startOfDay(addingDays(localDate(day, zone), 1), zone);
    std::vector<SessionRecord> kept;
    for (const SessionRecord& s : sessions) {
        const double credited = static_cast<double>(s.creditedSeconds());
        if (credited >= 1 && (!projectID || s.projectID == projectID) && s.startedAt < end &&
            s.startedAt + credited > start)
            kept.push_back(s);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const SessionRecord& a, const SessionRecord& b) {
        if (a.startedAt != b.startedAt)
            return a.startedAt > b.startedAt;
        return a.id.uppercased() > b.id.uppercased();
    });
    return kept;
}

// The open window takes in the six local dates before endingAt's date and runs up to endingAt. A
// day close at midnight instead covers the seven full dates before it. Sessions that end after
// endingAt are dropped, even when their credit falls inside the window.
inline double modelRankSeconds(const std::vector<SessionRecord>& sessions, Instant endingAt,
                               const TimeZone& zone, bool closedDay) {
    const Instant start = startOfDay(addingDays(localDate(endingAt, zone), closedDay ? -7 : -6), zone);
    std::vector<SessionRecord> kept;
    for (const SessionRecord& s : sessions) {
        if (s.endedAt <= endingAt)
            kept.push_back(s);
    }
    return modelReport(kept, start, endingAt, std::nullopt, zone).creditedSeconds;
}

// The rank evaluation's rules over an in-memory copy of what the store keeps.
struct RankModel final {
    // nullopt until the first evaluate call. After that it holds the decoded form of the stored
    // document.
    std::optional<PersistedRank> state;
    std::set<UUID> processed;
    // Mirrors the stored feedback value. A demotion rewrites it only if it is already set.
    std::optional<std::string> feedbackRank;

    // Replays unprocessed session ends and local midnights in time order between the stored
    // instant and `at`, then reports the rank from the resulting state.
    RankProgress evaluate(const std::vector<SessionRecord>& sessions, const TimeZone& callerZone,
                          Instant at) {
        const auto& ladder = FocusRank::all();
        const bool firstRun = !state;
        PersistedRank s;
        // First run: the rank comes from the seven-day total in the caller's zone, that zone is
        // pinned, and every rank up to it counts as discovered. Sessions that ended by `at` are
        // marked processed, so they are never replayed.
        if (firstRun) {
            const std::int64_t initial =
                FocusRank::supported(modelRankSeconds(sessions, at, callerZone, false)).index;
            s.timeZoneID = callerZone.identifier();
            s.evaluatedThrough = at;
            s.current = initial;
            s.highest = initial;
            for (std::int64_t i = 0; i <= initial; ++i)
                s.discovered.insert(i);
            for (const SessionRecord& session : sessions) {
                if (session.endedAt <= at)
                    processed.insert(session.id);
            }
        } else {
            s = *state;
        }
        // Later calls use the pinned zone and ignore callerZone.
        const TimeZone zone = zoneNamed(s.timeZoneID);
        const Instant stored = s.evaluatedThrough;
        // When the caller's clock is behind, `through` stays at the stored instant, so nothing is
        // replayed and no time goes backwards.
        const Instant through = stored < at ? at : stored;

        std::vector<const SessionRecord*> fresh;
        for (const SessionRecord& session : sessions) {
            if (!processed.contains(session.id) && session.endedAt <= through)
                fresh.push_back(&session);
        }
        std::stable_sort(fresh.begin(), fresh.end(), [](const SessionRecord* a, const SessionRecord* b) {
            return a->endedAt < b->endedAt;
        });
        struct Event {
            Instant date;
            int kind; // 0 session, 1 day close
            const SessionRecord* session;
        };
        std::vector<Event> events;
        for (const SessionRecord* session : fresh)
            events.push_back(Event{std::max(stored, session->endedAt), 0, session});
        // One day close for each local midnight after the stored instant, up to and including
        // `through`.
        for (auto midnight = modelNextMidnight(stored, zone); midnight && *midnight <= through;
             midnight = modelNextMidnight(*midnight, zone))
            events.push_back(Event{*midnight, 1, nullptr});
        // At equal instants, session ends come before day closes.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            if (a.date != b.date)
                return a.date < b.date;
            return a.kind < b.kind;
        });

        for (const Event& event : events) {
            const bool closedDay = event.kind == 1;
            const std::int64_t supported =
                FocusRank::supported(modelRankSeconds(sessions, event.date, zone, closedDay)).index;
            if (!closedDay) {
                // A session event can only raise the rank or clear the below-count. It never
                // lowers the rank.
                if (supported > s.current) {
                    if (s.demotedFrom) {
                        if (s.current < s.highest && s.current < supported)
                            s.regainedRank = true;
                        // Reaching the highest rank (when it is at least 1) ends the demoted
                        // state.
                        if (s.highest >= 1 && supported >= s.highest) {
                            s.regainedHighest = true;
                            s.demotedFrom.reset();
                        }
                    }
                    s.current = supported;
                    s.highest = std::max(s.highest, supported);
                    for (std::int64_t i = 0; i <= supported; ++i)
                        s.discovered.insert(i);
                    s.belowDays = 0;
                } else if (supported == s.current) {
                    s.belowDays = 0;
                }
                processed.insert(event.session->id);
            } else if (supported < s.current) {
                s.belowDays += 1;
                if (s.belowDays == 3) {
                    s.demotedFrom = std::max(s.demotedFrom.value_or(0), s.current);
                    s.current = supported;
                    s.belowDays = 0;
                    if (feedbackRank)
                        feedbackRank = std::to_string(supported);
                }
            } else {
                s.belowDays = 0;
            }
        }
        s.evaluatedThrough = through;
        // What the next evaluation reads is the stored document, instant included.
        state = PersistedRank::decode(s.encoded());

        RankProgress progress;
        progress.currentRank = ladder[static_cast<std::size_t>(s.current)];
        progress.highestRank = ladder[static_cast<std::size_t>(s.highest)];
        for (auto index : s.discovered)
            progress.discoveredRankIDs.insert(ladder[static_cast<std::size_t>(index)].id);
        // Seconds over the seven-day window divided by 420 (7 days × 60) gives minutes per day.
        progress.dailyAverageMinutes = modelRankSeconds(sessions, through, zone, false) / 420.0;
        progress.timeZoneID = s.timeZoneID;
        return progress;
    }
};

// Weekly targets as recorded by every evaluation and judged against their own zone and target.
struct WeekModel final {
    // One week's record: the zone and target fixed when it was first recorded, and the instant it
    // was first met.
    struct Week final {
        std::string zone;
        double targetHours = 0;
        std::optional<Instant> achievedAt;

        friend bool operator==(const Week&, const Week&) = default;
    };
    std::map<Instant, Week> weeks;

    // Runs from the local Monday of the ISO week to the Monday after, in the given zone.
    static DateInterval weekOf(Instant instant, const TimeZone& zone) {
        const LocalDate monday = startOfISOWeekDate(localDate(instant, zone));
        return DateInterval{startOfDay(monday, zone), startOfDay(addingDays(monday, 7), zone)};
    }
    void record(double targetHours, Instant at, const TimeZone& zone) {
        // The first recording of a week wins. Later targets or zones for that week leave it
        // unchanged.
        weeks.try_emplace(weekOf(at, zone).start, Week{zone.identifier(), targetHours, std::nullopt});
    }
    // Each unmet week that has started by `at` is judged in its recorded zone, from its start to
    // the earlier of `at` and its end. achievedAt takes the `at` of the first evaluation that
    // meets the target.
    void evaluate(const std::vector<SessionRecord>& credited, double targetHours, Instant at,
                  const TimeZone& pinned) {
        record(targetHours, at, pinned);
        for (auto& [start, week] : weeks) {
            if (week.achievedAt || start > at)
                continue;
            const TimeZone zone = zoneNamed(week.zone);
            const DateInterval judged = weekOf(start, zone);
            const Instant end = at < judged.end ? at : judged.end;
            if (modelReport(credited, judged.start, end, std::nullopt, zone).creditedSeconds >=
                week.targetHours * 3600)
                week.achievedAt = at;
        }
    }
};

// ---- The catalogue's derived figures, step by step ----

// Whole calendar days from one instant to a later one: the local dates apart, less one when the local time of
// day of `to` has not reached that of `from`.
inline std::int64_t modelDayGap(Instant from, Instant to, const TimeZone& zone) {
    // Date starts are placed on the UTC scale, so their difference is an exact multiple of 86400.
    // Time of day comes from the zone's offset at each instant.
    const TimeZone utc = TimeZone::utc();
    const auto dateStart = [&](Instant x) { return startOfDay(localDate(x, zone), utc); };
    const auto timeOfDay = [&](Instant x) {
        return x + static_cast<double>(zone.secondsFromGMT(x)) - dateStart(x);
    };
    auto days = static_cast<std::int64_t>((dateStart(to) - dateStart(from)) / 86400.0);
    // For example, from Monday 22:00 to Wednesday 08:00 the dates are 2 apart, but 08:00 is before
    // 22:00, so the result is 1.
    if (days > 0 && timeOfDay(to) < timeOfDay(from))
        --days;
    return days;
}

// comeback and returning come from the session scan, and the busiest counts come from the report's
// active days.
struct CatalogueFigures final {
    bool comeback = false;
    std::optional<UUID> returning;
    std::int64_t busiestWeek = 0;
    std::int64_t busiestMonth = 0;

    friend bool operator==(const CatalogueFigures&, const CatalogueFigures&) = default;
};

inline CatalogueFigures modelCatalogue(const std::vector<SessionRecord>& sessions, const FocusReport& report,
                                       const TimeZone& zone) {
    CatalogueFigures figures;
    std::vector<Instant> active;
    for (const FocusDay& day : report.days) {
        if (day.creditedSeconds >= 60)
            active.push_back(day.day);
    }
    std::sort(active.begin(), active.end());
    // For each active day taken as a window's last day, counts the active days among the `length`
    // local dates ending there, and keeps the largest count.
    for (const auto& [length, busiest] :
         {std::pair{7, &figures.busiestWeek}, std::pair{30, &figures.busiestMonth}}) {
        for (Instant last : active) {
            // Going back length−1 dates makes the window inclusive: for a week, the 7 dates ending
            // at `last`.
            const Instant first = startOfDay(addingDays(localDate(last, zone), -(length - 1)), zone);
            const auto count = std::count_if(active.begin(), active.end(),
                                             [&](Instant day) { return day >= first && day <= last; });
            *busiest = std::max<std::int64_t>(*busiest, count);
        }
    }
    std::vector<SessionRecord> ordered = sessions;
    std::stable_sort(ordered.begin(), ordered.end(), [](const SessionRecord& a, const SessionRecord& b) {
        return a.startedAt < b.startedAt;
    });
    std::optional<Instant> latestEnd;
    std::map<UUID, Instant> projectEnds;
    std::map<UUID, double> sinceReturn;
    for (const SessionRecord& s : ordered) {
        const double c = static_cast<double>(s.creditedSeconds());
        const Instant d = startOfDay(s.startedAt, zone);
        // The gap is measured from the last active day before this session's day. With none, it is
        // measured from the day of the latest end so far. A gap of at least 8 days, with a session
        // of at least 900 credited seconds, makes a comeback.
        if (latestEnd) {
            std::optional<Instant> previous;
            for (Instant day : active) {
                if (day < d)
                    previous = day;
            }
            if (!previous)
                previous = startOfDay(*latestEnd - 0.001, zone);
            if (modelDayGap(*previous, d, zone) >= 8 && c >= 900)
                figures.comeback = true;
        }
        latestEnd = latestEnd ? std::max(*latestEnd, s.startedAt + c) : s.startedAt + c;
        if (!s.projectID)
            continue;
        const UUID p = *s.projectID;
        if (const auto end = projectEnds.find(p); end != projectEnds.end()) {
            // A project coming back 31 or more days after the day its latest session ended starts,
            // or restarts, its since-return total at zero.
            if (modelDayGap(startOfDay(end->second - 0.001, zone), d, zone) >= 31)
                sinceReturn[p] = 0;
        }
        if (const auto total = sinceReturn.find(p); total != sinceReturn.end()) {
            total->second += c;
            // Totals grow only after a return. The last project to reach 1500 s wins.
            if (total->second >= 1500)
                figures.returning = p;
        }
        // Keeps the latest credited end seen for each project.
        const auto [end, added] = projectEnds.try_emplace(p, s.startedAt + c);
        if (!added)
            end->second = std::max(end->second, s.startedAt + c);
    }
    return figures;
}

} // namespace drevan::testing
