/*
 * Tests SessionsPageModel and the SessionTableModel that lists its rows, using a fixed week of
 * sessions and clock and zone callbacks that the tests can move. Each test builds a page from the
 * fixture's history and changes its filters, drill-down day, paging, calendar or history through
 * the page's calls. It then checks the derived list, the counters that show how often work was
 * redone, and the signals the page and table emit. The page reads now and zone through callbacks,
 * so a test changes those members and then calls calendarMaybeChanged or historyChanged for the
 * page to notice.
 */
#include "DrevanApp/Sessions/SessionsPageModel.h"
#include "DrevanApp/Sessions/SessionTableModel.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "SessionsTestSupport.h"
#include "Support/LocalInstant.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace drevan {
namespace {

using testing::localInstant;
using testing::makeSession;
using testing::zoneNamed;

class SessionsPageModelTest : public ::testing::Test {
protected:
    TimeZone zone = zoneNamed("Europe/Berlin");
    // Wednesday 10:00 in Berlin: the week began on Monday 31 August, and September began on the
    // Tuesday.
    Instant now = localInstant(zone, 2026, 9, 2, 10);
    std::vector<SessionRecord> history;
    std::vector<FocusProject> projects;

    // Sessions start every 600 seconds from Monday 00:00, so n = 0..143 fill Monday and n =
    // 144..249 fall on Tuesday, the last starting at 17:30; odd n carry the title, which makes 125
    // titled sessions.
    void SetUp() override {
        // 250 completed focus sessions this week, oldest first, every other one titled.
        for (std::uint32_t n = 0; n < 250; ++n)
            history.push_back(
                makeSession({.n = n,
                             .start = localInstant(zone, 2026, 8, 31) + n * 600.0,
                             .planned = 600,
                             .goalTitle = n % 2 ? std::optional<std::string>("Draft") : std::nullopt}));
    }

    // Both callbacks read the fixture's members when called, so a test can move now or zone
    // without building a new page.
    std::unique_ptr<SessionsPageModel> makePage(SessionsDrillDown drillDown = {}) {
        return std::make_unique<SessionsPageModel>(
            history, drillDown, [this] { return now; }, [this] { return zone; },
            QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

TEST_F(SessionsPageModelTest, DerivesOnlyWhenAnInputChanges) {
    auto page = makePage();
    EXPECT_EQ(page->derivationCount(), 1);
    EXPECT_EQ(page->shown().size(), 250u);

    // Setting focus derives nothing, so focus is already the page's phase.
    page->setPhase("focus"); // unchanged
    page->loadMore();        // more rows of the same list
    page->calendarMaybeChanged();
    now += 3600; // a tick an hour later, same day
    page->calendarMaybeChanged();
    EXPECT_EQ(page->derivationCount(), 1);

    // No fixture session is cancelled, so this filter empties the list.
    page->setStatus("cancelled");
    EXPECT_EQ(page->derivationCount(), 2);
    EXPECT_TRUE(page->shown().empty());

    // Just after midnight on the following Monday the week moves, so the page derives again; a
    // zone change also derives, even though the instant stays the same.
    now = localInstant(zone, 2026, 9, 7, 0, 1); // next week
    page->calendarMaybeChanged();
    EXPECT_EQ(page->derivationCount(), 3);
    zone = zoneNamed("Asia/Tokyo");
    page->calendarMaybeChanged();
    EXPECT_EQ(page->derivationCount(), 4);
    EXPECT_EQ(page->zone().identifier(), "Asia/Tokyo");
}

// While the application model still reads the rest of the history, a list that reaches before the sessions
// it holds waits for them: it lists nothing, and the page still knows the history is not empty.
TEST_F(SessionsPageModelTest, AListReachingBeforeTheSessionsHeldWaitsForTheWholeHistory) {
    const Instant monday = localInstant(zone, 2026, 8, 31);
    // HistoryExtent{monday, true} marks the held sessions as starting on Monday, with the store
    // still holding sessions.
    const auto partialPage = [&](SessionsDrillDown drillDown = {}) {
        return std::make_unique<SessionsPageModel>(
            history, drillDown, [this] { return now; }, [this] { return zone; },
            QLocale(QLocale::English, QLocale::UnitedStates), HistoryExtent{monday, true});
    };
    // shown defaults to 0, which is the count a waiting page lists.
    struct Case {
        const char* name;
        std::function<void(SessionsPageModel&)> choose;
        bool waits;
        std::size_t shown = 0;
    };
    const std::vector<Case> cases{
        {"this week", [](SessionsPageModel&) {}, false, 250},
        {"today", [](SessionsPageModel& page) { page.setRange(ReportRange::today); }, false, 0},
        {"a search in this week", [](SessionsPageModel& page) { page.setSearch("dra"); }, false, 125},
        // September began on this week's Tuesday: the month is held whole.
        {"this month", [](SessionsPageModel& page) { page.setRange(ReportRange::month); }, false, 106},
        {"last month's days",
         [&](SessionsPageModel& page) {
             // The 20th to the 30th lies wholly before Monday, so the held sessions cannot answer
             // it.
             page.setRange(ReportRange::custom);
             page.setFrom(localInstant(zone, 2026, 8, 20));
             page.setTo(localInstant(zone, 2026, 8, 30));
         },
         true},
        {"all time", [](SessionsPageModel& page) { page.setRange(ReportRange::all); }, true},
        {"custom days within the week",
         [&](SessionsPageModel& page) {
             // Both ends fall within the held week; the expected 250 shows that Monday's first
             // hour still counts, so the range covers whole days.
             page.setRange(ReportRange::custom);
             page.setFrom(monday + 3600);
             page.setTo(now);
         },
         false, 250},
        {"custom days from last week",
         [&](SessionsPageModel& page) {
             page.setRange(ReportRange::custom);
             // An hour before Monday falls on Sunday, outside what is held.
             page.setFrom(monday - 3600);
             page.setTo(now);
         },
         true},
        {"clear filters", [](SessionsPageModel& page) { page.clearFilters(); }, true},
    };
    // Each case starts from a new partial page so that one case's choices cannot carry over to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = partialPage();
        c.choose(*page);
        EXPECT_EQ(page->waiting(), c.waits);
        EXPECT_EQ(page->shown().size(), c.shown);
        EXPECT_TRUE(page->hasHistory());
    }

    auto drilled = partialPage({localInstant(zone, 2026, 9, 1), std::nullopt});
    EXPECT_TRUE(drilled->waiting()) << "a day's contributions may have started the day before";

    // The whole history arrives: the page lists from it.
    auto page = partialPage();
    page->setRange(ReportRange::all);
    // The spy is made after setRange, so it counts only the signal caused by the arriving history.
    QSignalSpy shown(page.get(), &SessionsPageModel::shownChanged);
    // With a default HistoryExtent the page stops waiting and derives the all-time list, emitting
    // shownChanged once.
    page->historyChanged(HistoryExtent{});
    EXPECT_FALSE(page->waiting());
    EXPECT_EQ(page->shown().size(), 250u);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SessionsPageModelTest, AnEmptyWeekIsAnEmptyHistoryOnlyWhenTheStoreHoldsNoSession) {
    history.clear();
    const Instant monday = localInstant(zone, 2026, 8, 31);
    // No session is held in either pass, so hasHistory follows only the extent's flag, not the
    // empty list.
    for (const bool anyStored : {true, false}) {
        const SessionsPageModel page(history, {}, [this] { return now; }, [this] { return zone; },
                                     QLocale(QLocale::English, QLocale::UnitedStates),
                                     HistoryExtent{monday, anyStored});
        EXPECT_FALSE(page.waiting());
        EXPECT_TRUE(page.shown().empty());
        EXPECT_EQ(page.hasHistory(), anyStored);
    }
}

TEST_F(SessionsPageModelTest, SearchFoldsEachTextOncePerHistory) {
    auto page = makePage();
    page->setSearch("d");
    page->setSearch("dr");
    page->setSearch("dra");
    EXPECT_EQ(page->shown().size(), 125u);
    // Two distinct texts in the history ("" and "Draft"), and nothing more per keystroke.
    EXPECT_EQ(page->searchFoldCount(), 2);
    // Drawing starts a minute before now, so it lies in this week and matches "dra"; its one new
    // text costs one fold, which gives 3 folds and 126 rows.
    history.push_back(makeSession({.n = 900, .start = now - 60, .goalTitle = "Drawing"}));
    page->historyChanged();
    EXPECT_EQ(page->searchFoldCount(), 3);
    EXPECT_EQ(page->shown().size(), 126u);
}

TEST_F(SessionsPageModelTest, PagingAndClearFilters) {
    auto page = makePage();
    // Rows come 100 at a time; two more loads reach 300, which the 250 sessions cap at 250.
    EXPECT_EQ(page->listedCount(), 100);
    EXPECT_TRUE(page->canLoadMore());
    page->loadMore();
    page->loadMore();
    EXPECT_EQ(page->listedCount(), 250);
    EXPECT_FALSE(page->canLoadMore());
    // A third load raises the count to 400 even though nothing more can be listed.
    page->loadMore();
    EXPECT_EQ(page->state().visibleCount, 400); // a narrower filter still lists up to that many
    page->setRange(ReportRange::today);
    EXPECT_EQ(page->state().visibleCount, 400);

    QSignalSpy ended(page.get(), &SessionsPageModel::drillDownEnded);
    // clearFilters brings paging back to one page and the range to all time.
    page->clearFilters();
    EXPECT_EQ(page->state().visibleCount, 100);
    EXPECT_EQ(page->state().range, ReportRange::all);
    EXPECT_EQ(ended.count(), 0); // no drill-down to end
}

TEST_F(SessionsPageModelTest, ANewDrillDownDayResetsTheFiltersButNotRangeDatesOrPaging) {
    auto page = makePage({localInstant(zone, 2026, 8, 31), std::nullopt});
    // A page made during a drill-down starts from the initial values.
    EXPECT_EQ(page->state(), SessionsPageState::initial(now));
    EXPECT_EQ(page->shown().size(), 144u); // the sessions of Monday (24 hours of 10 minutes)

    page->setProject("none");
    page->setStatus("completed");
    page->setSearch("Draft");
    page->setRange(ReportRange::custom);
    page->loadMore();
    // A new day clears project, status and search, but the single loadMore took paging from 100 to
    // 200 and that stays; Tuesday holds n = 144..249, which is 106 sessions.
    page->setDrillDown({localInstant(zone, 2026, 9, 1), std::nullopt});
    EXPECT_EQ(page->state().project, "all");
    EXPECT_EQ(page->state().status, "all");
    EXPECT_EQ(page->state().search, "");
    EXPECT_EQ(page->state().range, ReportRange::custom);
    EXPECT_EQ(page->state().visibleCount, 200);
    EXPECT_EQ(page->shown().size(), 106u);

    // Clearing the day ("Clear day filter") changes nothing else.
    page->setStatus("cancelled");
    page->setDrillDown({});
    EXPECT_EQ(page->state().status, "cancelled");

    page->setDrillDown({localInstant(zone, 2026, 9, 1), std::nullopt});
    QSignalSpy ended(page.get(), &SessionsPageModel::drillDownEnded);
    // With a day drilled down, clearFilters also ends the drill-down and emits drillDownEnded
    // once.
    page->clearFilters();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(page->drillDown().day);
}

TEST_F(SessionsPageModelTest, TableListsAPageAtATimeAndFollowsReloadsWithoutReset) {
    auto page = makePage();
    SessionTableModel table(*page, projects);
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    // The extra row, at index 100, is the Load more row.
    EXPECT_EQ(table.rowCount(), 101); // 100 rows and "Load more"
    EXPECT_TRUE(table.data(table.index(100), SessionTableModel::IsLoadMoreRole).toBool());
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::GoalTextRole), "Draft"); // n = 249, newest
    // Rows run newest first: n = 248 is even, so it has no title.
    EXPECT_EQ(table.data(table.index(1), SessionTableModel::GoalTextRole), "No goal");
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::DurationTextRole), "10m");
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::StatusTextRole), "Completed");
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::TimeToolTipRole), "Session details");
    // n = 249 starts 41.5 hours after Monday 00:00 Berlin, which is Tuesday at 5:30 PM, written
    // with a narrow no-break space in the US English locale.
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::TimeAccessibleRole),
              "Session details, 9/1/2026, 5:30\u202FPM");

    page->loadMore();
    EXPECT_EQ(table.rowCount(), 201);
    page->loadMore();
    // Three pages would hold 300, so all 250 sessions fit and the Load more row goes away.
    EXPECT_EQ(table.rowCount(), 250); // no "Load more" left
    EXPECT_EQ(table.session(249)->id, history[0].id);
    // Each load adds rows by insertion, never by a reset.
    EXPECT_EQ(inserted.count(), 2);

    // A reload with one session fewer removes the last row; nothing is reset.
    history.erase(history.begin());
    page->historyChanged();
    // Paging is still at 300, so all 249 remaining sessions are listed and no Load more row is
    // added.
    EXPECT_EQ(table.rowCount(), 249);
    page->setStatus("cancelled");
    EXPECT_EQ(table.rowCount(), 0);
    page->setStatus("all");
    EXPECT_EQ(table.rowCount(), 249);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(SessionsPageModelTest, BreakRowsOfferNoGoalMenu) {
    // The break starts 30 seconds before now, later than every focus session, so it becomes row 0
    // once the phase allows all.
    history.push_back(makeSession(
        {.n = 999, .start = now - 30, .phase = TimerPhase::longBreak, .planned = 900, .goalTitle = "Draft"}));
    auto page = makePage();
    page->setPhase("all");
    SessionTableModel table(*page, projects);
    EXPECT_FALSE(table.data(table.index(0), SessionTableModel::IsFocusRole).toBool());
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::GoalTextRole), "Draft");
    EXPECT_EQ(table.data(table.index(0), SessionTableModel::PhaseTextRole), "Long break");
    // The break keeps its goal text but gives no accessible text for a goal menu.
    EXPECT_FALSE(table.data(table.index(0), SessionTableModel::GoalAccessibleRole).isValid());
    // Row 1 is the newest focus session, n = 249, whose goal cell carries the menu tooltip.
    EXPECT_EQ(table.data(table.index(1), SessionTableModel::GoalToolTipRole),
              "Change this session\u2019s goal. Its project follows the goal.");
}

} // namespace
} // namespace drevan
