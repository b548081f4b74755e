#pragma once

#include "DrevanApp/Pages/ArrivalFocus.h"
#include "DrevanApp/Pages/RevisitedPage.h"
#include "DrevanApp/Sessions/SessionDetailsSheet.h"
#include "DrevanApp/Sessions/SessionGoalMenu.h"
#include "DrevanApp/Sessions/SessionTableModel.h"
#include "DrevanApp/Sessions/SessionsPageModel.h"
#include "DrevanCore/Model/Models.h"

#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QTimer;
class QToolButton;

namespace drevan {

class AppModel;
class HistoryReadStatus;
class HistoryFilter;
class SessionListView;
class SessionTableHeader;
class SpokenNotice;
class TimeSource;
class ThemedLabel;

// The Sessions page: heading, filters, search and export, the drill-down banner, the session table or its
// empty state, and the footer; with the goal-change alert and the details sheet. Each visit starts afresh.
// The list is derived only when the model's history, projects or drill-down, a filter, or the calendar day
// change; the one-second refresh leaves it alone. Opened on a day of the Insights page, it takes the focus on
// "Clear day filter", which tells the day. What a change on the filter row gives, and what "Load more" adds,
// is told to screen readers once, after the control the keyboard is on.
class SessionsView final : public QWidget, public ArrivalFocus, public RevisitedPage {
    Q_OBJECT
public:
    SessionsView(AppModel& model, TimeSource& time, QLocale locale = QLocale(), QWidget* parent = nullptr);
    ~SessionsView() override;

    SessionsPageModel& page() noexcept { return *page_; }
    SessionListView* table() const noexcept { return list_; }
    // The area the page scrolls in as a whole where it is too low for the table's least rows.
    QScrollArea* pageScroller() const noexcept { return scroller_; }
    bool isCompact() const noexcept { return compact_; }

    // The session whose details sheet is open.
    const std::optional<SessionRecord>& detail() const noexcept { return detail_; }
    void showDetails(const SessionRecord& session);
    SessionDetailsSheet* detailsSheet() const { return detailsSheet_; }

    // The message of a refused goal change, shown in the "Couldn’t update session" alert until dismissed.
    const std::optional<QString>& assignmentError() const noexcept { return assignmentError_; }
    QMessageBox* assignmentAlert() const { return alert_; }

    // Opens the goal menu of a focus row under `anchor` (global); the menu acts on the row as it was now.
    SessionGoalMenu* openGoalMenu(int row, const QRect& anchor);
    SessionGoalMenu* goalMenu() const { return goalMenu_; }
    // The goal menu of a focus row, not yet shown; null for other rows.
    SessionGoalMenu* makeGoalMenu(int row, QWidget* parent);
    // Stores the goal for the session as it was read; on refusal shows the alert.
    void assignGoal(std::optional<UUID> goalID, const SessionRecord& session);

    // The export button's menu: the count line, "Export JSON", "Export CSV".
    QMenu* exportMenu() const;

    // "Clear day filter" while a day filter is applied; else null.
    QWidget* arrivalFocus() const override;
    // The filters, the search, the paging and the scroll as a page made now has them, over the model's
    // drill-down; the goal menu and the alert closed.
    void startAfresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildFilterArea();
    QWidget* buildBanner();
    QWidget* buildTable();
    QWidget* buildEmptyState();
    void showShown();
    void showFilters();
    void showProjects();
    void setAssignmentError(std::optional<QString> message);
    // Makes a change on the filter row (`typed` in the search field); where it changed the list, the list it
    // gives is told once the turn is over, so that changes made in one turn are told as the last one's.
    void changeFilters(bool typed, const std::function<void()>& change);
    void tellResult();
    void loadMore();
    void exportShown(bool json);
    void scheduleMidnight();
    void setCompact(bool compact);
    // Lists every row and lets the page scroll as a whole where it has no room for the least rows, else
    // lets the table scroll in the room it has.
    void fitTable();
    void fitTableLater();

    AppModel& model_;
    TimeSource& time_;
    QLocale locale_;
    std::unique_ptr<SessionsPageModel> page_;
    SessionTableModel* tableModel_ = nullptr;
    bool compact_ = false;

    std::optional<SessionRecord> detail_;
    std::optional<QString> assignmentError_;
    QPointer<SessionDetailsSheet> detailsSheet_;
    QPointer<QMessageBox> alert_;
    QPointer<SessionGoalMenu> goalMenu_;

    QScrollArea* scroller_ = nullptr;
    QWidget* pageContent_ = nullptr;
    QWidget* bodyHolder_ = nullptr;
    bool fitQueued_ = false;
    QWidget* filterArea_ = nullptr;
    HistoryFilter* dateFilter_ = nullptr;
    HistoryFilter* projectFilter_ = nullptr;
    HistoryFilter* statusFilter_ = nullptr;
    HistoryFilter* phaseFilter_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* export_ = nullptr;
    QWidget* customRow_ = nullptr;
    QDateEdit* fromPicker_ = nullptr;
    QDateEdit* toPicker_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QAbstractButton* clearDayFilter_ = nullptr;
    QStackedLayout* body_ = nullptr;
    QWidget* tableArea_ = nullptr;
    SessionTableHeader* header_ = nullptr;
    SessionListView* list_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QWidget* waitingArea_ = nullptr;
    HistoryReadStatus* readStatus_ = nullptr;
    ThemedLabel* footerSummary_ = nullptr;
    ThemedLabel* footerRecords_ = nullptr;
    ThemedLabel* footerNote_ = nullptr;
    QTimer* midnight_ = nullptr;
    SpokenNotice* notice_ = nullptr;
    // Tells a result waiting to be told once the event loop has taken every event of its turn (a timer, not a
    // posted call, which Qt may hand over before the turn is out as it lays the page out), and whether the
    // search field's typing asked for it.
    QTimer* resultTimer_ = nullptr;
    bool resultTyped_ = false;
    // What typing in the search field told last, while it is what the list gives: a key that keeps it tells
    // nothing more. Empty after any other change.
    QString typedResult_;
};

} // namespace drevan
