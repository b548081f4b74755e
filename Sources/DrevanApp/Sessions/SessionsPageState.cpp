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

void SessionsPageState::showDrillDownDay() {
    project = QStringLiteral("all");
    status = QStringLiteral("all");
    phase = QStringLiteral("focus");
    search.clear();
}

} // namespace drevan
