/*
 * Presents the page model's shown sessions as list rows, plus one last "Load more" row while the
 * page can load more. Each signal from the page runs follow, which turns the new counts into row
 * removals and insertions at the end. For a new list, follow also emits dataChanged for the kept
 * rows whose session differs from a stored copy, then copies the list again. data formats each
 * role on demand from the page's session and the project list; both are held by reference, so they
 * must outlive the model.
 */
#include "DrevanApp/Sessions/SessionTableModel.h"

#include "DrevanApp/History/ReportRange.h"
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanCore/Model/DrevanError.h"

namespace drevan {

SessionTableModel::SessionTableModel(const SessionsPageModel& page, const std::vector<FocusProject>& projects,
                                     QObject* parent)
    : QAbstractListModel(parent), page_(page), projects_(projects), dates_(page.locale()),
      listed_(static_cast<int>(page.listedCount())), loadMore_(page.canLoadMore()), listedZone_(page.zone()) {
    // This is the first copy, so the first comparison is against the rows the view was built with.
    keepListed();
    // A new shown list can change rows that stay as well as the count, so the rows that stay are
    // compared too.
    connect(&page_, &SessionsPageModel::shownChanged, this, [this] { follow(true); });
    // More rows of the same list: only rows to add, nothing to repaint.
    connect(&page_, &SessionsPageModel::pagingChanged, this, [this] { follow(false); });
}

int SessionTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Example: 20 listed with more to load gives 21 rows; row 20 is "Load more".
    return listed_ + (loadMore_ ? 1 : 0);
}

QModelIndex SessionTableModel::index(int row, int column, const QModelIndex& parent) const {
    // This is the same bound as rowCount, with the column fixed at 0 for a list.
    if (row < 0 || column != 0 || row >= listed_ + (loadMore_ ? 1 : 0) || parent.isValid())
        return {};
    return createIndex(row, column);
}

const SessionRecord* SessionTableModel::session(int row) const {
    if (row < 0 || row >= listed_)
        return nullptr;
    return &page_.shown()[static_cast<std::size_t>(row)];
}

// The steps run in a fixed order so that the counts always match what the view was told at each
// moment. "Load more" goes first, while it still sits at listed_. Then listed rows are removed or
// inserted at the end, and "Load more" comes back after the new last row. Example: going from 20
// listed plus "Load more" to 40 listed without it removes row 20, then inserts rows 20–39.
void SessionTableModel::follow(bool listChanged) {
    const int listed = static_cast<int>(page_.listedCount());
    const bool loadMore = page_.canLoadMore();
    if (loadMore_ && !loadMore) {
        beginRemoveRows({}, listed_, listed_);
        loadMore_ = false;
        endRemoveRows();
    }
    // Only rows below both the old and the new count exist before and after, so only they can have
    // changed in place.
    const int unchanged = std::min(listed, listed_);
    if (listed < listed_) {
        beginRemoveRows({}, listed, listed_ - 1);
        listed_ = listed;
        endRemoveRows();
    } else if (listed > listed_) {
        beginInsertRows({}, listed_, listed - 1);
        listed_ = listed;
        endInsertRows();
    }
    if (!loadMore_ && loadMore) {
        beginInsertRows({}, listed_, listed_);
        loadMore_ = true;
        endInsertRows();
    }
    // Paging only appends, so its rows need no comparison. With no row kept, there is nothing to
    // tell.
    if (listChanged && unchanged > 0)
        tellChangedRows(unchanged);
    // The copy is renewed after every change, so the next comparison is against what the view now
    // shows.
    keepListed();
}

void SessionTableModel::tellChangedRows(int count) {
    // Dates are written in the zone, so a zone change can alter the text of every row; all kept
    // rows are then told as one change.
    if (!(page_.zone() == listedZone_)) {
        emit dataChanged(index(0), index(count - 1));
        return;
    }
    const auto& shown = page_.shown();
    // The comparison is bounded by the copy. Rows past it have nothing to compare with and are
    // told as changed.
    const int kept = std::min(count, static_cast<int>(listedSessions_.size()));
    int first = -1;
    // Each run of differing rows becomes one range. With rows 2, 3 and 9 of 10 differing, rows 2–3
    // are told when row 4 is reached, and row 9 after the loop, since no unchanged row closes that
    // run.
    for (int row = 0; row < kept; ++row) {
        const bool changed =
            !(shown[static_cast<std::size_t>(row)] == listedSessions_[static_cast<std::size_t>(row)]);
        if (changed && first < 0)
            first = row;
        if (!changed && first >= 0) {
            emit dataChanged(index(first), index(row - 1));
            first = -1;
        }
    }
    // A run still open at the end reaches count − 1. Otherwise any rows past the copy start one.
    if (first < 0 && kept < count)
        first = kept;
    if (first >= 0)
        emit dataChanged(index(first), index(count - 1));
}

// The rows are copied rather than referenced, because the comparison needs them as they were when
// last told, which the page's list no longer holds once it changes.
void SessionTableModel::keepListed() {
    const ShownSessions& shown = page_.shown();
    listedSessions_.clear();
    listedSessions_.reserve(static_cast<std::size_t>(listed_));
    for (int row = 0; row < listed_; ++row)
        listedSessions_.push_back(shown[static_cast<std::size_t>(row)]);
    listedZone_ = page_.zone();
}

void SessionTableModel::projectsChanged() {
    if (listed_ > 0)
        emit dataChanged(index(0), index(listed_ - 1), {ProjectColorRole});
}

QVariant SessionTableModel::data(const QModelIndex& index, int role) const {
    // An index can outlive a row removal, so its row is checked against the current count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SessionRecord* row = session(index.row());
    // A valid row without a session is the "Load more" row. It answers only its flag and its name;
    // every other role is empty.
    if (!row) {
        if (role == IsLoadMoreRole)
            return true;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == RowAccessibleRole)
            return QStringLiteral("Load more");
        return {};
    }
    const SessionRecord& s = *row;
    const TimeZone& zone = page_.zone();
    // Whether the row is a focus row decides which roles answer: the goal menu roles answer only
    // for focus rows, and the phase only for breaks.
    const bool focus = s.phase == TimerPhase::focus;
    try {
        switch (role) {
        case IsLoadMoreRole:
            return false;
        case IsFocusRole:
            return focus;
        case TimeTextRole:
            return dates_.shortTime(s.startedAt, zone);
        case DayTextRole:
            return dates_.monthDay(s.startedAt, zone);
        case Qt::DisplayRole:
        case GoalTextRole:
            return sessionGoalText(s);
        case PhaseTextRole:
            return focus ? QString() : phaseTitle(s.phase);
        case ProjectTextRole:
            return sessionProjectCell(s, projects_).text;
        case ProjectColorRole: {
            const auto color = sessionProjectCell(s, projects_).color;
            // The colour travels as an int, and the delegate casts it back. An invalid value means
            // no dot is drawn.
            return color ? QVariant(static_cast<int>(*color)) : QVariant();
        }
        case DurationTextRole:
            return focusDuration(static_cast<double>(s.actualDurationSeconds));
        case StatusTextRole:
            return statusTitle(s.status);
        case IsCompletedRole:
            return s.status == SessionStatus::completed;
        case TimeToolTipRole:
            return kSessionDetailsTitle;
        case Qt::AccessibleTextRole:
        case TimeAccessibleRole:
            return sessionDetailsAccessibleName(s, dates_, zone);
        case GoalToolTipRole:
            return focus ? QVariant(kGoalMenuToolTip) : QVariant();
        case GoalAccessibleRole:
            return focus ? QVariant(goalMenuAccessibleName(s, dates_, zone)) : QVariant();
        case GoalAccessibleValueRole:
            return focus ? QVariant(sessionGoalText(s)) : QVariant();
        case RowAccessibleRole: {
            // The spoken text follows the painted order: time, day, goal, a break's phase,
            // project, duration and status. The project uses its spoken form.
            QStringList texts{dates_.shortTime(s.startedAt, zone), dates_.monthDay(s.startedAt, zone),
                              sessionGoalText(s)};
            if (!focus)
                texts << phaseTitle(s.phase);
            texts << sessionProjectCell(s, projects_).spoken
                  << focusDuration(static_cast<double>(s.actualDurationSeconds)) << statusTitle(s.status);
            return texts.join(QStringLiteral(", "));
        }
        default:
            return {};
        }
    } catch (const DrevanError&) {
        // A start the calendar cannot place has no date text.
        return QString();
    }
}

QHash<int, QByteArray> SessionTableModel::roleNames() const {
    // Only these four roles get names, for lookup by name; the other roles are reached by number.
    auto names = QAbstractListModel::roleNames();
    names.insert(GoalTextRole, "goal");
    names.insert(TimeTextRole, "time");
    names.insert(DurationTextRole, "duration");
    names.insert(StatusTextRole, "status");
    return names;
}

} // namespace drevan
