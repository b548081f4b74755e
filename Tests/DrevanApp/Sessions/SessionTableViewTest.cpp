#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/SessionDetailsSheet.h"
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "DrevanApp/Sessions/SessionsTestSupport.h"
#include "Support/LocalInstant.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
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

    // The list's window active, the list scrolled to its end and given the keyboard, and Tab pressed on to
    // the "Load more" button below its last row.
    void tabToLoadMoreButton() {
        QApplication::setActiveWindow(list.get());
        list->activateWindow();
        list->scrollToBottom();
        QCoreApplication::processEvents();
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->loadMoreButton());
        QTest::keyClick(list.get(), Qt::Key_Tab);
        ASSERT_TRUE(list->loadMoreButton()->hasFocus());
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

// The button itself is reached with Tab once in sight, and Space presses it, as a click does.
TEST_F(SessionTableViewTest, TabReachesTheLoadMoreButtonAndSpacePressesIt) {
    ASSERT_NO_FATAL_FAILURE(tabToLoadMoreButton());
    QTest::keyClick(list->loadMoreButton(), Qt::Key_Space);
    EXPECT_EQ(model->rowCount(), 201);
}

// The list's current row as it changes, and as the list takes the keyboard: what a screen reader is told as
// the focus, in order.
class CurrentRowsTold final : public QObject {
public:
    explicit CurrentRowsTold(SessionListView* list) : list_(list) {
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) { rows.push_back(current.row()); });
        list->installEventFilter(this);
    }

    std::vector<int> rows;
    // The current row each time the list took the keyboard.
    std::vector<int> atFocus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::FocusIn)
            atFocus.push_back(list_->currentIndex().row());
        return QObject::eventFilter(watched, event);
    }

private:
    SessionListView* list_;
};

// Return on the "Load more" row goes on with the first new row and nowhere between: the row removed under
// the keyboard would otherwise move it to the row before, told as the focus on the way.
TEST_F(SessionTableViewTest, ReturnOnLoadMoreGoesToTheFirstNewRowWithoutPassingTheRowBefore) {
    QApplication::setActiveWindow(list.get());
    list->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list.get(), Qt::Key_End);
    ASSERT_EQ(list->currentIndex().row(), 100);
    CurrentRowsTold told(list.get());
    QTest::keyClick(list.get(), Qt::Key_Return);
    ASSERT_EQ(model->rowCount(), 201);
    EXPECT_EQ(told.rows, (std::vector<int>{-1, 100}));
    EXPECT_TRUE(list->hasFocus());
}

// Space on the "Load more" button gives the list the keyboard already on the first new row: taking it first,
// the list would be told as the row it was on, then as the new one.
TEST_F(SessionTableViewTest, TheLoadMoreButtonHandsTheKeyboardToTheListOnTheFirstNewRow) {
    ASSERT_NO_FATAL_FAILURE(tabToLoadMoreButton());
    CurrentRowsTold told(list.get());
    QTest::keyClick(list->loadMoreButton(), Qt::Key_Space);
    ASSERT_EQ(model->rowCount(), 201);
    EXPECT_EQ(told.atFocus, (std::vector<int>{100}));
    EXPECT_EQ(list->currentIndex().row(), 100);
}

// To a screen reader, the rows from the first one "Load more" added on are new elements, and those before it
// the ones it knows: the first new row kept as the element "Load more" had been was taken for the focus it
// had, and nothing was read.
TEST_F(SessionTableViewTest, LoadMoreMakesTheRowsFromTheFirstAddedOnNewElements) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->childCount(), 101);
    const QAccessible::Id before = QAccessible::uniqueId(table->child(99));
    const QAccessible::Id loadMore = QAccessible::uniqueId(table->child(100));
    page->loadMore();
    ASSERT_EQ(table->childCount(), 201);
    EXPECT_EQ(QAccessible::uniqueId(table->child(99)), before);
    EXPECT_NE(QAccessible::uniqueId(table->child(100)), loadMore);
    EXPECT_EQ(table->child(100)->text(QAccessible::Name),
              model->index(100).data(SessionTableModel::RowAccessibleRole).toString());
}

// A screen reader keeps what it learnt of an element (its role among it) by the element's id, and counts a
// list's items ("List with 3401 items") by asking every row its role each time the focus comes into the list:
// rows whose sessions change (one session's goal, or every row's dates in another zone) stay the elements
// they were, their parts too, and read what they show now. Rows made afresh on a change would each be asked
// again.
TEST_F(SessionTableViewTest, RowsStayTheElementsTheyWereWhileTheirSessionsChange) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(table, nullptr);
    constexpr int kChanged = 5; // a focus row, with a goal menu
    struct Change {
        const char* what;
        std::function<void()> make;
        const char* heard; // in the changed row's name
    };
    const Change changes[] = {
        {"one session's goal",
         [this] {
             const UUID changed = model->session(kChanged)->id;
             for (SessionRecord& session : history)
                 if (session.id == changed)
                     session.goalTitle = "Read paper";
             page->historyChanged();
         },
         "Read paper"},
        {"the zone",
         [this] {
             zone = *TimeZone::named("America/New_York");
             page->calendarMaybeChanged();
         },
         // The row's session began at 16:50 UTC.
         "12:50"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::vector<QAccessible::Id> rows;
        for (int row = 0; row < table->childCount(); ++row)
            rows.push_back(QAccessible::uniqueId(table->child(row)));
        ASSERT_EQ(table->child(kChanged)->childCount(), 2);
        const QAccessible::Id time = QAccessible::uniqueId(table->child(kChanged)->child(0));
        const QAccessible::Id goal = QAccessible::uniqueId(table->child(kChanged)->child(1));
        const QString before = table->child(kChanged)->text(QAccessible::Name);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        change.make();
        ASSERT_GE(changed.count(), 1) << "nothing changed";
        ASSERT_EQ(table->childCount(), static_cast<int>(rows.size()));
        for (int row = 0; row < table->childCount(); ++row)
            EXPECT_EQ(QAccessible::uniqueId(table->child(row)), rows[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(QAccessible::uniqueId(table->child(kChanged)->child(0)), time);
        EXPECT_EQ(QAccessible::uniqueId(table->child(kChanged)->child(1)), goal);
        const QString name = table->child(kChanged)->text(QAccessible::Name);
        EXPECT_EQ(name, model->index(kChanged).data(SessionTableModel::RowAccessibleRole).toString());
        EXPECT_NE(name, before);
        EXPECT_TRUE(name.contains(QLatin1String(change.heard))) << name.toStdString();
    }
}

// What the window shows after "Load more" (painted in parts: only from the first new row down) is what a full
// paint of the list shows, whether the new rows come into sight or stay below it.
TEST_F(SessionTableViewTest, LoadMoreRepaintsEverythingItChangesInSight) {
    const auto shown = [this] {
        QCoreApplication::processEvents();
        return QGuiApplication::primaryScreen()->grabWindow(list->winId()).toImage();
    };
    const auto painted = [this] { return list->grab().toImage(); };
    shown();
    // New rows below the rows in sight.
    page->loadMore();
    const QImage atTop = shown();
    EXPECT_EQ(atTop.convertToFormat(QImage::Format_RGB32), painted().convertToFormat(QImage::Format_RGB32));
    // New rows where "Load more" was in sight: they and the moved button show at once.
    page->clearFilters();
    page->setPhase("all");
    shown();
    list->scrollToBottom();
    const QImage before = shown();
    page->loadMore();
    const QImage after = shown();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.convertToFormat(QImage::Format_RGB32), painted().convertToFormat(QImage::Format_RGB32));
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

// The value label of the details row called `row`: the one the row's label labels.
const QLabel* detailValue(const SessionDetailsSheet& sheet, const QString& row) {
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        if (label->text() == row && label->buddy())
            return qobject_cast<const QLabel*>(label->buddy());
    return nullptr;
}

// Each of the ten rows is two texts a screen reader reads in turn, the label and then the value, each by
// what it shows; the value is labelled by its row's label and holds nothing further to say.
TEST(SessionDetailsSheetTest, EachValueIsReadAsItselfLabelledByItsRow) {
    const TimeZone zone = TimeZone::utc();
    SessionDetailsSheet sheet(makeSession({.n = 1,
                                           .start = localInstant(zone, 2026, 9, 1, 8, 30),
                                           .planned = 1500,
                                           .goalTitle = "Draft chapter",
                                           .projectLabel = "Writing"}),
                              zone, QLocale(QLocale::English, QLocale::UnitedStates));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const std::pair<const char*, const char*> rows[] = {
        {"Goal", "Draft chapter"},
        {"Project", "Writing"},
        {"Phase", "Focus"},
        {"Status", "Completed"},
        {"Started", "9/1/2026, 8:30\u202FAM"},
        {"Ended", "9/1/2026, 8:55\u202FAM"},
        {"Time zone", "UTC"},
        {"Planned", "25m"},
        {"Elapsed", "25:00"},
        {"Credited focus", "25m"},
    };
    for (const auto& [row, shown] : rows) {
        const QString text = QString::fromUtf8(shown);
        const QLabel* value = detailValue(sheet, QString::fromUtf8(row));
        ASSERT_NE(value, nullptr) << row;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(value));
        ASSERT_NE(element, nullptr) << row;
        EXPECT_EQ(element->role(), QAccessible::StaticText) << row;
        EXPECT_EQ(element->text(QAccessible::Name), text) << row;
        EXPECT_TRUE(element->text(QAccessible::Description).isEmpty()) << row;
        // The elements that label this one.
        const auto labels = element->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << row;
        EXPECT_EQ(labels.constFirst().first->text(QAccessible::Name), QString::fromUtf8(row)) << row;
    }
}

// Opening, the sheet says what it shows: its description names each of its ten values after its label, then
// the note, which is read as a note and not as a label of its own (a screen reader speaks a dialog's lone
// labels in place of its description). From "Done", which has the keyboard, Tab goes through the ten values
// in their rows' order and back to "Done", each value ringed round its text alone; Escape still closes the
// sheet. Done was its only stop, and it said none of its values; then it said five of them.
TEST(SessionDetailsSheetTest, OpensSayingAllItsFactsAndTabReachesEachValueInOrder) {
    const TimeZone zone = TimeZone::utc();
    SessionDetailsSheet sheet(makeSession({.n = 1,
                                           .start = localInstant(zone, 2026, 9, 1, 8, 30),
                                           .planned = 1500,
                                           .goalTitle = "Draft chapter",
                                           .projectLabel = "Writing"}),
                              zone, QLocale(QLocale::English, QLocale::UnitedStates));
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&sheet);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Session details");
    EXPECT_EQ(
        dialog->text(QAccessible::Description),
        QString::fromUtf8("Goal Draft chapter. Project Writing. Phase Focus. Status Completed. Started "
                          "9/1/2026, 8:30\u202FAM. Ended 9/1/2026, 8:55\u202FAM. Time zone UTC. Planned 25m. "
                          "Elapsed 25:00. Credited focus 25m. Change the goal from the Sessions table. Time "
                          "and status stay fixed."));
    int notes = 0;
    for (QLabel* label : sheet.findChildren<QLabel*>())
        if (label->text() == kSessionDetailsNote) {
            ++notes;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::Note);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                      kSessionDetailsNote);
        }
    EXPECT_EQ(notes, 1);

    setKeyboardInUse(true);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* done = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text(), "Done");
    for (const char* row : {"Goal", "Project", "Phase", "Status", "Started", "Ended", "Time zone", "Planned",
                            "Elapsed", "Credited focus"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const auto* value = qobject_cast<const ThemedLabel*>(detailValue(sheet, QString::fromUtf8(row)));
        ASSERT_NE(value, nullptr) << row;
        EXPECT_EQ(QApplication::focusWidget(), value) << row;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(const_cast<ThemedLabel*>(value))->state().focused)
            << row;
        const std::optional<ShownFocusRing> ring = shownFocusRing();
        ASSERT_TRUE(ring) << row;
        EXPECT_EQ(ring->box, QRectF(value->textBox().translated(value->mapTo(&sheet, QPoint(0, 0))))) << row;
        EXPECT_LT(ring->box.width(), value->width()) << row;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), done);
    QSignalSpy rejected(&sheet, &QDialog::rejected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    setKeyboardInUse(false);
}

// A long goal or project wraps at words within the sheet's width, the sheet growing with it, rather than
// being cut mid-word ("…review for", "…Resilience Progra"); past its lines a value ends in "…" and its
// tooltip and accessible name hold it whole.
TEST(SessionDetailsSheetTest, LongValuesWrapAtWordsAndACutOneEndsInAnEllipsis) {
    const TimeZone zone = TimeZone::utc();
    const QString longTitle = QStringLiteral(
        "Write the quarterly accessibility review for the Northwind customer portal redesign project, with "
        "the "
        "findings of the screen reader sessions and the keyboard walk, before the design review on Friday");
    const QString project = QStringLiteral("Northwind Community Health Resilience Programme");
    // 200 characters in the widest letters: more than the lines a value may take.
    QString widest;
    while (widest.size() < 200)
        widest += QStringLiteral("WWWWWWW ");
    widest = widest.left(200).trimmed();
    struct Case {
        const char* name;
        QString goal;
        bool goalCut;
    };
    for (const Case& c : {Case{"the longest title in plain letters", longTitle, false},
                          Case{"the longest title in the widest letters", widest, true}}) {
        SessionDetailsSheet sheet(makeSession({.n = 1,
                                               .start = localInstant(zone, 2026, 9, 1, 8, 30),
                                               .goalTitle = c.goal.toStdString(),
                                               .projectLabel = project.toStdString()}),
                                  zone, QLocale(QLocale::English, QLocale::UnitedStates));
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet)) << c.name;
        EXPECT_EQ(sheet.width(), 440) << c.name;
        sheet.grab(); // the labels lay out their lines as they paint
        struct Value {
            const char* row;
            QString text;
            bool cut;
        };
        for (const Value& value : {Value{"Goal", c.goal, c.goalCut}, Value{"Project", project, false}}) {
            const QLabel* label = detailValue(sheet, QString::fromUtf8(value.row));
            ASSERT_NE(label, nullptr) << c.name << ", " << value.row;
            EXPECT_EQ(
                QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name),
                value.text)
                << c.name << ", " << value.row;
            const QStringList lines = label->property(Theme::kShownLinesProperty).toStringList();
            ASSERT_FALSE(lines.isEmpty()) << c.name << ", " << value.row;
            EXPECT_GE(label->height(), int(lines.size()) * label->fontMetrics().lineSpacing())
                << c.name << ", " << value.row;
            for (const QString& line : lines)
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
                    << c.name << ", " << value.row << ": " << line.toStdString();
            if (value.cut) {
                EXPECT_TRUE(lines.constLast().endsWith(QChar(0x2026))) << c.name << ", " << value.row;
                EXPECT_EQ(label->toolTip(), value.text) << c.name << ", " << value.row;
            } else {
                // Broken only between words: the lines put back together with spaces are the value.
                EXPECT_EQ(lines.join(QLatin1Char(' ')), value.text) << c.name << ", " << value.row;
                EXPECT_TRUE(label->toolTip().isEmpty()) << c.name << ", " << value.row;
            }
        }
    }
}

// Without a mouse: Tab gives the list the focus on its first row, the arrow, page, Home and End keys move
// through the rows, Return asks for the current row's details (on the "Load more" row, for more rows), and
// Shift+F10 or the context-menu key opens the current focus row's goal menu under its label.
TEST_F(SessionTableViewTest, KeysAloneMoveThroughTheRowsAndOpenDetailsAndTheGoalMenu) {
    QSignalSpy details(list.get(), &SessionListView::detailsRequested);
    QSignalSpy goalMenu(list.get(), &SessionListView::goalMenuRequested);
    QApplication::setActiveWindow(list.get());
    list->activateWindow();
    // Tab: a key, then the focus.
    QTest::keyClick(list.get(), Qt::Key_F13);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(showsFocusRing(list.get()));

    QTest::keyClick(list.get(), Qt::Key_Return);
    ASSERT_EQ(details.count(), 1);
    EXPECT_EQ(details.at(0).at(0).toInt(), 0);

    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list.get(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(goalMenu.count(), 1);
    EXPECT_EQ(goalMenu.at(0).at(0).toInt(), 1);
    const QRect label = list->goalLabelRect(1);
    EXPECT_EQ(goalMenu.at(0).at(1).toRect(),
              QRect(list->viewport()->mapToGlobal(label.topLeft()), label.size()));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(list.get(), &menuKey);
    ASSERT_EQ(goalMenu.count(), 2);
    EXPECT_EQ(goalMenu.at(1).at(0).toInt(), 1);

    // The last row is "Load more": Return there lists the next page and goes on with its first row.
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), 100);
    EXPECT_TRUE(list->visualRect(list->currentIndex()).intersects(list->viewport()->rect()));
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(model->rowCount(), 201);
    EXPECT_EQ(details.count(), 1);
    EXPECT_EQ(list->currentIndex().row(), 100);
    QTest::keyClick(list.get(), Qt::Key_PageDown);
    EXPECT_GT(list->currentIndex().row(), 101);
    QTest::keyClick(list.get(), Qt::Key_PageUp);
    EXPECT_EQ(list->currentIndex().row(), 100);
    QTest::keyClick(list.get(), Qt::Key_Home);
    EXPECT_EQ(list->currentIndex().row(), 0);

    // A click moves the row without a ring.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->timeCellRect(2).center());
    EXPECT_FALSE(showsFocusRing(list.get()));
}

// What a screen reader finds in the list: one item per row, named by what the row shows, whose actions open
// its details and a focus row's goal menu; inside it the time cell and the goal menu under their own names.
TEST_F(SessionTableViewTest, EachRowOffersItsDetailsAndGoalMenuToAssistiveTechnology) {
    QSignalSpy details(list.get(), &SessionListView::detailsRequested);
    QSignalSpy goalMenu(list.get(), &SessionListView::goalMenuRequested);
    QSignalSpy more(list.get(), &SessionListView::loadMoreRequested);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::List);
    ASSERT_EQ(table->childCount(), 101);

    QAccessibleInterface* focusRow = table->child(1);
    ASSERT_NE(focusRow, nullptr);
    EXPECT_EQ(focusRow->role(), QAccessible::ListItem);
    EXPECT_EQ(table->indexOfChild(focusRow), 1);
    EXPECT_EQ(focusRow->text(QAccessible::Name),
              model->index(1).data(SessionTableModel::TimeTextRole).toString() + ", " +
                  model->index(1).data(SessionTableModel::DayTextRole).toString() +
                  ", Draft chapter, No project, 10m, Completed");
    ASSERT_EQ(focusRow->childCount(), 2);
    QAccessibleInterface* time = focusRow->child(0);
    QAccessibleInterface* goal = focusRow->child(1);
    EXPECT_EQ(time->role(), QAccessible::Button);
    EXPECT_TRUE(time->text(QAccessible::Name).startsWith("Session details, "));
    EXPECT_EQ(goal->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(goal->text(QAccessible::Name),
              model->index(1).data(SessionTableModel::GoalAccessibleRole).toString());
    EXPECT_TRUE(goal->text(QAccessible::Name).startsWith("Goal for session at "));
    EXPECT_EQ(goal->text(QAccessible::Value), "Draft chapter");
    EXPECT_EQ(goal->parent(), focusRow);
    // Only a focus row has a menu, and says so.
    EXPECT_EQ(focusRow->text(QAccessible::Description), "Menu key changes the goal");
    EXPECT_TRUE(table->child(0)->text(QAccessible::Description).isEmpty());

    goal->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_EQ(goalMenu.count(), 1);
    EXPECT_EQ(goalMenu.at(0).at(0).toInt(), 1);
    focusRow->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(goalMenu.count(), 2);
    time->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(details.count(), 1);
    EXPECT_EQ(details.at(0).at(0).toInt(), 1);
    focusRow->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(details.count(), 2);

    // The break has no goal menu: one part, and no menu action.
    QAccessibleInterface* breakRow = table->child(0);
    EXPECT_EQ(breakRow->childCount(), 1);
    EXPECT_FALSE(
        breakRow->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    breakRow->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(goalMenu.count(), 2);

    // "Load more" is pressed like its button; the rows it adds are items too.
    // The first row it adds, where "Load more" was, is an element of its own: a screen reader that had the
    // focus on "Load more" meets a new element as the focus goes to that row.
    QAccessibleInterface* loadMore = table->child(100);
    EXPECT_EQ(loadMore->text(QAccessible::Name), "Load more");
    const QAccessible::Id loadMoreElement = QAccessible::uniqueId(loadMore);
    const QAccessible::Id rowBefore = QAccessible::uniqueId(table->child(99));
    loadMore->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(more.count(), 1);
    EXPECT_EQ(table->childCount(), 201);
    EXPECT_TRUE(table->child(100)->text(QAccessible::Name).contains("Draft chapter"));
    EXPECT_NE(QAccessible::uniqueId(table->child(100)), loadMoreElement);
    EXPECT_EQ(QAccessible::uniqueId(table->child(99)), rowBefore);

    // The focus of the keyboard is the focus a screen reader follows.
    QApplication::setActiveWindow(list.get());
    list->activateWindow();
    list->focusRow(3);
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_TRUE(table->child(3)->state().focused);
    EXPECT_FALSE(table->child(1)->state().focused);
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
