#include "DrevanCore/Model/Calendar.h"

#include "DrevanCore/Model/DrevanError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

using namespace drevan;

namespace {

TimeZone zone(const char* id) {
    auto z = TimeZone::named(id);
    EXPECT_TRUE(z.has_value()) << id;
    return z.value_or(TimeZone::utc());
}

// Sets an environment variable for the life of the guard and restores it afterwards.
class EnvGuard final {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct DayCase {
    const char* zone;
    LocalDate date;
    Instant start;
    Instant end;
};

} // namespace

TEST(CalendarTest, DayBoundsAcrossZonesAndDaylightSavingChanges) {
    const DayCase cases[] = {
        // 23-hour day: clocks go forward at 02:00.
        {"Europe/Berlin", {2024, 3, 31}, 1711839600, 1711922400},
        // 25-hour day: clocks go back at 03:00.
        {"Europe/Berlin", {2024, 10, 27}, 1729980000, 1730070000},
        // Local midnight does not exist: the day starts at 01:00 local, the instant of the jump.
        {"America/Santiago", {2024, 9, 8}, 1725768000, 1725850800},
        // 25-hour day whose 23:00 hour occurs twice.
        {"America/Santiago", {2024, 4, 6}, 1712372400, 1712462400},
        {"America/Santiago", {2024, 4, 7}, 1712462400, 1712548800},
        {"Asia/Tokyo", {2024, 3, 11}, 1710082800, 1710169200},
        {"UTC", {2024, 2, 29}, 1709164800, 1709251200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + dayKey(c.date));
        const TimeZone z = zone(c.zone);
        EXPECT_EQ(startOfDay(c.date, z), c.start);
        EXPECT_EQ((dayBounds(c.date, z)), (DayBounds{c.start, c.end}));
        // Every instant of the day, its first and last second included, maps back to the same day.
        for (Instant t : {c.start, c.start + 0.5, (c.start + c.end) / 2, c.end - 0.001}) {
            EXPECT_EQ(localDate(t, z), c.date) << t;
            EXPECT_EQ(dayKey(t, z), dayKey(c.date)) << t;
            EXPECT_EQ(startOfDay(t, z), c.start) << t;
            EXPECT_EQ(startOfNextDay(t, z), c.end) << t;
        }
        EXPECT_NE(localDate(c.start - 0.001, z), c.date);
        EXPECT_NE(localDate(c.end, z), c.date);
    }
}

TEST(CalendarTest, DaylightSavingContinuesAfterTheLastListedTransition) {
    // The zone files list transitions up to 2037; later days follow each zone's own rule.
    const DayCase cases[] = {
        {"Europe/Berlin", {2071, 3, 29}, 3194809200, 3194892000},
        {"Europe/Berlin", {2071, 10, 25}, 3212949600, 3213039600},
        {"America/Santiago", {2045, 9, 3}, 2388024000, 2388106800}, // midnight does not exist
        {"America/Santiago", {2045, 4, 1}, 2374628400, 2374718400},
        {"Australia/Sydney", {2100, 10, 3}, 4126168800, 4126251600},
        {"Europe/Dublin", {2071, 3, 29}, 3194812800, 3194895600}, // winter is its daylight-saving time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + dayKey(c.date));
        const TimeZone z = zone(c.zone);
        EXPECT_EQ((dayBounds(c.date, z)), (DayBounds{c.start, c.end}));
        for (Instant t : {c.start, (c.start + c.end) / 2, c.end - 1})
            EXPECT_EQ(localDate(t, z), c.date) << t;
        EXPECT_NE(localDate(c.start - 1, z), c.date);
    }
    const TimeZone berlin = zone("Europe/Berlin");
    EXPECT_EQ(berlin.secondsFromGMT(3194892000), 7200);
    EXPECT_EQ(berlin.secondsFromGMT(3213039600), 3600);
    // 02:30 on a spring-forward day does not exist: the jump at 01:00 UTC stands for it; 02:30 on the
    // autumn day occurs twice: the first occurrence is taken.
    EXPECT_EQ(instantOfLocalTime({2071, 3, 29}, 9000, berlin), 3194816400);
    EXPECT_EQ(instantOfLocalTime({2071, 10, 25}, 9000, berlin), 3212958600);
    EXPECT_EQ(instantOfLocalTime({2024, 3, 31}, 9000, berlin), 1711846800);
    EXPECT_EQ(instantOfLocalTime({2024, 10, 27}, 9000, berlin), 1729989000);
}

TEST(CalendarTest, LaterDaylightSavingAgreesWithTheCLibrary) {
    // The C library reads the same zone files and continues each with the rule it ends with. One zone for
    // each distinct rule: negative and past-24-hour change times, half-hour and two-hour daylight saving,
    // winter as daylight-saving time, southern summers.
    const char* zones[] = {
        "Europe/Berlin",       "America/New_York",   "America/Chicago",     "America/Denver",
        "America/Los_Angeles", "America/Anchorage",  "America/Adak",        "America/Halifax",
        "America/St_Johns",    "America/Miquelon",   "America/Havana",      "America/Nuuk",
        "America/Santiago",    "Pacific/Easter",     "Atlantic/Azores",     "Atlantic/Canary",
        "Europe/London",       "Europe/Dublin",      "Europe/Athens",       "Asia/Beirut",
        "Asia/Gaza",           "Asia/Jerusalem",     "Africa/Cairo",        "MET",
        "Australia/Sydney",    "Australia/Adelaide", "Australia/Lord_Howe", "Pacific/Norfolk",
        "Pacific/Auckland",    "Pacific/Chatham",    "Antarctica/Troll",
    };
    const auto cOffset = [](std::int64_t t) {
        const std::time_t at = t;
        std::tm local{};
        EXPECT_TRUE(::localtime_r(&at, &local));
        return static_cast<std::int64_t>(local.tm_gmtoff);
    };
    // The C library reloads the restored TZ however the test ends.
    struct ReloadTZ final {
        ~ReloadTZ() { ::tzset(); }
    } reload;
    for (const char* id : zones) {
        SCOPED_TRACE(id);
        const TimeZone z = zone(id);
        EnvGuard tz("TZ", id);
        ::tzset();
        int changes = 0;
        // 2038 to 2100 in five-day steps; each change the C library shows is found to the second and
        // both sides of it compared, together with the start of the local day it falls on.
        constexpr std::int64_t kStep = 5 * 86400;
        for (std::int64_t t = 2145916800; t < 4102444800; t += kStep) {
            ASSERT_EQ(z.secondsFromGMT(static_cast<Instant>(t)), cOffset(t)) << t;
            if (cOffset(t) == cOffset(t + kStep))
                continue;
            std::int64_t before = t;
            std::int64_t after = t + kStep;
            while (after - before > 1) {
                const std::int64_t middle = before + (after - before) / 2;
                (cOffset(middle) == cOffset(t) ? before : after) = middle;
            }
            ++changes;
            ASSERT_EQ(z.secondsFromGMT(static_cast<Instant>(before)), cOffset(before)) << before;
            ASSERT_EQ(z.secondsFromGMT(static_cast<Instant>(after)), cOffset(after)) << after;
            const LocalDate day = localDate(static_cast<Instant>(after), z);
            const Instant dayStart = startOfDay(day, z);
            EXPECT_LE(dayStart, static_cast<Instant>(after));
            EXPECT_EQ(localDate(dayStart, z), day);
            EXPECT_LT(localDate(dayStart - 1, z), day);
        }
        EXPECT_GE(changes, 2 * 62);
    }
}

TEST(CalendarTest, DayKeysDependOnlyOnTheZonePassed) {
    EnvGuard tz("TZ", "Pacific/Kiritimati");
    const Instant lateEvening = 1710113400; // 2024-03-10T23:30:00Z
    EXPECT_EQ(dayKey(lateEvening, TimeZone::utc()), "2024-03-10");
    EXPECT_EQ(dayKey(lateEvening, zone("Europe/Berlin")), "2024-03-11");
    EXPECT_EQ(dayKey(lateEvening, zone("Asia/Tokyo")), "2024-03-11");
    EXPECT_EQ(dayKey(lateEvening, zone("America/Santiago")), "2024-03-10");
    // Before 1970 the whole second is taken downwards.
    EXPECT_EQ(dayKey(-0.5, TimeZone::utc()), "1969-12-31");
}

TEST(CalendarTest, DayKeysPadTheYearAndRoundTrip) {
    EXPECT_EQ(dayKey(LocalDate{999, 7, 4}), "0999-07-04");
    EXPECT_EQ(dayKey(LocalDate{2024, 1, 2}), "2024-01-02");
    const Instant year999 = -30641760000; // 0999-01-01T00:00:00Z
    EXPECT_EQ(dayKey(year999, TimeZone::utc()), "0999-01-01");

    EXPECT_EQ(parseDayKey("2024-02-29"), (LocalDate{2024, 2, 29}));
    EXPECT_EQ(parseDayKey("0999-07-04"), (LocalDate{999, 7, 4}));
    for (const char* bad :
         {"", "2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "2024/01/01", " 2024-01-01",
          "2024-01-01 ", "+024-01-01", "2024-01-32", "02024-01-01", "２０２４-01-01"})
        EXPECT_FALSE(parseDayKey(bad)) << bad;
}

TEST(CalendarTest, AddingDaysFollowsTheCalendar) {
    EXPECT_EQ(addingDays({2024, 2, 28}, 1), (LocalDate{2024, 2, 29}));
    EXPECT_EQ(addingDays({2024, 2, 29}, 1), (LocalDate{2024, 3, 1}));
    EXPECT_EQ(addingDays({2024, 1, 1}, -1), (LocalDate{2023, 12, 31}));
    EXPECT_EQ(addingDays({2024, 3, 1}, 366), (LocalDate{2025, 3, 2}));
    EXPECT_THROW(addingDays({2023, 2, 29}, 1), DrevanError);
    EXPECT_THROW(addingDays({2024, 1, 1}, std::numeric_limits<std::int64_t>::max()), DrevanError);
}

TEST(CalendarTest, ISOWeeksStartOnMondayWithFourDaysInTheFirstWeek) {
    struct WeekCase {
        LocalDate date;
        ISOWeek week;
        LocalDate monday;
    };
    const WeekCase cases[] = {
        {{2024, 1, 1}, {2024, 1}, {2024, 1, 1}},      // a Monday
        {{2023, 1, 1}, {2022, 52}, {2022, 12, 26}},   // a Sunday that belongs to the last week of 2022
        {{2020, 12, 31}, {2020, 53}, {2020, 12, 28}}, // a 53-week year
        {{2021, 1, 3}, {2020, 53}, {2020, 12, 28}},
        {{2024, 12, 30}, {2025, 1}, {2024, 12, 30}}, // a Monday in week 1 of the next year
        {{2024, 3, 31}, {2024, 13}, {2024, 3, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dayKey(c.date));
        EXPECT_EQ(isoWeek(c.date), c.week);
        EXPECT_EQ(startOfISOWeekDate(c.date), c.monday);
        EXPECT_EQ(isoWeekday(c.monday), 1u);
    }
    // The week of Berlin's 23-hour day starts at local midnight of its Monday, in that zone.
    const TimeZone berlin = zone("Europe/Berlin");
    EXPECT_EQ(startOfISOWeek(1711890000, berlin), 1711321200); // -> 2024-03-24T23:00:00Z
    EXPECT_EQ(isoWeek(1711890000, berlin), (ISOWeek{2024, 13}));
    // Sunday 23:30 UTC is already Monday in Tokyo.
    EXPECT_EQ(isoWeek(1711927800, TimeZone::utc()), (ISOWeek{2024, 13}));
    EXPECT_EQ(isoWeek(1711927800, zone("Asia/Tokyo")), (ISOWeek{2024, 14}));
}

TEST(CalendarTest, RefusesInstantsItCannotRepresent) {
    const TimeZone utc = TimeZone::utc();
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          1e300, -1e300, kLatestSupportedInstantExclusive, kEarliestSupportedInstant - 1}) {
        EXPECT_FALSE(isSupportedInstant(bad));
        try {
            (void)dayKey(bad, utc);
            ADD_FAILURE() << bad;
        } catch (const DrevanError& e) {
            EXPECT_EQ(e.kind(), DrevanError::Kind::database);
            EXPECT_EQ(e.errorDescription(), kUnsupportedInstantMessage);
        }
        EXPECT_THROW((void)startOfDay(bad, utc), DrevanError);
        EXPECT_THROW((void)utc.secondsFromGMT(bad), DrevanError);
    }
    EXPECT_EQ(dayKey(kEarliestSupportedInstant, utc), "0001-01-01");
    EXPECT_EQ(dayKey(kLatestSupportedInstantExclusive - 1, utc), "9999-12-31");
    EXPECT_EQ(dayKey(kLatestSupportedInstantExclusive - 1, zone("Asia/Tokyo")), "10000-01-01");
    EXPECT_EQ(parseDayKey("10000-01-01"), (LocalDate{10000, 1, 1}));
    EXPECT_EQ(startOfDay(LocalDate{10000, 1, 1}, zone("Asia/Tokyo")),
              kLatestSupportedInstantExclusive - 9 * 3600);
    EXPECT_THROW((void)startOfDay(LocalDate{20000, 1, 1}, utc), DrevanError);
    EXPECT_THROW((void)startOfDay(LocalDate{-5, 1, 1}, utc), DrevanError);
    EXPECT_THROW((void)startOfDay(LocalDate{2023, 2, 29}, utc), DrevanError);
}

TEST(CalendarTest, ZonesAreLookedUpByNameOnly) {
    EXPECT_EQ(TimeZone::named("UTC")->identifier(), "UTC");
    EXPECT_EQ(TimeZone::named("Europe/Berlin")->identifier(), "Europe/Berlin");
    EXPECT_TRUE(TimeZone::named("US/Pacific")); // a link
    EXPECT_EQ(*TimeZone::named("UTC"), TimeZone::utc());
    EXPECT_NE(*TimeZone::named("Etc/UTC"), TimeZone::utc()); // equality is by identifier
    for (const char* bad :
         {"", "europe/berlin", "Europe/Berlin ", "Mars/Olympus", "/etc/localtime", "../../../etc/passwd",
          "Europe/../Europe/Berlin", "localtime", "posix/../UTC", ":UTC", "Europe//Berlin"})
        EXPECT_FALSE(TimeZone::named(bad)) << bad;
    EXPECT_EQ(zone("Asia/Tokyo").secondsFromGMT(0), 9 * 3600);
    EXPECT_EQ(zone("Europe/Berlin").secondsFromGMT(1711922400), 7200);
}

TEST(CalendarTest, CurrentZoneFollowsTZAtEveryCall) {
    {
        EnvGuard tz("TZ", "Asia/Tokyo");
        EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
    }
    {
        EnvGuard tz("TZ", ":Europe/Berlin");
        EXPECT_EQ(TimeZone::current().identifier(), "Europe/Berlin");
    }
    {
        // Unknown or path-like values fall through to /etc/localtime, then UTC; never to a file.
        EnvGuard tz("TZ", "/usr/share/zoneinfo/Asia/Tokyo");
        const auto fallback = TimeZone::current();
        EXPECT_NE(fallback.identifier(), "/usr/share/zoneinfo/Asia/Tokyo");
        EXPECT_TRUE(TimeZone::named(fallback.identifier()));
        EnvGuard unset("TZ", nullptr);
        EXPECT_EQ(TimeZone::current(), fallback);
    }
}
