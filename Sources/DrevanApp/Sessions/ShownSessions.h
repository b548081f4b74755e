#pragma once

#include "DrevanApp/Sessions/SessionSearchIndex.h"
#include "DrevanApp/Sessions/SessionsPageState.h"
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace drevan {

// The drill-down the Insights page asks for: the sessions that contributed credited time to one day,
// optionally of one project.
struct SessionsDrillDown final {
    std::optional<Instant> day;
    std::optional<UUID> projectID;

    friend bool operator==(const SessionsDrillDown&, const SessionsDrillDown&) = default;
};

// The sessions the page shows, newest start first, as positions into the history they were derived from.
// It refers to that history: derive it again whenever the history is replaced.
class ShownSessions final {
public:
    std::size_t size() const noexcept { return rows_.size(); }
    bool empty() const noexcept { return rows_.empty(); }
    const SessionRecord& operator[](std::size_t row) const { return source_[rows_[row]]; }
    // A copy of every shown session in the shown order, for the export.
    std::vector<SessionRecord> records() const;

    // Completed focus sessions among them and the focus they credit, for the footer.
    std::int64_t completedFocusCount() const;
    std::int64_t creditedSeconds() const;

private:
    friend ShownSessions deriveShownSessions(std::span<const SessionRecord>, const SessionsDrillDown&,
                                             const SessionsPageState&, Instant, const TimeZone&,
                                             const QLocale&, SessionSearchIndex&);

    std::span<const SessionRecord> source_;
    std::shared_ptr<const std::vector<SessionRecord>> ownedSource_; // the drill-down's own list
    std::vector<std::uint32_t> rows_;
};

// The page's list: the drill-down day's contributing sessions (no range test) or else the whole history in
// the page's range; then project, status, phase and the search (case folded under the locale); newest start
// first, equal starts by id text, greater first. The search index folds the history at most once until it
// is invalidated. Throws DrevanError::database when the range or the day lies outside the calendar.
ShownSessions deriveShownSessions(std::span<const SessionRecord> history, const SessionsDrillDown& drillDown,
                                  const SessionsPageState& state, Instant now, const TimeZone& zone,
                                  const QLocale& locale, SessionSearchIndex& searchIndex);

} // namespace drevan
