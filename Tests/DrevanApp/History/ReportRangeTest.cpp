/*
 * Checks ReportRange and the focusDuration text. It covers the menu titles and exact-title lookup,
 * and the today, week and month intervals in Berlin across clock changes. It also covers the
 * all-time bounds, custom ranges rounded out to whole days in either argument order, and minute
 * truncation in duration text. Cases sit in tables, and each check names its row through
 * SCOPED_TRACE or a streamed value.
 */
#include "DrevanApp/History/ReportRange.h"

#include "DrevanCore/Model/DrevanError.h"
#include "HistoryTestSupport.h"
#include "Support/LocalInstant.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

using testing::localInstant;
using testing::zoneNamed;

// Lookup by title must match exactly, so a change of case, a trailing space or an empty string
// finds nothing. Each case's id is its title.
TEST(ReportRangeTest, TitlesInMenuOrderAndExactTitlesOnly) {
    QStringList titles;
    for (const auto value : ReportRange::allCases())
        titles << ReportRange(value).title();
    EXPECT_EQ(titles, QStringList({"Today", "This week", "This month", "All time", "Custom"}));
    for (const auto value : ReportRange::allCases()) {
        const ReportRange range(value);
        EXPECT_EQ(ReportRange::fromTitle(range.title()), range);
        EXPECT_EQ(range.id(), range.title());
    }
    EXPECT_FALSE(ReportRange::fromTitle(u"today"));
    EXPECT_FALSE(ReportRange::fromTitle(u"THIS WEEK"));
    EXPECT_FALSE(ReportRange::fromTitle(u"All time "));
    EXPECT_FALSE(ReportRange::fromTitle(u""));
}

// Expected bounds are local Berlin midnights in 2026. `hours` checks the length on its own because
// a clock change makes a day 23 or 25 hours long.
struct IntervalCase {
    const char* name;
    ReportRange range;
    int nowDay; // March or October 2026, Berlin
    unsigned month;
    int nowHour;
    int startDay, startMonth, endDay, endMonth;
    double hours; // length of the interval
};

TEST(ReportRangeTest, CalendarBoundariesInBerlinAcrossClockChanges) {
    const auto berlin = zoneNamed("Europe/Berlin");
    // In the "march" row, 1 March to 1 April is 31 × 24 = 744 hours, less the hour lost on 29
    // March, giving 743. The week holding that day runs Monday 23 to Monday 30 March: 168 − 1 =
    // 167.
    const IntervalCase cases[] = {
        {"today spring forward is 23 h", ReportRange::today, 29, 3, 12, 29, 3, 30, 3, 23},
        {"today fall back is 25 h", ReportRange::today, 25, 10, 1, 25, 10, 26, 10, 25},
        {"ordinary today", ReportRange::today, 2, 9, 10, 2, 9, 3, 9, 24},
        {"week holding spring forward", ReportRange::week, 29, 3, 23, 23, 3, 30, 3, 167},
        {"week on monday midnight", ReportRange::week, 30, 3, 0, 30, 3, 6, 4, 168},
        {"march", ReportRange::month, 31, 3, 23, 1, 3, 1, 4, 743},
        {"october", ReportRange::month, 1, 10, 0, 1, 10, 1, 11, 745},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto now = localInstant(berlin, 2026, c.month, c.nowDay, c.nowHour);
        // start and end are ignored outside "Custom"
        const auto interval = c.range.interval(0, 1e9, now, berlin);
        EXPECT_EQ(interval.start, localInstant(berlin, 2026, c.startMonth, c.startDay));
        EXPECT_EQ(interval.end, localInstant(berlin, 2026, c.endMonth, c.endDay));
        EXPECT_EQ(interval.end - interval.start, c.hours * 3600);
    }
}

// At Sunday 6 September 23:30 the week still began on Monday 31 August and ends at Monday 7
// September's midnight, so weeks start on Monday.
TEST(ReportRangeTest, WeekOnSundayNightRunsFromMondaySixDaysBefore) {
    const auto utc = TimeZone::utc();
    const auto sunday = localInstant(utc, 2026, 9, 6, 23, 30);
    const auto interval = ReportRange(ReportRange::week).interval(0, 0, sunday, utc);
    EXPECT_EQ(interval.start, localInstant(utc, 2026, 8, 31));
    EXPECT_EQ(interval.end, localInstant(utc, 2026, 9, 7));
}

TEST(ReportRangeTest, AllTimeIgnoresEverythingAndHoldsEveryStoredStart) {
    const auto utc = TimeZone::utc();
    // The start and end (5, 10) and the now (1e12) make no difference. The start lies at or before
    // the earliest supported instant, so no stored session falls outside.
    const auto interval = ReportRange(ReportRange::all).interval(5, 10, 1e12, utc);
    EXPECT_EQ(interval, (DateInterval{kDistantPast, kDistantFuture}));
    EXPECT_LE(interval.start, kEarliestSupportedInstant);
}

TEST(ReportRangeTest, CustomIsWholeDaysInEitherOrder) {
    const auto berlin = zoneNamed("Europe/Berlin");
    const ReportRange custom = ReportRange::custom;
    const auto a = localInstant(berlin, 2026, 3, 28, 23, 59);
    const auto b = localInstant(berlin, 2026, 3, 30, 0, 1);
    // From 28 March 23:59 to 30 March 00:01, either order gives 28 March midnight to 31 March
    // midnight. That is three days less the spring-forward hour, 255600 s.
    const auto forward = custom.interval(a, b, 0, berlin);
    EXPECT_EQ(forward, custom.interval(b, a, 1e9, berlin));
    EXPECT_EQ(forward.start, localInstant(berlin, 2026, 3, 28));
    EXPECT_EQ(forward.end, localInstant(berlin, 2026, 3, 31));
    EXPECT_EQ(forward.end - forward.start, 3 * 86400 - 3600);

    // Two instants on the same day still give that whole day.
    const auto sameDay = custom.interval(a, localInstant(berlin, 2026, 3, 28, 8), 0, berlin);
    EXPECT_EQ(sameDay.start, localInstant(berlin, 2026, 3, 28));
    EXPECT_EQ(sameDay.end, localInstant(berlin, 2026, 3, 29));
}

TEST(ReportRangeTest, FocusDurationText) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0m"},        {59.9, "0m"},        {60, "1m"},          {3599, "59m"},        {3599.9, "59m"},
        {3600, "1h 0m"},  {3660, "1h 1m"},     {5400, "1h 30m"},    {7199, "1h 59m"},     {90000, "25h 0m"},
        {-30, "0m"},      {-3600, "0m"},       {std::nan(""), "0m"}, {1e7, "2777h 46m"},
    };
    // Durations truncate to whole minutes (59.9 gives 0m, 3599.9 gives 59m) and never roll into
    // days (90000 gives 25h 0m). Negative and NaN give 0m. 1e7 s is 2777 h with 2800 s left over,
    // shown as 46m.
    for (const auto& c : cases)
        EXPECT_EQ(focusDuration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

} // namespace
} // namespace drevan
