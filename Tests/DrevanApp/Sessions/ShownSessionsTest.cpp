/*
 * Checks how deriveShownSessions turns stored session records and the Sessions page's state into
 * the list the page shows: which sessions the date range, drill-down, project, status, phase and
 * search keep, and in what order. A fixture pins the clock to Wednesday 2 September 2026 in Berlin
 * and builds records through add. It reads each result back as the last id byte of every shown
 * session. Further tests cover how SessionsPageState starts and resets, and the labels, values and
 * widths of the four history filter menus.
 */
#include "DrevanApp/Sessions/ShownSessions.h"
#include "DrevanApp/Sessions/HistoryFilterOptions.h"

#include "DrevanApp/History/HistoryTestSupport.h"
#include "SessionsTestSupport.h"
#include "Support/LocalInstant.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

using testing::localInstant;
using testing::makeProject;
using testing::makeSession;
using testing::numberedUUID;
using testing::SessionSpec;
using testing::zoneNamed;

// Wednesday 2 September 2026, 10:00 in Berlin; the week runs from Monday 31 August.
class ShownSessionsTest : public ::testing::Test {
protected:
    // All local times in these tests are read in Berlin, and the same zone goes to
    // deriveShownSessions, so day and week boundaries fall at Berlin midnight.
    const TimeZone berlin = zoneNamed("Europe/Berlin");
    const Instant now = localInstant(berlin, 2026, 9, 2, 10);
    std::vector<SessionRecord> history;
    // Starts from the defaults checked in SessionsPageStateTest: this week's range, focus sessions
    // only, and open project, status and search.
    SessionsPageState state = SessionsPageState::initial(now);
    // Default-constructed, the drill-down holds no day, so the page's range filter applies; tests
    // fill it to narrow the list to one day.
    SessionsDrillDown drillDown;
    // US English unless a test swaps it; the Turkish test shows that search folding follows this
    // locale.
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    SessionSearchIndex index;

    Instant at(unsigned month, unsigned day, int hour, int minute = 0) const {
        return localInstant(berlin, 2026, month, day, hour, minute);
    }
    void add(SessionSpec spec) { history.push_back(makeSession(spec)); }

    // The numbers of the shown sessions, in shown order.
    std::vector<std::uint32_t> shown() {
        // The list is derived afresh on each call, so a test can change history, state, drill-down
        // or locale between calls and read the new result.
        const auto list = deriveShownSessions(history, drillDown, state, now, berlin, locale, index);
        std::vector<std::uint32_t> numbers;
        for (std::size_t i = 0; i < list.size(); ++i)
            numbers.push_back(list[i].id.bytes()[15]);
        return numbers;
    }
};

using Numbers = std::vector<std::uint32_t>;

// This week runs from Monday 31 August 00:00 to before Monday 7 September. Session 1 on Sunday at
// 23:59 and session 6 on the next Monday at 00:00 fall outside it. Session 3 drops out as a short
// break under the default focus phase, and the cancelled session 4 stays because the default
// status is all.
TEST_F(ShownSessionsTest, NewPageListsThisWeeksFocusSessionsNewestFirst) {
    add({.n = 1, .start = at(8, 30, 23, 59)}); // Sunday before: last week
    add({.n = 2, .start = at(8, 31, 0, 0)});
    add({.n = 3, .start = at(8, 31, 9), .phase = TimerPhase::shortBreak, .planned = 300});
    add({.n = 4, .start = at(9, 1, 9), .status = SessionStatus::cancelled, .ran = 630});
    add({.n = 5, .start = at(9, 2, 9)});
    add({.n = 6, .start = at(9, 7, 0, 0)}); // next Monday
    EXPECT_EQ(shown(), (Numbers{5, 4, 2}));
}

// Four sessions share 8:00 on 1 September and are ordered among themselves by id text descending:
// 3c, 21, 0b, 0a. Session 51 at 9:00 leads and session 50 at 7:00 comes last. The same expected
// list is checked for insertion order, reversed order and ascending start-then-id order, so the
// result cannot depend on how history is stored.
TEST_F(ShownSessionsTest, AnyStoredOrderGivesNewestFirstAndEqualStartsByIdTextDescending) {
    const Instant same = at(9, 1, 8);
    for (const auto n : {0x21u, 0x0bu, 0x3cu, 0x0au})
        add({.n = n, .start = same});
    add({.n = 0x50, .start = at(9, 1, 7)});
    add({.n = 0x51, .start = at(9, 1, 9)});
    const Numbers expected{0x51, 0x3c, 0x21, 0x0b, 0x0a, 0x50};
    EXPECT_EQ(shown(), expected);
    std::reverse(history.begin(), history.end());
    EXPECT_EQ(shown(), expected);
    std::sort(history.begin(), history.end(), [](const SessionRecord& a, const SessionRecord& b) {
        return a.startedAt < b.startedAt || (a.startedAt == b.startedAt && a.id < b.id);
    });
    EXPECT_EQ(shown(), expected);
}

TEST_F(ShownSessionsTest, DrillDownListsContributionsOfTheDayWhateverTheRangeStatusAndPhase) {
    // Starts at 23:40 and plans 1500 seconds, so it ends at 00:05 on 1 September and counts for
    // that day although it began on 31 August.
    add({.n = 1, .start = at(8, 31, 23, 40), .planned = 1500}); // credited into 1 September
    add({.n = 2, .start = at(9, 1, 10), .status = SessionStatus::cancelled, .ran = 900});
    add({.n = 3, .start = at(9, 1, 11), .phase = TimerPhase::longBreak, .planned = 900});
    add({.n = 4, .start = at(9, 1, 12)});
    add({.n = 5, .start = at(9, 2, 0, 5)});
    drillDown.day = at(9, 1, 15);
    state.range = ReportRange::today; // not applied during a drill-down
    state.status = "all";
    state.phase = "all";
    // With status and phase at all, only 4 and the carried-over 1 show. The cancelled 2, the long
    // break 3 and session 5 on the next day are not among the day's contributions, and the today
    // range is ignored.
    EXPECT_EQ(shown(), (Numbers{4, 1}));
    state.phase = "short_break";
    // A short-break phase filter empties the list, so the phase filter still narrows the day's
    // sessions.
    EXPECT_EQ(shown(), Numbers{});
    // Without the day the range applies again.
    state.phase = "focus";
    drillDown = {};
    // With the drill-down cleared, the today range applies again: only 5, at 00:05 on 2 September,
    // is a focus session of today.
    EXPECT_EQ(shown(), (Numbers{5}));
}

TEST_F(ShownSessionsTest, DrillDownToOneProjectLeavesOutOtherProjectsAndSessionsWithoutOne) {
    const UUID writing = numberedUUID(0x9a, 1);
    add({.n = 1, .start = at(9, 1, 9), .projectLabel = "Writing", .projectID = writing});
    add({.n = 2, .start = at(9, 1, 10), .projectLabel = "Writing"});
    add({.n = 3, .start = at(9, 1, 11), .projectLabel = "Other", .projectID = numberedUUID(0x9a, 2)});
    // The drill-down pairs a day with a project id. Session 2 carries the Writing label but no
    // project id, so it is left out along with the other project's session 3.
    drillDown = {at(9, 1, 0), writing};
    EXPECT_EQ(shown(), (Numbers{1}));
}

TEST_F(ShownSessionsTest, ProjectStatusAndPhaseFilters) {
    const auto writing = makeProject(1, "Writing");
    add({.n = 1, .start = at(9, 1, 9), .projectLabel = "Writing", .projectID = writing.id});
    add({.n = 2, .start = at(9, 1, 10), .projectLabel = "Writing"}); // a free-text label only
    add({.n = 3, .start = at(9, 1, 11), .status = SessionStatus::cancelled, .ran = 59});
    add({.n = 4,
         .start = at(9, 1, 12),
         .phase = TimerPhase::shortBreak,
         .planned = 300,
         .projectLabel = "Writing",
         .projectID = writing.id});
    state.phase = "all";

    struct Case {
        const char* project;
        const char* status;
        const char* phase;
        Numbers expected;
    };
    // The <writing> marker in the cases is replaced with this value at run time, because the id's
    // text form is built from the project.
    const QString writingText = projectFilterValue(writing.id);
    // The none option keeps sessions without a project id, so the label-only session 2 counts as
    // having no project. The last two values show that an id no longer among the projects and an
    // upper-case spelling of Writing's id both match nothing.
    const std::vector<Case> cases{
        {"all", "all", "all", {4, 3, 2, 1}},
        {"none", "all", "all", {3, 2}},
        {"<writing>", "all", "all", {4, 1}},
        {"<writing>", "all", "focus", {1}},
        {"all", "cancelled", "all", {3}},
        {"all", "completed", "short_break", {4}},
        {"all", "all", "long_break", {}},
        {"9a000000-0000-4000-8000-0000000000ff", "all", "all", {}}, // a project gone meanwhile
        {"9A000000-0000-4000-8000-000000000001", "all", "all", {}}, // not the text form the menu uses
    };
    for (const auto& c : cases) {
        state.project =
            QString::fromLatin1(c.project) == "<writing>" ? writingText : QString::fromLatin1(c.project);
        state.status = c.status;
        state.phase = c.phase;
        EXPECT_EQ(shown(), c.expected) << c.project << " " << c.status << " " << c.phase;
    }
}

TEST_F(ShownSessionsTest, SearchFoldsCaseAcrossTheJoiningSpaceAndKeepsSpacesAndAccents) {
    add({.n = 1, .start = at(9, 1, 9), .goalTitle = "Draft chapter", .projectLabel = "Writing"});
    add({.n = 2, .start = at(9, 1, 10), .goalTitle = "Straße", .projectLabel = "Café"});
    add({.n = 3, .start = at(9, 1, 11), .goalTitle = "Plan  two spaces"});
    add({.n = 4, .start = at(9, 1, 12)}); // neither goal nor label
    add({.n = 5, .start = at(9, 1, 13), .projectLabel = "Writing"});

    struct Case {
        QString search;
        Numbers expected;
    };
    // Search matches a case-folded substring of the goal title and the project label joined by one
    // space. Session 1 reads "Draft chapter Writing", so CHAPTER WRI matches across the join.
    // Session 5 has only "Writing", so a leading space leaves it out. STRASSE finding Straße shows
    // full folding, and cafe missing Café shows that accents are kept.
    const std::vector<Case> cases{
        {"", {5, 4, 3, 2, 1}}, {"CHAPTER WRI", {1}}, // across the joining space
        {"chapter  wri", {}},                        // the joining space is one space
        {"writing", {5, 1}},                         // a label alone is searched too
        {" ", {3, 2, 1}},                            // a space: joined texts and inner spaces
        {"  ", {3}},                                 // two spaces in a row
        {"STRASSE", {2}},                            // full case folding
        {"cafe", {}},                                // accents stay significant
        {"CAFÉ", {2}},         {" writing", {1}},    // a leading space takes part
        {"writing ", {}},                            // so does a trailing one
    };
    for (const auto& c : cases) {
        state.search = c.search;
        EXPECT_EQ(shown(), c.expected) << c.search.toStdString();
    }
}

TEST_F(ShownSessionsTest, SearchFoldsDottedAndDotlessIUnderATurkishLocale) {
    add({.n = 1, .start = at(9, 1, 9), .goalTitle = "ILIK"});
    add({.n = 2, .start = at(9, 1, 10), .goalTitle = "İzmir"});
    for (const auto& search : {"ılık", "izmir"}) {
        state.search = search;
        EXPECT_EQ(shown(), Numbers{}) << search;
    }
    locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    state.search = "ılık";
    EXPECT_EQ(shown(), (Numbers{1}));
    state.search = "izmir";
    EXPECT_EQ(shown(), (Numbers{2}));
}

// The custom range widens from and to out to whole Berlin days. From 10 August 15:00 to 12 August
// 08:00 keeps 10 August 00:00 and 12 August 23:59, but not 9 August 23:59 or 13 August 00:00.
// Swapping the two ends gives the same list.
TEST_F(ShownSessionsTest, CustomRangeCoversWholeDaysInEitherOrder) {
    add({.n = 1, .start = at(8, 10, 0, 0)});
    add({.n = 2, .start = at(8, 12, 23, 59)});
    add({.n = 3, .start = at(8, 13, 0, 0)});
    add({.n = 4, .start = at(8, 9, 23, 59)});
    state.range = ReportRange::custom;
    state.from = at(8, 10, 15);
    state.to = at(8, 12, 8);
    EXPECT_EQ(shown(), (Numbers{2, 1}));
    std::swap(state.from, state.to);
    EXPECT_EQ(shown(), (Numbers{2, 1}));
}

TEST_F(ShownSessionsTest, FooterCountsAndExportCopyFollowTheWholeShownList) {
    for (std::uint32_t n = 1; n <= 3; ++n)
        add({.n = n, .start = at(9, 1, static_cast<int>(n)), .planned = 1500});
    add({.n = 4, .start = at(9, 1, 5), .status = SessionStatus::cancelled, .ran = 700});
    state.phase = "all";
    // visibleCount is 1, yet the counts and the copy cover all four sessions. Three completed
    // focus sessions of 1500 seconds give 4500 credited seconds, and the cancelled session's 700
    // seconds add nothing.
    state.visibleCount = 1;
    const auto list = deriveShownSessions(history, drillDown, state, now, berlin, locale, index);
    EXPECT_EQ(list.completedFocusCount(), 3);
    EXPECT_EQ(list.creditedSeconds(), 4500);
    const auto copy = list.records();
    ASSERT_EQ(copy.size(), 4u);
    // The copy runs newest first, from history[3] at 5:00 to history[0] at 1:00.
    EXPECT_EQ(copy.front(), history[3]);
    EXPECT_EQ(copy.back(), history[0]);
}

TEST(SessionsPageStateTest, InitialClearAndNewDrillDownDayValues) {
    auto state = SessionsPageState::initial(1000);
    EXPECT_EQ(state.range, ReportRange::week);
    EXPECT_EQ(state.from, 1000);
    EXPECT_EQ(state.to, 1000);
    EXPECT_EQ(state.project, "all");
    EXPECT_EQ(state.status, "all");
    EXPECT_EQ(state.phase, "focus");
    EXPECT_EQ(state.search, "");
    EXPECT_EQ(state.visibleCount, 100);

    // The aggregate's fields run range, from, to, project, status, phase, search, visibleCount.
    state = {ReportRange::custom, 5, 6, "none", "cancelled", "all", " x", 300};
    auto drilled = state;
    drilled.showDrillDownDay();
    // showDrillDownDay puts project, status, phase and search back to their defaults but keeps the
    // range, its two ends and the visible count.
    EXPECT_EQ(drilled, (SessionsPageState{ReportRange::custom, 5, 6, "all", "all", "focus", "", 300}));
    state.clearFilters();
    // clearFilters does the same reset, also sets the range to all and the visible count back to
    // 100, and leaves from and to alone.
    EXPECT_EQ(state, (SessionsPageState{ReportRange::all, 5, 6, "all", "all", "focus", "", 100}));
    state.loadMore();
    state.loadMore();
    // Each loadMore adds 100, so two calls take 100 to 300.
    EXPECT_EQ(state.visibleCount, 300);
}

// Collects the menu's option labels in menu order, so whole lists can be compared.
QStringList labels(const HistoryFilterMenu& menu) {
    QStringList out;
    for (const auto& option : menu.options)
        out << option.label;
    return out;
}

TEST(HistoryFilterMenuTest, OptionsWidthsAndLabels) {
    EXPECT_EQ(labels(dateFilterMenu()),
              QStringList({"Today", "This week", "This month", "All time", "Custom"}));
    EXPECT_EQ(dateFilterMenu().width, 120);
    // historyFilterLabel maps a stored filter value to its option's label; the date menu's values
    // are the range titles.
    EXPECT_EQ(historyFilterLabel(dateFilterMenu(), ReportRange(ReportRange::week).title()), "This week");

    EXPECT_EQ(labels(statusFilterMenu()), QStringList({"All statuses", "Completed", "Stopped"}));
    EXPECT_EQ(statusFilterMenu().width, 135);
    EXPECT_EQ(historyFilterLabel(statusFilterMenu(), "cancelled"), "Stopped");

    EXPECT_EQ(labels(phaseFilterMenu()), QStringList({"Focus", "All phases", "Short break", "Long break"}));
    EXPECT_EQ(phaseFilterMenu().width, 125);
    EXPECT_EQ(historyFilterLabel(phaseFilterMenu(), "short_break"), "Short break");

    const std::vector<FocusProject> projects{makeProject(1, "Writing"),
                                             makeProject(2, "Archive", ProjectColor::mint, 5.0)};
    const auto menu = projectFilterMenu(projects);
    EXPECT_EQ(menu.width, 150);
    // The second project is built with extra arguments that mark it archived, so its label gains
    // the archived suffix. None comes right after All projects and before the projects themselves.
    EXPECT_EQ(labels(menu), QStringList({"All projects", "None", "Writing", "Archive (archived)"}));
    // A project option's value is the id in lower-case text, the same form projectFilterValue
    // gives; the upper-case case above matches nothing.
    EXPECT_EQ(menu.options[2].value, "9a000000-0000-4000-8000-000000000001");
    EXPECT_EQ(historyFilterLabel(menu, "9a000000-0000-4000-8000-000000000001"), "Writing");
    // A project that has gone from the list shows the menu's title.
    EXPECT_EQ(historyFilterLabel(menu, "9a000000-0000-4000-8000-0000000000ff"), "Project");
}

} // namespace
} // namespace drevan
