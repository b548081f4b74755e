#pragma once

#include "DrevanApp/History/ReportRange.h"
#include "DrevanCore/Model/Time.h"

#include <QString>

#include <cstdint>

namespace drevan {

// The Sessions page's own filters and paging. It lasts while the page is shown; every visit starts again
// from `initial`.
struct SessionsPageState final {
    static constexpr std::int64_t kPageSize = 100;

    ReportRange range = ReportRange::week;
    Instant from = 0;                        // first date of a custom range
    Instant to = 0;                          // second date of a custom range; may lie before `from`
    QString project = QStringLiteral("all"); // "all", "none" or a project id's text (projectFilterValue)
    QString status = QStringLiteral("all");  // "all", "completed" or "cancelled"
    QString phase = QStringLiteral("focus"); // "all", "focus", "short_break" or "long_break"
    QString search;                          // as typed, never trimmed
    std::int64_t visibleCount = kPageSize;

    // A page made at `now`: this week's focus sessions, both custom dates at `now`.
    static SessionsPageState initial(Instant now);

    // "All time", every project and status, focus only, no search, back to the first page. The custom dates
    // stay; ending the drill-down is the caller's part.
    void clearFilters();
    // A newly chosen drill-down day shows all of that day's contributions: every project and status, focus,
    // no search. Range, dates and paging stay.
    void showDrillDownDay();
    void loadMore() { visibleCount += kPageSize; }
    // Whether the list shown under `other` is the one shown under this state: every filter, the custom dates
    // only where the range is the custom one.
    bool listsAsIn(const SessionsPageState& other) const;

    friend bool operator==(const SessionsPageState&, const SessionsPageState&) = default;
};

} // namespace drevan
