/*
 * Checks the text and geometry helpers behind the Sessions page without building a widget: each
 * test calls a free function with fixed sessions, goals, projects, zones or widths and compares
 * the strings or numbers it returns. Records come from the builders in SessionsTestSupport.h, with
 * instants placed by localInstant in a named zone, so dates read the same on any machine. Detail
 * rows feed sessionDetailsDescription, and the layout tests pin column positions and the row count
 * at which the page scrolls as a whole.
 */
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanApp/Sessions/SessionTableLayout.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "SessionsTestSupport.h"
#include "Support/LocalInstant.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

using testing::localInstant;
using testing::makeGoal;
using testing::makeProject;
using testing::makeSession;
using testing::numberedUUID;
using testing::zoneNamed;

TEST(SessionsPresentationTest, ElapsedShowsMinutesAndSecondsWithoutCarryingIntoHours) {
    // Each pair is a second count and the text it must give: minutes are total minutes, so 5400
    // gives 90:00 rather than an hour and 360000 gives 6000:00, while the negative -5 reads 00:00
    // like zero; 75 is 1 whole minute and 15 left over, 01:15.
    const std::vector<std::pair<std::int64_t, const char*>> cases{
        {75, "01:15"},  {5400, "90:00"}, {-5, "00:00"},      {0, "00:00"},
        {630, "10:30"}, {1500, "25:00"}, {360000, "6000:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(elapsedText(seconds), text) << seconds;
}

// Flattens the menu's choices into the strings a user reads, a separator as "---" and a checked
// choice with a "✓ " prefix, so one list comparison checks order, text and check mark at once.
QStringList texts(const QList<SessionGoalChoice>& entries) {
    QStringList out;
    for (const auto& entry : entries)
        out << (entry.kind == SessionGoalChoice::Kind::separator ? QStringLiteral("---")
                                                                 : (entry.checked ? "✓ " : "") + entry.text);
    return out;
}

TEST(SessionsPresentationTest, GoalMenuListsOpenGoalsNewestFirstThenDoneOnesAndNeverArchivedOnes) {
    const auto berlin = zoneNamed("Europe/Berlin");
    // Each goal is created at 09:00 Berlin time on the given August day, so the creation instants
    // run in the order of the goals below.
    const auto day = [&](unsigned d) { return localInstant(berlin, 2026, 8, d, 9); };
    // Monday 24 August open, Tuesday done, Wednesday open, Thursday archived; none with a project.
    const std::vector<FocusGoal> goals{
        makeGoal(1, "Monday", day(24)),
        makeGoal(2, "Tuesday", day(25), std::nullopt, day(25) + 60),
        makeGoal(3, "Wednesday", day(26)),
        makeGoal(4, "Thursday", day(27), std::nullopt, std::nullopt, day(27) + 60),
    };
    // With no goal, "No goal" is checked; open goals follow newest created first (the 26th before
    // the 24th), the done one comes last with its suffix, and the archived one is left out.
    auto session = makeSession({.n = 1});
    EXPECT_EQ(texts(sessionGoalChoices(session, goals, {})),
              QStringList({"✓ No goal", "---", "Wednesday", "Monday", "Tuesday · Done"}));

    // The current goal carries the check mark; an archived current goal is not listed and nothing is checked.
    session.goalID = goals[0].id;
    EXPECT_EQ(texts(sessionGoalChoices(session, goals, {})),
              QStringList({"No goal", "---", "Wednesday", "✓ Monday", "Tuesday · Done"}));
    session.goalID = goals[3].id;
    EXPECT_EQ(texts(sessionGoalChoices(session, goals, {})),
              QStringList({"No goal", "---", "Wednesday", "Monday", "Tuesday · Done"}));

    const auto entries = sessionGoalChoices(session, goals, {});
    EXPECT_EQ(entries[0].goalID, std::nullopt);
    EXPECT_EQ(entries[2].goalID, goals[2].id);
}

TEST(SessionsPresentationTest, GoalMenuItemsNameTheirProjectWhileItIsListedAndTiesKeepListOrder) {
    const auto writing = makeProject(1, "Writing");
    // All three goals share createdAt 100, so only list order can separate them; the fifth
    // argument of Outline is its done instant.
    const std::vector<FocusGoal> goals{
        makeGoal(1, "Outline", 100, writing.id, 200.0),
        makeGoal(2, "Lost project", 100, numberedUUID(0x9a, 9)),
        makeGoal(3, "Same instant", 100),
    };
    // Outline, done, names its listed project; Lost project points at an ID built like a project's
    // but not in the list, so it names none; Same instant stays after Lost project as in the
    // input.
    EXPECT_EQ(texts(sessionGoalChoices(makeSession({.n = 1}), goals, std::vector{writing})),
              QStringList({"✓ No goal", "---", "Lost project", "Same instant", "Outline · Writing · Done"}));
}

// The cell shows the recorded label and the colour of a listed project; read aloud, a session without a label
// is "No project" where the cell shows "None".
TEST(SessionsPresentationTest, ProjectCellShowsTheRecordedLabelAndTheColourOfAListedProject) {
    // The listed project is named "Renamed" while the session recorded "Writing": the cell keeps
    // the recorded label and takes only the colour from the list.
    const std::vector<FocusProject> projects{makeProject(1, "Renamed", ProjectColor::rose)};
    const auto listed = makeSession({.n = 1, .projectLabel = "Writing", .projectID = projects[0].id});
    EXPECT_EQ(sessionProjectCell(listed, projects),
              (SessionProjectCell{ProjectColor::rose, "Writing", "Writing"}));
    // A project ID not in the list keeps its label but gets no colour.
    const auto gone = makeSession({.n = 2, .projectLabel = "Old", .projectID = numberedUUID(0x9a, 7)});
    EXPECT_EQ(sessionProjectCell(gone, projects), (SessionProjectCell{std::nullopt, "Old", "Old"}));
    // No label at all: the cell reads "None" while its spoken text is "No project".
    EXPECT_EQ(sessionProjectCell(makeSession({.n = 3}), projects),
              (SessionProjectCell{std::nullopt, "None", "No project"}));
}

TEST(SessionsPresentationTest, DetailRowsOfACompletedAndAStoppedSession) {
    const auto berlin = zoneNamed("Europe/Berlin");
    const HistoryDateText dates(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto completed = makeSession({.n = 1,
                                        .start = localInstant(berlin, 2026, 9, 1, 8, 30),
                                        .planned = 5400,
                                        .goalTitle = "Draft chapter",
                                        .projectLabel = "Writing"});
    // Ten rows in a fixed order, indexed 0 to 9 by the checks below; Ended is Started plus the
    // 5400 planned seconds, 8:30 + 1:30 = 10:00.
    const QList<SessionDetailRow> expected{
        {"Goal", "Draft chapter"},
        {"Project", "Writing"},
        {"Phase", "Focus"},
        {"Status", "Completed"},
        {"Started", "9/1/2026, 8:30\u202FAM"},
        {"Ended", "9/1/2026, 10:00\u202FAM"},
        {"Time zone", "Europe/Berlin"},
        {"Planned", "1h 30m"},
        {"Elapsed", "90:00"},
        {"Credited focus", "1h 30m"},
    };
    EXPECT_EQ(sessionDetailRows(completed, dates, berlin), expected);

    const auto stopped = makeSession({.n = 2,
                                      .start = localInstant(berlin, 2026, 9, 1, 8, 30),
                                      .status = SessionStatus::cancelled,
                                      .planned = 1500,
                                      .ran = 630});
    // Stopped after 630 of 1500 seconds: Planned reads 25m, Elapsed 10:30 and Credited focus 0m,
    // so a stopped session credits nothing; with no goal or label, rows 0 and 1 read "No goal" and
    // "None".
    const auto rows = sessionDetailRows(stopped, dates, berlin);
    EXPECT_EQ(rows[0].value, "No goal");
    EXPECT_EQ(rows[1].value, "None");
    EXPECT_EQ(rows[3].value, "Stopped");
    EXPECT_EQ(rows[7].value, "25m");
    EXPECT_EQ(rows[8].value, "10:30");
    EXPECT_EQ(rows[9].value, "0m");

    // Another zone: the zone row and the dates follow it.
    const auto tokyo = zoneNamed("Asia/Tokyo");
    // The same instant read in Tokyo: 08:30 in Berlin's summer time (UTC+2) is 15:30 at UTC+9.
    const auto moved = sessionDetailRows(completed, dates, tokyo);
    EXPECT_EQ(moved[4].value, "9/1/2026, 3:30\u202FPM");
    EXPECT_EQ(moved[6].value, "Asia/Tokyo");

    // A break keeps its phase name in row 2 and credits 0m though it ran its full 300 planned
    // seconds.
    auto shortBreak = makeSession({.n = 3, .phase = TimerPhase::shortBreak, .planned = 300});
    EXPECT_EQ(sessionDetailRows(shortBreak, dates, berlin)[2].value, "Short break");
    EXPECT_EQ(sessionDetailRows(shortBreak, dates, berlin)[9].value, "0m");
}

// What the details sheet says as it opens: all ten values after their labels, in the sheet's order, then the
// note; a goal that ends a sentence of its own gets no second stop, and a sheet whose dates could not be
// placed says its note alone.
TEST(SessionsPresentationTest, DetailsDescriptionNamesEveryFactThenTheNote) {
    const auto utc = TimeZone::utc();
    const HistoryDateText dates(QLocale(QLocale::English, QLocale::UnitedStates));
    // The note starts with a space so it can follow the last row's full stop directly.
    const QString note =
        QStringLiteral(" Change the goal from the Sessions table. Time and status stay fixed.");
    struct Case {
        const char* name;
        SessionRecord session;
        QString expected;
    };
    // The goal title already ends in a full stop, and the expected text shows it is not doubled;
    // 630 seconds from 8:30 makes Ended read 8:40.
    auto stopped = makeSession({.n = 2,
                                .start = localInstant(utc, 2026, 9, 1, 8, 30),
                                .status = SessionStatus::cancelled,
                                .planned = 1500,
                                .ran = 630,
                                .goalTitle = "Send invoices."});
    const Case cases[] = {
        {"completed",
         makeSession({.n = 1,
                      .start = localInstant(utc, 2026, 9, 1, 8, 30),
                      .planned = 5400,
                      .goalTitle = "Draft chapter"}),
         "Goal Draft chapter. Project None. Phase Focus. Status Completed. Started 9/1/2026, 8:30\u202FAM. "
         "Ended 9/1/2026, 10:00\u202FAM. Time zone UTC. Planned 1h 30m. Elapsed 90:00. Credited focus 1h 30m." +
             note},
        {"stopped, its goal a sentence", stopped,
         "Goal Send invoices. Project None. Phase Focus. Status Stopped. Started 9/1/2026, 8:30\u202FAM. "
         "Ended 9/1/2026, 8:40\u202FAM. Time zone UTC. Planned 25m. Elapsed 10:30. Credited focus 0m." +
             note},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionDetailsDescription(sessionDetailRows(c.session, dates, utc)), c.expected) << c.name;
    // With no rows the description is the note alone, its leading space trimmed.
    EXPECT_EQ(sessionDetailsDescription({}), note.trimmed());
}

TEST(SessionsPresentationTest, DatesFollowTheLocale) {
    const auto utc = TimeZone::utc();
    const Instant instant = localInstant(utc, 2025, 1, 5, 14, 7);
    const HistoryDateText us(QLocale(QLocale::English, QLocale::UnitedStates));
    // At 14:07 UTC the US locale gives a 12-hour time and the German one a 24-hour time and a
    // day.month.year date; the zone is UTC, so no offset moves the clock.
    EXPECT_EQ(us.shortTime(instant, utc), "2:07\u202FPM");
    EXPECT_EQ(us.monthDay(instant, utc), "Jan 5");
    EXPECT_EQ(drillDownBannerText(instant, us, utc), "Contributing to Jan 5, 2025");
    EXPECT_EQ(drillDownFocusDescription(drillDownBannerText(instant, us, utc)),
              "Sessions page. Contributing to Jan 5, 2025");
    const HistoryDateText german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.shortTime(instant, utc), "14:07");
    EXPECT_EQ(german.dateTime(instant, utc), "5.1.2025, 14:07");

    const auto session = makeSession({.n = 1, .start = instant});
    // Both accessible names carry the session's start in the same date-and-time form as the detail
    // rows' Started.
    EXPECT_EQ(sessionDetailsAccessibleName(session, us, utc), "Session details, 1/5/2025, 2:07\u202FPM");
    EXPECT_EQ(goalMenuAccessibleName(session, us, utc), "Goal for session at 1/5/2025, 2:07\u202FPM");
}

TEST(SessionsPresentationTest, FooterLines) {
    // 4500 seconds is 1h 15m; the records line joins the record count, the zone name and a fixed
    // note on how dates are placed.
    EXPECT_EQ(sessionsFooter(true, 3, 4500, 7, "Europe/Berlin"),
              (SessionsFooter{
                  true, "3 completed focus sessions · 1h 15m",
                  "7 records · Europe/Berlin. Dates use start time; day drill-down uses contributed time."}));
    EXPECT_EQ(sessionsFooter(true, 1, 1500, 1, "UTC").summary, "1 completed focus session · 25m");
    // The records line keeps "records" at a count of 1 while the summary turns singular.
    EXPECT_EQ(sessionsFooter(true, 1, 1500, 1, "UTC").records.left(10), "1 records ");
    EXPECT_EQ(sessionsFooter(true, 0, 0, 0, "UTC").summary, "0 completed focus sessions · 0m");
    EXPECT_EQ(sessionsFooter(false, 0, 0, 0, "UTC"),
              (SessionsFooter{false, "History records time. Goal checkboxes record outcomes.", ""}));
    EXPECT_EQ(exportHeader(250), "Filtered sessions (250)");
}

TEST(SessionsPresentationTest, EmptyStateIsChosenByTheWholeHistory) {
    // The flag says whether any history exists: false gives the first-run state that starts focus,
    // true the no-match state that clears filters.
    const auto none = emptyHistory(false);
    EXPECT_EQ(none.symbol, "calendar");
    EXPECT_EQ(none.title, "Your first session starts here.");
    EXPECT_EQ(none.button, "Start focus");
    EXPECT_EQ(none.action, EmptyHistory::Action::startFocus);
    const auto filtered = emptyHistory(true);
    EXPECT_EQ(filtered.symbol, "magnifyingglass");
    EXPECT_EQ(filtered.title, "No sessions match these filters.");
    EXPECT_EQ(filtered.message, "Try another date, project or search.");
    EXPECT_EQ(filtered.action, EmptyHistory::Action::clearFilters);
}

// What a change of filters is told as: the empty state's title for an empty list, else the count in the
// footer's word, singular for one; and what "Load more" added.
TEST(SessionsPresentationTest, AResultIsToldAsTheEmptyStatesTitleOrItsCount) {
    // Each case pairs whether there is history and how many rows are listed with what a screen
    // reader is told; a count of 1 gives the singular "1 record".
    const struct {
        bool hasHistory;
        std::int64_t shown;
        const char* told;
    } results[] = {
        {true, 0, "No sessions match these filters."},
        {false, 0, "Your first session starts here."},
        {true, 1, "1 record"},
        {true, 250, "250 records"},
    };
    for (const auto& result : results)
        EXPECT_EQ(sessionsResultText(result.hasHistory, result.shown), result.told) << result.shown;
    EXPECT_EQ(moreSessionsText(100), "100 more sessions");
    EXPECT_EQ(moreSessionsText(1), "1 more session");
}

// The room the rows get in the pages users meet, rows of a wide page 64 high and of a compact one 86: the
// page scrolls as a whole where fewer than five rows fit between its fixed parts.
TEST(SessionTableLayoutTest, APageWithRoomForFewerThanFiveRowsScrollsAsAWhole) {
    // rowsRoom is the height left for rows and rowHeight one row's height; whole says the page
    // scrolls as one.
    struct Case {
        const char* name;
        double rowsRoom;
        double rowHeight;
        bool whole;
    };
    for (const Case& c : {
             // 357 / 64 fits about 5.6 rows, so only the table scrolls; 136 / 86 fits about 1.6,
             // so the page scrolls whole; 430 is exactly 5 × 86 and does not, 429 does; a room of
             // zero or less scrolls whole, and a row height of 0 never does.
             Case{"1040x720, wide rows", 357, 64, false},
             Case{"1920x1080 at 200 %, compact rows", 136, 86, true},
             Case{"1280x800 at 150 %, compact rows", 131, 86, true},
             Case{"just five compact rows", 430, 86, false},
             Case{"a unit short of five", 429, 86, true},
             Case{"no room at all", 0, 86, true},
             Case{"less than none (a page lower than its fixed parts)", -40, 86, true},
             Case{"rows not laid out yet", 200, 0, false},
         })
        EXPECT_EQ(sessionsPageScrollsWhole(c.rowsRoom, c.rowHeight), c.whole) << c.name;
}

TEST(SessionTableLayoutTest, CompactBelow800DropsTheProjectColumn) {
    EXPECT_TRUE(isCompactSessionsPage(799));
    EXPECT_FALSE(isCompactSessionsPage(800));
    // A 1040 page gives 984 of content, 56 less, while a 2000 page gives 1120 rather than 1944.
    EXPECT_EQ(sessionsContentWidth(1040), 984);
    EXPECT_EQ(sessionsContentWidth(2000), 1120);

    const auto wide = SessionColumns::layout(984, false);
    EXPECT_EQ(wide.timeX, 12);
    EXPECT_EQ(wide.goalX, 110);
    // The goal column takes what is left: 984 − 24 for the two 12 margins − 376 for the fixed
    // widths − 56 for four 14 gaps = 528; time starts at 12 and is 84 wide, so goal starts at 12 +
    // 84 + 14 = 110.
    EXPECT_EQ(wide.goalWidth, 984 - 24 - (84 + 130 + 62 + 100) - 4 * 14);
    EXPECT_EQ(wide.statusX + 100, 984 - 12);
    EXPECT_EQ(wide.projectX, wide.goalX + wide.goalWidth + 14);
    EXPECT_EQ(wide.columnAt(wide.projectX + 1), SessionColumn::project);
    // goalX − 1 lies in the 14-wide gap after the time column, which belongs to no column.
    EXPECT_EQ(wide.columnAt(wide.goalX - 1), std::nullopt); // the gap

    const auto compact = SessionColumns::layout(724, true);
    // Compact drops the 130-wide column and one gap: 724 − 24 − 246 − 42 = 412.
    EXPECT_EQ(compact.goalWidth, 724 - 24 - (84 + 62 + 100) - 3 * 14);
    EXPECT_EQ(compact.statusX + 100, 724 - 12);
    EXPECT_EQ(compact.columnAt(compact.durationX + 1), SessionColumn::duration);
    EXPECT_EQ(compact.columnAt(13), SessionColumn::time);
}

} // namespace
} // namespace drevan
