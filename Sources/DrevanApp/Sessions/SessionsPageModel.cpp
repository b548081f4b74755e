/*
 * Keeps the sessions page's filters and paging over a shared history and recomputes the shown
 * sessions from them. Each filter setter goes through change, which emits filtersChanged and then
 * derives again; paging only emits pagingChanged. derive reads the clock and zone afresh, records
 * the local day it computed for, and leaves the list empty while the range reaches before the
 * history read so far or when the calendar cannot place it. calendarMaybeChanged compares zone and
 * day with those recorded and derives only if one moved.
 */
#include "DrevanApp/Sessions/SessionsPageModel.h"

#include "DrevanCore/Model/DrevanError.h"

#include <algorithm>

namespace drevan {

SessionsPageModel::SessionsPageModel(const std::vector<SessionRecord>& history, SessionsDrillDown drillDown,
                                     Clock now, ZoneSource zone, QLocale locale, HistoryExtent extent,
                                     QObject* parent)
    : QObject(parent), history_(history), now_(std::move(now)), zoneSource_(std::move(zone)),
      locale_(std::move(locale)), zone_(zoneSource_()), state_(SessionsPageState::initial(now_())),
      drillDown_(std::move(drillDown)), extent_(std::move(extent)) {
    // Derived at once so the shown sessions are ready before anyone reads them.
    derive();
}

std::int64_t SessionsPageModel::listedCount() const noexcept {
    // Paging can ask for more rows than exist: with visibleCount 100 and 40 shown sessions this
    // lists 40.
    return std::min(state_.visibleCount, static_cast<std::int64_t>(shown_.size()));
}

template <class T> void SessionsPageModel::change(T& field, const T& value) {
    // Setting an equal value emits nothing and derives nothing.
    if (field == value)
        return;
    field = value;
    // Listeners hear of the new filters before the shownChanged that derive emits.
    emit filtersChanged();
    derive();
}

void SessionsPageModel::setRange(ReportRange range) {
    change(state_.range, range);
}
void SessionsPageModel::setFrom(Instant from) {
    change(state_.from, from);
}
void SessionsPageModel::setTo(Instant to) {
    change(state_.to, to);
}
void SessionsPageModel::setProject(const QString& project) {
    change(state_.project, project);
}
void SessionsPageModel::setStatus(const QString& status) {
    change(state_.status, status);
}
void SessionsPageModel::setPhase(const QString& phase) {
    change(state_.phase, phase);
}
void SessionsPageModel::setSearch(const QString& search) {
    change(state_.search, search);
}

void SessionsPageModel::loadMore() {
    // Paging shows more of the same list: nothing to derive.
    state_.loadMore();
    emit pagingChanged();
}

void SessionsPageModel::clearFilters() {
    // Read before the drill-down is reset below, to tell whether drillDownEnded is due.
    const bool hadDrillDown = drillDown_.day.has_value() || drillDown_.projectID.has_value();
    state_.clearFilters();
    drillDown_ = {};
    emit filtersChanged();
    derive();
    if (hadDrillDown)
        emit drillDownEnded();
}

void SessionsPageModel::startAfresh(const SessionsDrillDown& drillDown) {
    const SessionsPageState fresh = SessionsPageState::initial(now_());
    // Two separate tests: the list is derived again only if it would list differently, and
    // filtersChanged is emitted only if the state itself differs.
    const bool sameList = fresh.listsAsIn(state_) && drillDown == drillDown_;
    const bool sameFilters = fresh == state_;
    state_ = fresh;
    drillDown_ = drillDown;
    if (!sameFilters)
        emit filtersChanged();
    if (!sameList)
        derive();
}

void SessionsPageModel::historyChanged() {
    // Dropped so the derive that follows does not search with an index built over the old history.
    searchIndex_.invalidate();
    derive();
}

void SessionsPageModel::historyChanged(const HistoryExtent& extent) {
    extent_ = extent;
    historyChanged();
}

void SessionsPageModel::setDrillDown(const SessionsDrillDown& drillDown) {
    if (drillDown == drillDown_)
        return;
    // Only a new, set day moves the state onto that day; clearing the day or changing only the
    // project keeps the filters.
    const bool newDay = drillDown.day && drillDown.day != drillDown_.day;
    drillDown_ = drillDown;
    if (newDay) {
        const auto before = state_;
        state_.showDrillDownDay();
        if (!(before == state_))
            emit filtersChanged();
    }
    derive();
}

void SessionsPageModel::calendarMaybeChanged() {
    const TimeZone zone = zoneSource_();
    std::optional<LocalDate> day;
    try {
        day = localDate(now_(), zone);
    } catch (const DrevanError&) {
        day.reset();
    }
    if (zone == zone_ && day == derivedDay_)
        return;
    derive();
}

bool SessionsPageModel::needsUnreadHistory(Instant now) const {
    if (!extent_.readFrom)
        return false;
    // A day's contributions may have started the day before: they wait for the whole history.
    if (drillDown_.day)
        return true;
    // A range starting before the earliest day read waits, since part of it is not loaded yet.
    return state_.range.interval(state_.from, state_.to, now, zone_).start < *extent_.readFrom;
}

void SessionsPageModel::derive() {
    const Instant now = now_();
    zone_ = zoneSource_();
    ++derivationCount_;
    // Cleared before the try so a failing calendar leaves the page not waiting.
    waiting_ = false;
    try {
        derivedDay_ = localDate(now, zone_);
        waiting_ = needsUnreadHistory(now);
        shown_ = waiting_ ? ShownSessions()
                          : deriveShownSessions(history_, drillDown_, state_, now, zone_, locale_, searchIndex_);
    } catch (const DrevanError&) {
        // A range or a day the calendar cannot place holds no session.
        shown_ = ShownSessions();
    }
    // Emitted after every derive, even one that failed and left the list empty.
    emit shownChanged();
}

} // namespace drevan
