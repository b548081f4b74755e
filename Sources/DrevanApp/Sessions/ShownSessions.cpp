/*
 * Builds the Sessions page's list as row positions into a session history, copying sessions only
 * for a drill-down. deriveShownSessions turns the page state into a Tests value once. It then
 * scans either the drill-down day's contributing sessions, kept alive by ownedSource_, or the
 * whole history through the shared search index. When the history is already sorted by start in
 * either direction, the scan direction alone gives newest-first rows and the sort is skipped;
 * otherwise the rows are stable-sorted by showsBefore. The ShownSessions accessors read through
 * rows_ into source_.
 */
#include "DrevanApp/Sessions/ShownSessions.h"

#include "DrevanCore/Model/RawValue.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <algorithm>

namespace drevan {

namespace {

// Later start first; equal starts by id text, greater first (the byte order of an id is its text order).
bool showsBefore(const SessionRecord& a, const SessionRecord& b) {
    // Example: starts at 10:00 and 09:00 put the 10:00 session first; only equal starts reach the
    // id comparison.
    if (a.startedAt != b.startedAt)
        return a.startedAt > b.startedAt;
    return a.id > b.id;
}

// The page's filter texts turned once into what a session is compared with. A text that names no value
// matches no session, as comparing it with every session's text would.
struct Tests final {
    std::optional<DateInterval> range;
    bool anyProject = true;
    bool noProject = false;
    std::optional<UUID> project;
    bool anyStatus = true;
    std::optional<SessionStatus> status;
    bool anyPhase = true;
    std::optional<TimerPhase> phase;
    QString foldedSearch; // empty: no search

    // The search text is not tested here; the caller matches it against each session's folded text
    // separately.
    bool passes(const SessionRecord& session) const {
        // The range is half open: a session starting exactly at range->start is kept, and one
        // starting at range->end is left out.
        if (range && !(range->start <= session.startedAt && session.startedAt < range->end))
            return false;
        if (!anyProject) {
            // With "none", only sessions without a project pass. Otherwise project must have
            // parsed and equal the session's project, so an unparsed text rejects every session.
            if (noProject ? session.projectID.has_value() : !(project && session.projectID == project))
                return false;
        }
        // A status text that fromRawValue could not read leaves status empty, so no session
        // passes.
        if (!anyStatus && !(status && session.status == *status))
            return false;
        if (!anyPhase && !(phase && session.phase == *phase))
            return false;
        return true;
    }
};

Tests makeTests(const SessionsPageState& state, bool applyRange, Instant now, const TimeZone& zone,
                const QLocale& locale) {
    Tests tests;
    // A drill-down passes false here, because the day already chose the sessions and the page's
    // range is not applied.
    if (applyRange)
        tests.range = state.range.interval(state.from, state.to, now, zone);
    if (state.project != QLatin1String("all")) {
        tests.anyProject = false;
        tests.noProject = state.project == QLatin1String("none");
        if (!tests.noProject) {
            // Only the lower-case text form matches, as a comparison of the texts would.
            const auto parsed = UUID::parse(state.project.toStdString());
            if (parsed && QString::fromLatin1(parsed->lowercased()) == state.project)
                tests.project = parsed;
        }
    }
    if (state.status != QLatin1String("all")) {
        tests.anyStatus = false;
        tests.status = fromRawValue<SessionStatus>(state.status.toStdString());
    }
    if (state.phase != QLatin1String("all")) {
        tests.anyPhase = false;
        tests.phase = fromRawValue<TimerPhase>(state.phase.toStdString());
    }
    if (!state.search.isEmpty())
        tests.foldedSearch = foldedForSearch(state.search, locale);
    return tests;
}

enum class Order { ascending, descending, unordered };

// Example: starts 1, 2, 3 give ascending; 3, 2, 1 give descending; 1, 3, 2 give unordered. Spans
// of zero or one session, and runs of sessions that are equal under showsBefore, count as
// ascending.
Order orderOf(std::span<const SessionRecord> sessions) {
    bool ascending = true;
    bool descending = true;
    // The loop stops once both flags are false, since neither can become true again.
    for (std::size_t i = 1; i < sessions.size() && (ascending || descending); ++i) {
        // Oldest first means each session shows before the one ahead of it.
        if (showsBefore(sessions[i], sessions[i - 1]))
            descending = false;
        else if (showsBefore(sessions[i - 1], sessions[i]))
            ascending = false;
    }
    return ascending ? Order::ascending : descending ? Order::descending : Order::unordered;
}

} // namespace

std::vector<SessionRecord> ShownSessions::records() const {
    std::vector<SessionRecord> copy;
    copy.reserve(rows_.size());
    // Each element is copied out of source_, so the returned vector stays valid after the history
    // changes.
    for (const auto row : rows_)
        copy.push_back(source_[row]);
    return copy;
}

std::int64_t ShownSessions::completedFocusCount() const {
    std::int64_t count = 0;
    for (const auto row : rows_) {
        const auto& session = source_[row];
        if (session.phase == TimerPhase::focus && session.status == SessionStatus::completed)
            ++count;
    }
    return count;
}

std::int64_t ShownSessions::creditedSeconds() const {
    std::int64_t total = 0;
    // Every shown session's credited seconds are added, whatever its phase or status.
    for (const auto row : rows_)
        total += source_[row].creditedSeconds();
    return total;
}

ShownSessions deriveShownSessions(std::span<const SessionRecord> history, const SessionsDrillDown& drillDown,
                                  const SessionsPageState& state, Instant now, const TimeZone& zone,
                                  const QLocale& locale, SessionSearchIndex& searchIndex) {
    ShownSessions shown;
    const Tests tests = makeTests(state, !drillDown.day.has_value(), now, zone, locale);
    const bool searching = !tests.foldedSearch.isEmpty();

    if (drillDown.day) {
        // The drill-down list is a vector of its own. ownedSource_ shares its ownership, so
        // source_ points at live data for as long as any copy of the result exists.
        auto base = std::make_shared<const std::vector<SessionRecord>>(
            ReportingService::contributingSessions(history, *drillDown.day, drillDown.projectID, zone));
        shown.ownedSource_ = base;
        shown.source_ = *base;
        for (std::uint32_t i = 0; i < base->size(); ++i) {
            const auto& session = (*base)[i];
            if (tests.passes(session) &&
                (!searching || searchIndex.foldedFor(session, locale).contains(tests.foldedSearch)))
                shown.rows_.push_back(i);
        }
    } else {
        shown.source_ = history;
        if (searching)
            searchIndex.ensureBuilt(history, locale);
        const Order order = orderOf(history);
        const auto consider = [&](std::uint32_t i) {
            if (tests.passes(history[i]) &&
                (!searching || searchIndex.folded(i).contains(tests.foldedSearch)))
                shown.rows_.push_back(i);
        };
        const auto count = static_cast<std::uint32_t>(history.size());
        if (order == Order::ascending) {
            // Counting down with i-- > 0 visits count - 1 through 0 and stops without the unsigned
            // index wrapping. An oldest-first history read backwards comes out newest first.
            for (std::uint32_t i = count; i-- > 0;)
                consider(i);
        } else {
            for (std::uint32_t i = 0; i < count; ++i)
                consider(i);
        }
        // A sorted history has already produced its rows in showing order, so only the unordered
        // and drill-down cases reach the sort.
        if (order != Order::unordered)
            return shown;
    }
    // The sort is stable, so rows that are equal under showsBefore keep their scan order.
    std::stable_sort(shown.rows_.begin(), shown.rows_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return showsBefore(shown.source_[a], shown.source_[b]);
    });
    return shown;
}

} // namespace drevan
