#pragma once

#include "DrevanApp/Sessions/HistoryDateText.h"
#include "DrevanApp/Sessions/SessionsPageModel.h"
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QAbstractListModel>

#include <cstdint>
#include <vector>

namespace drevan {

// The rows of the Sessions table: the first `listedCount` shown sessions and, while more are shown than
// listed, one last "Load more" row. It follows the page model without resetting: a new list changes the
// rows in place and adds or removes rows at the end, so the view keeps its scroll position, and "Load more"
// only appends. Main thread only.
class SessionTableModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IsLoadMoreRole = Qt::UserRole + 1, // bool: the "Load more" row
        IsFocusRole,                       // bool: the row offers the goal menu
        TimeTextRole,                      // start time, short style
        DayTextRole,                       // "Dec 13"
        GoalTextRole,                      // goal title or "No goal"
        PhaseTextRole,                     // "Short break"/"Long break" for a break, else empty
        ProjectTextRole,                   // label or "None"
        ProjectColorRole,                  // ProjectColor as int, or invalid without a listed project
        DurationTextRole,                  // focusDuration of the actual duration
        StatusTextRole,                    // "Completed" or "Stopped"
        IsCompletedRole,                   // bool: the badge carries the check mark
        TimeToolTipRole,                   // "Session details"
        TimeAccessibleRole,                // "Session details, <date and time>"
        GoalToolTipRole,                   // focus rows only
        GoalAccessibleRole,                // "Goal for session at <date and time>", focus rows only
        GoalAccessibleValueRole,           // goal title or "No goal", focus rows only
        RowAccessibleRole,                 // the row's texts in the order it shows them, joined by ", "
    };

    SessionTableModel(const SessionsPageModel& page, const std::vector<FocusProject>& projects,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The list lays out and paints by asking for every row's index: answered without the generic checks.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The session of a listed row; null for the "Load more" row or out of range.
    const SessionRecord* session(int row) const;
    int listedRows() const noexcept { return listed_; }
    bool hasLoadMoreRow() const noexcept { return loadMore_; }

    // The project list was reloaded: colour dots may differ.
    void projectsChanged();

private:
    void follow(bool listChanged);
    // Tells the rows among the first `count` whose session differs from the one listed there before, each
    // run of them as one change; all of them where the zone their dates are written in changed.
    void tellChangedRows(int count);
    void keepListed();

    const SessionsPageModel& page_;
    const std::vector<FocusProject>& projects_;
    HistoryDateText dates_;
    int listed_ = 0;
    bool loadMore_ = false;
    // The sessions listed as last told, and the zone their dates were written in: a list derived again
    // (a goal changed from a row's menu) changes only the rows whose session changed, not every row loaded.
    std::vector<SessionRecord> listedSessions_;
    TimeZone listedZone_;
};

} // namespace drevan
