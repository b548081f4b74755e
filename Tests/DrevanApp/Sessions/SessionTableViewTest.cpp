#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/SessionDetailsSheet.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Theme/Theme.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "DrevanApp/Sessions/SessionsTestSupport.h"
#include "Support/LocalInstant.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

using testing::localInstant;
using testing::makeSession;

// 250 focus sessions of this week and one long break, listed in a table 1040 wide.
class SessionTableViewTest : public ::testing::Test {
protected:
    TimeZone zone = TimeZone::utc();
    Instant now = localInstant(zone, 2026, 9, 2, 10);
    std::vector<SessionRecord> history;
    std::vector<FocusProject> projects;
    std::unique_ptr<SessionsPageModel> page;
    std::unique_ptr<SessionTableModel> model;
    std::unique_ptr<SessionListView> list;

    void SetUp() override {
        for (std::uint32_t n = 0; n < 250; ++n)
            history.push_back(makeSession({.n = n,
                                           .start = localInstant(zone, 2026, 8, 31) + n * 600.0,
                                           .planned = 600,
                                           .goalTitle = "Draft chapter"}));
        history.push_back(
            makeSession({.n = 900, .start = now - 60, .phase = TimerPhase::longBreak, .planned = 900}));
        page = std::make_unique<SessionsPageModel>(
            history, SessionsDrillDown{}, [this] { return now; }, [this] { return zone; },
            QLocale(QLocale::English, QLocale::UnitedStates));
        page->setPhase("all");
        model = std::make_unique<SessionTableModel>(*page, projects);
        list = std::make_unique<SessionListView>(model.get());
        QObject::connect(list.get(), &SessionListView::loadMoreRequested, page.get(),
                         &SessionsPageModel::loadMore);
        list->resize(1040, 600);
        list->show();
        QCoreApplication::processEvents();
    }
};

TEST_F(SessionTableViewTest, LoadMoreAppendsAPageUntilEveryRowIsListed) {
    EXPECT_EQ(model->rowCount(), 101);
    list->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->loadMoreButton());
    EXPECT_EQ(list->loadMoreButton()->text(), "Load more");
    QTest::mouseClick(list->loadMoreButton(), Qt::LeftButton);
    EXPECT_EQ(model->rowCount(), 201);
    list->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->loadMoreButton());
    QTest::mouseClick(list->loadMoreButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 251);
    EXPECT_FALSE(list->loadMoreButton());
}

// Rows in sight are shown from what was painted before until something they show changes.
TEST_F(SessionTableViewTest, PaintedRowsFollowTheirDataThePaletteAndTheWidth) {
    const auto shownTexts = [this] {
        list->viewport()->grab();
        return list->property(Theme::kPaintedTextsProperty).toStringList();
    };
    const QImage first = list->viewport()->grab().toImage();
    ASSERT_TRUE(shownTexts().contains("Draft chapter"));

    // More rows after the ones in sight leave them as they were.
    page->loadMore();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->viewport()->grab().toImage(), first);

    // A new title for the sessions shown.
    for (SessionRecord& session : history)
        if (session.goalTitle)
            session.goalTitle = "Edited chapter";
    page->historyChanged();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownTexts().contains("Edited chapter"));
    EXPECT_FALSE(shownTexts().contains("Draft chapter"));
    const QImage edited = list->viewport()->grab().toImage();
    EXPECT_NE(edited, first);

    list->setPalette(Theme::palette(ColorScheme::dark));
    EXPECT_NE(list->viewport()->grab().toImage(), edited);
    list->setPalette(QPalette());
    EXPECT_EQ(list->viewport()->grab().toImage(), edited);

    // Narrower rows lay their columns out again.
    list->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_NE(list->viewport()->grab().toImage().copy(0, 0, 900, 100), edited.copy(0, 0, 900, 100));
}

TEST_F(SessionTableViewTest, TimeCellOpensDetailsAndAFocusGoalLabelOpensTheMenu) {
    QSignalSpy details(list.get(), &SessionListView::detailsRequested);
    QSignalSpy goalMenu(list.get(), &SessionListView::goalMenuRequested);
    // Row 0 is the break: no goal menu.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->goalLabelRect(1).center());
    ASSERT_EQ(goalMenu.count(), 1);
    EXPECT_EQ(goalMenu.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(list->goalLabelRect(0).isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->timeCellRect(0).center());
    ASSERT_EQ(details.count(), 1);
    EXPECT_EQ(details.at(0).at(0).toInt(), 0);
    // The gap between the cells does nothing.
    const QRect time = list->timeCellRect(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(time.right() + 7, time.center().y()));
    EXPECT_EQ(details.count(), 1);
    EXPECT_EQ(goalMenu.count(), 1);
}

TEST_F(SessionTableViewTest, CompactRowsAreTallerAndTheHeaderDropsTheProjectTitle) {
    SessionTableHeader header;
    EXPECT_EQ(header.titles(), QStringList({"Time", "Goal", "Project", "Duration", "Status"}));
    const int wide = list->rowDelegate()->rowHeight();
    list->setCompact(true);
    header.setCompact(true);
    EXPECT_EQ(header.titles(), QStringList({"Time", "Goal", "Duration", "Status"}));
    EXPECT_GT(list->rowDelegate()->rowHeight(), wide);
}

TEST_F(SessionTableViewTest, DetailsSheetIs440WideAndShowsTheSessionAsOpened) {
    const auto session = makeSession({.n = 1,
                                      .start = localInstant(zone, 2026, 9, 1, 8, 30),
                                      .planned = 5400,
                                      .goalTitle = "Draft chapter",
                                      .projectLabel = "Writing"});
    SessionDetailsSheet sheet(session, zone, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(sheet.width(), 440);
    QStringList texts;
    for (const auto* label : sheet.findChildren<QLabel*>())
        texts << label->text();
    for (const auto& expected :
         {"Session details", "Draft chapter", "Writing", "Elapsed", "90:00", "1h 30m", "UTC",
          "Change the goal from the Sessions table. Time and status stay fixed."})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST(HistoryFilterTest, ShowsTheChosenLabelChecksItAndFallsBackToTheTitle) {
    HistoryFilter filter(statusFilterMenu());
    filter.setSelection("cancelled");
    EXPECT_EQ(filter.text(), "Stopped");
    EXPECT_EQ(filter.accessibleName(), "Status");
    EXPECT_EQ(filter.width(), 135);
    const auto actions = filter.menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[2]->isChecked());
    QSignalSpy chosen(&filter, &HistoryFilter::chosen);
    actions[1]->trigger();
    EXPECT_EQ(chosen.at(0).at(0).toString(), "completed");
    filter.setSelection("gone");
    EXPECT_EQ(filter.text(), "Status");
}

} // namespace
} // namespace drevan
