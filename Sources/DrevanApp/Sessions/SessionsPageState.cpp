/*
 * Builds and resets the Sessions page's filter state: a fresh state at a given instant, the resets
 * for "Clear filters" and for a new drill-down day, and the test that decides whether two states
 * list the same sessions.
 */
#include "DrevanApp/Sessions/SessionsPageState.h"

namespace drevan {

SessionsPageState SessionsPageState::initial(Instant now) {
    SessionsPageState state;
    state.from = now;
    state.to = now;
    return state;
}

void SessionsPageState::clearFilters() {
    range = ReportRange::all;
    project = QStringLiteral("all");
    status = QStringLiteral("all");
    phase = QStringLiteral("focus");
    search.clear();
    visibleCount = kPageSize;
}

bool SessionsPageState::listsAsIn(const SessionsPageState& other) const {
    // Custom dates count only under the custom range, so two week-range states whose dates differ
    // still list alike.
    const bool sameDates = range != ReportRange::custom || (from == other.from && to == other.to);
    return range == other.range && sameDates && project == other.project && status == other.status &&
           phase == other.phase && search == other.search && visibleCount == other.visibleCount;
}

void SessionsPageState::showDrillDownDay() {
    project = QStringLiteral("all");
    status = QStringLiteral("all");
    phase = QStringLiteral("focus");
    search.clear();
}

} // namespace drevan
