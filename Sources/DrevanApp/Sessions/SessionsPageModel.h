#pragma once

#include "DrevanApp/Sessions/SessionSearchIndex.h"
#include "DrevanApp/Sessions/SessionsPageState.h"
#include "DrevanApp/Sessions/ShownSessions.h"
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/Time.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace drevan {

// How much of the history the application model holds: while it still reads the rest elsewhere, only the
// sessions that started at or after `readFrom`, and whether the store holds any session at all.
struct HistoryExtent final {
    std::optional<Instant> readFrom; // nullopt: the whole history
    bool anyStored = false;

    friend bool operator==(const HistoryExtent&, const HistoryExtent&) = default;
};

// The Sessions page's state and its shown list, derived only when an input changes: a filter, the history,
// the drill-down, or the calendar day or zone. The history is the application model's vector, read in place:
// call `historyChanged` whenever it is replaced. Main thread only.
class SessionsPageModel final : public QObject {
    Q_OBJECT
public:
    using ZoneSource = std::function<TimeZone()>;

    // A page made now with the initial state, over a drill-down that may already be set (it shows without
    // the reaction to a newly chosen day).
    SessionsPageModel(const std::vector<SessionRecord>& history, SessionsDrillDown drillDown, Clock now,
                      ZoneSource zone, QLocale locale, HistoryExtent extent = {}, QObject* parent = nullptr);

    const SessionsPageState& state() const noexcept { return state_; }
    const SessionsDrillDown& drillDown() const noexcept { return drillDown_; }
    const ShownSessions& shown() const noexcept { return shown_; }
    bool hasHistory() const noexcept { return !history_.empty() || (extent_.readFrom && extent_.anyStored); }
    // The list needs sessions the history does not hold yet: it is empty until they come, and says nothing
    // about what they hold.
    bool waiting() const noexcept { return waiting_; }
    // How many of the shown sessions the table lists, and whether "Load more" is offered.
    std::int64_t listedCount() const noexcept;
    bool canLoadMore() const noexcept { return listedCount() < static_cast<std::int64_t>(shown_.size()); }
    // The zone and locale of the last derivation, in which the page writes its dates.
    const TimeZone& zone() const noexcept { return zone_; }
    const QLocale& locale() const noexcept { return locale_; }
    // How many times the list was derived, and how many texts the search has folded.
    std::int64_t derivationCount() const noexcept { return derivationCount_; }
    std::int64_t searchFoldCount() const noexcept { return searchIndex_.foldCount(); }

    void setRange(ReportRange range);
    void setFrom(Instant from);
    void setTo(Instant to);
    void setProject(const QString& project);
    void setStatus(const QString& status);
    void setPhase(const QString& phase);
    void setSearch(const QString& search);
    void loadMore();
    // "All time", every project and status, focus, no search, the first page, and no drill-down; sends
    // `drillDownEnded` when one was set, so that the application model forgets it too.
    void clearFilters();

    // The state of a page made now over `drillDown`, as a page shown again starts; the list is derived again
    // only where it differs from the one shown.
    void startAfresh(const SessionsDrillDown& drillDown);

    // The application model's inputs.
    void historyChanged();
    void historyChanged(const HistoryExtent& extent);
    // A newly set day shows all of that day's contributions (every project and status, focus, no search);
    // no day changes nothing but the list.
    void setDrillDown(const SessionsDrillDown& drillDown);
    // Derives again when the local day or the zone differs from the last derivation's. Cheap otherwise.
    void calendarMaybeChanged();

signals:
    // The list was derived again; rows, counts and the footer may differ.
    void shownChanged();
    // A filter or a custom date changed (also by "Clear filters" or a new drill-down day).
    void filtersChanged();
    // "Load more" listed more rows of the same list.
    void pagingChanged();
    void drillDownEnded();

private:
    void derive();
    // Whether the list at `now` reaches before the sessions held.
    bool needsUnreadHistory(Instant now) const;
    template <class T> void change(T& field, const T& value);

    const std::vector<SessionRecord>& history_;
    Clock now_;
    ZoneSource zoneSource_;
    QLocale locale_;
    TimeZone zone_;
    std::optional<LocalDate> derivedDay_;
    SessionsPageState state_;
    SessionsDrillDown drillDown_;
    SessionSearchIndex searchIndex_;
    ShownSessions shown_;
    HistoryExtent extent_;
    bool waiting_ = false;
    std::int64_t derivationCount_ = 0;
};

} // namespace drevan
