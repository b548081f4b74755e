#include "DrevanCore/Progress/ReportingService.h"

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/ReportCalendar.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace drevan {

namespace {

bool isCounted(const SessionRecord& session) {
    return session.phase == TimerPhase::focus && session.status == SessionStatus::completed &&
           session.plannedDurationSeconds >= 1;
}

bool matchesProject(const SessionRecord& session, const std::optional<UUID>& projectID) {
    return !projectID || session.projectID == projectID;
}

// The day entries in the order they were first touched, found by their start. Sessions come in time order,
// so days are mostly touched in ascending order: while they are, the entries stay sorted and a day is found
// by a binary search (most often it is the last one, or a new one after it); from the first day touched out
// of order on, by a hash map.
class DayTable final {
public:
    FocusDay& at(Instant dayStart) {
        if (!days_.empty() && days_.back().day == dayStart)
            return days_.back();
        if (ascending_) {
            if (days_.empty() || dayStart > days_.back().day) {
                days_.push_back(FocusDay{dayStart, 0.0, 0});
                return days_.back();
            }
            const auto it =
                std::lower_bound(days_.begin(), days_.end(), dayStart,
                                 [](const FocusDay& day, Instant start) { return day.day < start; });
            if (it != days_.end() && it->day == dayStart)
                return *it;
            ascending_ = false;
            index_.reserve(days_.size() + 1);
            for (std::size_t i = 0; i < days_.size(); ++i)
                index_.emplace(days_[i].day, i);
        }
        auto [it, inserted] = index_.try_emplace(dayStart, days_.size());
        if (inserted)
            days_.push_back(FocusDay{dayStart, 0.0, 0});
        return days_[it->second];
    }
    std::vector<FocusDay> sorted() && {
        if (!ascending_)
            std::sort(days_.begin(), days_.end(),
                      [](const FocusDay& a, const FocusDay& b) { return a.day < b.day; });
        return std::move(days_);
    }
    std::vector<FocusDay> sortedCopy() const { return DayTable(*this).sorted(); }

private:
    std::vector<FocusDay> days_;
    bool ascending_ = true; // days_ is in ascending order of day, and index_ is unused
    std::unordered_map<Instant, std::size_t> index_;
};

using ProjectTotals = std::unordered_map<std::optional<UUID>, double>;

// A multiple of 2^-22 s, which every difference of two instants of this century is (their last bit is worth
// 2^-22 s up to 2038, 2^-21 s after): sums of such lengths below 2^31 s need at most 53 bits, so each is
// exact, and any order of adding and taking them away comes to the same bits.
constexpr double kExactGrid = 4194304.0;
constexpr double kExactBound = 2147483648.0;

bool onExactGrid(double length) {
    const double scaled = length * kExactGrid;
    return scaled == std::trunc(scaled);
}

struct Tally final {
    DayTable days;
    ProjectTotals projects;
    std::int64_t completed = 0;
    // Every length added to a project's total was on the exact grid.
    bool exactProjects = true;
};

// The lengths of `session`'s credited time in [from, to), split at local midnights; the split stops where
// the calendar cannot place an instant, as a tally does.
template <class Visit>
void forEachCreditedSegment(const SessionRecord& session, Instant from, Instant to, ReportCalendar& calendar,
                            Visit&& visit) {
    const double credited = static_cast<double>(session.plannedDurationSeconds);
    const Instant creditedEnd = session.startedAt + credited;
    Instant cursor = std::max(session.startedAt, from);
    const Instant clippedEnd = std::min(creditedEnd, to);
    while (cursor < clippedEnd) {
        const auto day = calendar.day(cursor);
        if (!day || !(day->end > cursor))
            break;
        const Instant segmentEnd = std::min(day->end, clippedEnd);
        visit(*day, segmentEnd - cursor);
        cursor = segmentEnd;
    }
}

// One pass of the report over the sessions that `keep` accepts, in the order given.
template <class Keep>
void tally(std::span<const SessionRecord> sessions, Instant from, Instant to,
           const std::optional<UUID>& projectID, ReportCalendar& calendar, bool withProjects, Tally& out,
           Keep&& keep) {
    for (const SessionRecord& session : sessions) {
        if (!isCounted(session) || !matchesProject(session, projectID) || !keep(session))
            continue;
        if (session.endedAt >= from && session.endedAt < to) {
            if (auto day = calendar.day(session.endedAt)) {
                out.days.at(day->start).completedSessions += 1;
                out.completed += 1;
            }
        }
        double* projectTotal = nullptr;
        forEachCreditedSegment(session, from, to, calendar, [&](const DayBounds& day, double length) {
            out.days.at(day.start).creditedSeconds += length;
            if (withProjects) {
                if (!projectTotal)
                    projectTotal = &out.projects[session.projectID];
                *projectTotal += length;
                if (out.exactProjects && !onExactGrid(length))
                    out.exactProjects = false;
            }
        });
    }
}

// The report's figures from a finished tally: days in order, their sum in that order, projects by seconds.
void assemble(std::vector<FocusDay> days, const ProjectTotals& projects, std::int64_t completed,
              FocusReport& report) {
    report.days = std::move(days);
    double total = 0;
    for (const FocusDay& day : report.days) {
        total += day.creditedSeconds;
        if (day.creditedSeconds >= 60.0)
            report.activeDays += 1;
    }
    report.creditedSeconds = total;
    report.completedSessions = completed;

    std::vector<std::pair<std::string, ProjectFocusTotal>> keyed;
    keyed.reserve(projects.size());
    for (const auto& [id, seconds] : projects) {
        ProjectFocusTotal entry{id, seconds};
        keyed.emplace_back(entry.id(), entry);
    }
    // Byte order of UTF-8 is the order of Unicode scalar values.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.creditedSeconds != b.second.creditedSeconds)
            return a.second.creditedSeconds > b.second.creditedSeconds;
        return a.first < b.first;
    });
    report.projects.reserve(keyed.size());
    for (auto& [key, entry] : keyed)
        report.projects.push_back(entry);
}

template <class Keep>
FocusReport buildReport(std::span<const SessionRecord> sessions, Instant from, Instant to,
                        const std::optional<UUID>& projectID, ReportCalendar& calendar, bool withProjects,
                        Keep&& keep) {
    FocusReport report;
    report.timeZoneID = calendar.zone().identifier();
    if (!(to > from))
        return report;
    Tally out;
    tally(sessions, from, to, projectID, calendar, withProjects, out, keep);
    assemble(std::move(out.days).sorted(), out.projects, out.completed, report);
    return report;
}

struct KeepAll final {
    bool operator()(const SessionRecord&) const noexcept { return true; }
};

} // namespace

FocusReport ReportingService::report(std::span<const SessionRecord> sessions, Instant from, Instant to,
                                     const std::optional<UUID>& projectID, const TimeZone& zone) {
    ReportCalendar calendar(zone);
    return buildReport(sessions, from, to, projectID, calendar, true, KeepAll{});
}

double ReportingService::creditedSeconds(std::span<const SessionRecord> sessions, Instant from, Instant to,
                                         Instant endedBy, ReportCalendar& calendar) {
    return buildReport(sessions, from, to, std::nullopt, calendar, false,
                       [endedBy](const SessionRecord& session) { return session.endedAt <= endedBy; })
        .creditedSeconds;
}

struct RunningReport::State final {
    State(Instant from, Instant to, const TimeZone& zone)
        : from(from), to(to), calendar(zone), zoneID(zone.identifier()) {}
    Instant from;
    Instant to;
    ReportCalendar calendar;
    std::string zoneID;
    Tally tally;
};

RunningReport::RunningReport(Instant from, Instant to, const TimeZone& zone)
    : state_(std::make_unique<State>(from, to, zone)) {}
RunningReport::~RunningReport() = default;
RunningReport::RunningReport(RunningReport&&) noexcept = default;
RunningReport& RunningReport::operator=(RunningReport&&) noexcept = default;

void RunningReport::add(std::span<const SessionRecord> sessions) {
    // A tally only accumulates, session after session: adding in pieces sums in the same order as one pass.
    if (state_->to > state_->from)
        tally(sessions, state_->from, state_->to, std::nullopt, state_->calendar, true, state_->tally,
              KeepAll{});
}

bool RunningReport::moveProject(const SessionRecord& session, const std::optional<UUID>& to) {
    State& state = *state_;
    if (!isCounted(session) || session.projectID == to || !(state.to > state.from))
        return true;
    Tally& tally = state.tally;
    if (!tally.exactProjects)
        return false;
    double moved = 0;
    bool exact = true;
    forEachCreditedSegment(session, state.from, state.to, state.calendar,
                           [&](const DayBounds&, double length) {
                               moved += length;
                               exact = exact && onExactGrid(length);
                           });
    if (!exact)
        return false;
    // No length: the session adds to no total, not even an empty one.
    if (moved == 0)
        return true;
    const auto from = tally.projects.find(session.projectID);
    if (from == tally.projects.end() || !(from->second < kExactBound))
        return false;
    const auto into = tally.projects.find(to);
    if (into != tally.projects.end() && !(into->second + moved < kExactBound))
        return false;
    // A total is listed once a length is added to it, and lengths are never 0: one that the move empties
    // is not listed by a tally without the session.
    from->second -= moved;
    if (from->second == 0)
        tally.projects.erase(from);
    tally.projects[to] += moved;
    return true;
}

FocusReport RunningReport::report() const {
    FocusReport report;
    report.timeZoneID = state_->zoneID;
    if (!(state_->to > state_->from))
        return report;
    assemble(state_->tally.days.sortedCopy(), state_->tally.projects, state_->tally.completed, report);
    return report;
}

const std::string& RunningReport::timeZoneID() const noexcept {
    return state_->zoneID;
}

DateInterval ReportingService::weekInterval(Instant containing, const TimeZone& zone) {
    ReportCalendar calendar(zone);
    const auto week = calendar.week(containing);
    if (!week)
        throw DrevanError::database(std::string(kUnsupportedInstantMessage));
    return DateInterval{week->start, week->end};
}

std::vector<SessionRecord> ReportingService::contributingSessions(std::span<const SessionRecord> sessions,
                                                                  Instant day,
                                                                  const std::optional<UUID>& projectID,
                                                                  const TimeZone& zone) {
    ReportCalendar calendar(zone);
    const auto bounds = calendar.day(day);
    if (!bounds)
        throw DrevanError::database(std::string(kUnsupportedInstantMessage));
    std::vector<SessionRecord> kept;
    for (const SessionRecord& session : sessions) {
        const double credited = session.creditedSeconds();
        if (!(credited >= 1) || !matchesProject(session, projectID))
            continue;
        if (session.startedAt < bounds->end && session.startedAt + credited > bounds->start)
            kept.push_back(session);
    }
    // Identifiers order by their bytes exactly as their upper-case texts do. The records are moved once,
    // after their order is known.
    std::vector<std::size_t> order(kept.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (kept[a].startedAt != kept[b].startedAt)
            return kept[a].startedAt > kept[b].startedAt;
        return kept[a].id > kept[b].id;
    });
    std::vector<SessionRecord> result;
    result.reserve(kept.size());
    for (std::size_t index : order)
        result.push_back(std::move(kept[index]));
    return result;
}

SessionTimeline::SessionTimeline(std::span<const SessionRecord> sessions) : sessions_(sessions) {
    Instant previous = -HUGE_VAL;
    for (const SessionRecord& session : sessions) {
        if (!std::isfinite(session.startedAt) || !std::isfinite(session.endedAt) ||
            session.startedAt < previous || session.endedAt < session.startedAt) {
            ordered_ = false;
            return;
        }
        previous = session.startedAt;
        const double reach = std::max(session.endedAt - session.startedAt,
                                      std::max(0.0, static_cast<double>(session.plannedDurationSeconds)));
        longestReach_ = std::max(longestReach_, reach);
    }
}

std::span<const SessionRecord> SessionTimeline::candidates(Instant from, Instant to) const {
    if (!ordered_ || !(to > from))
        return sessions_;
    // A second of slack keeps the rounding of the subtraction on the safe side.
    const Instant earliest = from - longestReach_ - 1.0;
    auto byStart = [](const SessionRecord& session, Instant instant) { return session.startedAt < instant; };
    const auto begin = std::lower_bound(sessions_.begin(), sessions_.end(), earliest, byStart);
    const auto end = std::lower_bound(begin, sessions_.end(), to, byStart);
    return sessions_.subspan(static_cast<std::size_t>(begin - sessions_.begin()),
                             static_cast<std::size_t>(end - begin));
}

} // namespace drevan
