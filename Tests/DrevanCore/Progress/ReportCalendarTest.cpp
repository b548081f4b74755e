/*
 * Checks that ReportCalendar, which caches days, answers every instant the same as a fresh
 * computation from dayBounds. The windows cover daylight-saving changes, year ends, skipped days
 * and the edges of the supported range. Each window is walked forward, backward and in a zigzag
 * through one calendar, so the cache is reused, missed and replaced in turn. A new calendar per
 * instant is checked as well. A second test checks that TimeZone::offsetSpan holds the instant and
 * keeps one offset, the one secondsFromGMT gives, up to both of its ends.
 */
#include "DrevanCore/Progress/ReportCalendar.h"

#include "DrevanCore/Model/DrevanError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drevan {
namespace {

// The day of an instant as the calendar helpers work it out afresh, with no cache: what ReportCalendar::day
// must answer however it got there.
std::optional<DayBounds> uncachedDay(Instant instant, const TimeZone& zone) {
    // Instants outside the supported range have no day, so the cached calendar must give nullopt
    // there too.
    if (!isSupportedInstant(instant))
        return std::nullopt;
    try {
        const DayBounds bounds = dayBounds(instant, zone);
        // A span whose end is not after its start counts as no day rather than as an empty one.
        if (!(bounds.end > bounds.start))
            return std::nullopt;
        return bounds;
    } catch (const DrevanError&) {
        // A DrevanError from the calendar helpers is treated as no day, not passed on to the test.
        return std::nullopt;
    }
}

Instant utcInstant(int year, unsigned month, unsigned day, int hour = 0) {
    // Midnight UTC of the date plus whole hours, e.g. utcInstant(2024, 3, 29, 2) is 7200 s after
    // that day's UTC start.
    return startOfDay(LocalDate{year, month, day}, TimeZone::utc()) + hour * 3600.0;
}

struct WalkCase {
    const char* name;
    const char* zone;
    Instant from; // the walk covers [from, to) in steps of `step` seconds
    Instant to;
    // A double, so steps such as 7919.5 reach instants that are not on any whole-minute grid.
    double step;
};

// Windows around daylight-saving changes, year ends, changes at midnight and skipped or repeated days, in
// the listed data and past it (2037 on, where the zone's POSIX rule takes over).
const std::vector<WalkCase> kCases = {
    {"Berlin spring forward 2024", "Europe/Berlin", utcInstant(2024, 3, 29), utcInstant(2024, 4, 2), 900},
    {"Berlin fall back 2024", "Europe/Berlin", utcInstant(2024, 10, 25), utcInstant(2024, 10, 29), 900},
    {"Berlin year end 2023", "Europe/Berlin", utcInstant(2023, 12, 29), utcInstant(2024, 1, 3), 1800},
    {"Berlin a whole year, odd steps", "Europe/Berlin", utcInstant(2019, 12, 30), utcInstant(2021, 1, 2), 7919.5},
    {"Berlin 1980 (no DST) into 1981", "Europe/Berlin", utcInstant(1979, 12, 30), utcInstant(1981, 4, 1), 21601},
    {"Berlin past the listed data", "Europe/Berlin", utcInstant(2037, 10, 20), utcInstant(2038, 4, 5), 3599},
    {"Berlin far future year end", "Europe/Berlin", utcInstant(2099, 12, 30), utcInstant(2100, 1, 3), 1800},
    {"Auckland year end in summer time", "Pacific/Auckland", utcInstant(2023, 12, 29), utcInstant(2024, 1, 3), 1800},
    {"Auckland fall back 2024", "Pacific/Auckland", utcInstant(2024, 4, 5), utcInstant(2024, 4, 9), 900},
    {"New York spring forward 2024", "America/New_York", utcInstant(2024, 3, 8), utcInstant(2024, 3, 12), 900},
    {"St. John's change at midnight 2008", "America/St_Johns", utcInstant(2008, 11, 1), utcInstant(2008, 11, 4), 300},
    {"St. John's change at midnight 2009", "America/St_Johns", utcInstant(2009, 3, 7), utcInstant(2009, 3, 10), 300},
    {"Sao Paulo midnight start 2018", "America/Sao_Paulo", utcInstant(2018, 11, 2), utcInstant(2018, 11, 6), 600},
    {"Apia skips 2011-12-30", "Pacific/Apia", utcInstant(2011, 12, 27), utcInstant(2012, 1, 2), 1200},
    {"Lord Howe half-hour change", "Australia/Lord_Howe", utcInstant(2024, 4, 5), utcInstant(2024, 4, 9), 600},
    {"Kathmandu odd offset year end", "Asia/Kathmandu", utcInstant(2023, 12, 30), utcInstant(2024, 1, 2), 1800},
    {"UTC year end", "UTC", utcInstant(2023, 12, 30), utcInstant(2024, 1, 2), 1800},
    {"Berlin near the first supported day", "Europe/Berlin", kEarliestSupportedInstant - 86400,
     kEarliestSupportedInstant + 5 * 86400, 3600},
    {"Kiritimati near the last supported day", "Pacific/Kiritimati", kLatestSupportedInstantExclusive - 5 * 86400,
     kLatestSupportedInstantExclusive + 86400, 3600},
};

// Covers [from, to): four days at 900 s give 384 instants, and `to` itself is never visited.
std::vector<Instant> walk(const WalkCase& c) {
    std::vector<Instant> instants;
    for (Instant t = c.from; t < c.to; t += c.step)
        instants.push_back(t);
    return instants;
}

void expectSameDays(const WalkCase& c, const std::vector<Instant>& order, const char* label) {
    // Dereferenced unchecked; the first test asserts the zone exists before it gets here.
    const TimeZone zone = *TimeZone::named(c.zone);
    // One calendar serves the whole order, so what it has cached depends on the order of look-ups.
    ReportCalendar calendar(zone);
    for (const Instant t : order) {
        const auto expected = uncachedDay(t, zone);
        const auto cached = calendar.day(t);
        ASSERT_EQ(cached.has_value(), expected.has_value()) << c.name << ", " << label << ", at " << t;
        if (expected) {
            ASSERT_EQ(cached->start, expected->start) << c.name << ", " << label << ", at " << t;
            ASSERT_EQ(cached->end, expected->end) << c.name << ", " << label << ", at " << t;
        }
        // A fresh calendar (nothing cached but what this instant looks up) agrees too.
        ReportCalendar fresh(zone);
        // Compares the optionals whole, so both presence and both bounds must agree.
        ASSERT_EQ(fresh.day(t), expected) << c.name << ", " << label << ", fresh, at " << t;
    }
}

TEST(ReportCalendarTest, CachedDaysMatchTheUncachedCalendarAcrossChangesAndYearEnds) {
    for (const WalkCase& c : kCases) {
        ASSERT_TRUE(TimeZone::named(c.zone)) << c.zone;
        const std::vector<Instant> forward = walk(c);
        ASSERT_FALSE(forward.empty()) << c.name;
        expectSameDays(c, forward, "forward");
        // The same instants reversed, so the cache is reached from later days first.
        const std::vector<Instant> backward(forward.rbegin(), forward.rend());
        expectSameDays(c, backward, "backward");
        // Two walks interleaved, one from each end: the cache is replaced at nearly every look-up.
        std::vector<Instant> zigzag;
        // Takes the front and back alternately until they meet: five instants come out as 0, 4, 1,
        // 3, 2, each instant once.
        for (std::size_t i = 0, j = forward.size(); i < j; ++i) {
            zigzag.push_back(forward[i]);
            if (--j > i)
                zigzag.push_back(forward[j]);
        }
        expectSameDays(c, zigzag, "zigzag");
    }
}

TEST(ReportCalendarTest, AnOffsetSpanHoldsItsOffsetThroughout) {
    for (const WalkCase& c : kCases) {
        const TimeZone zone = *TimeZone::named(c.zone);
        for (const Instant t : walk(c)) {
            // Instants past either end of the supported range have no offset span to check.
            if (!isSupportedInstant(t))
                continue;
            const TimeZone::OffsetSpan span = zone.offsetSpan(t);
            ASSERT_EQ(span.offset, zone.secondsFromGMT(t)) << c.name << " at " << t;
            // Casts the span's ends to Instant so they compare in the same type as t.
            ASSERT_LE(static_cast<Instant>(span.from), t) << c.name << " at " << t;
            ASSERT_GT(static_cast<Instant>(span.to), t) << c.name << " at " << t;
            // Checks the span's first second and the second just before its exclusive end, where
            // an off-by-one span would show a different offset.
            for (const Instant edge : {static_cast<Instant>(span.from), static_cast<Instant>(span.to) - 1}) {
                // Near the supported limits an edge can fall outside the range, and is then
                // skipped.
                if (isSupportedInstant(edge)) {
                    ASSERT_EQ(zone.secondsFromGMT(edge), span.offset) << c.name << " at " << t << ", edge " << edge;
                }
            }
        }
    }
}

} // namespace
} // namespace drevan
