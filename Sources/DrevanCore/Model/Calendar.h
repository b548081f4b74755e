#pragma once

#include "DrevanCore/Model/Time.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
} // namespace date

namespace drevan {

class PosixTimeZoneRule;

// An IANA time zone known by its identifier. Only names in the tz database's list of zones and links
// are accepted; an identifier is never turned into a file path.
class TimeZone final {
public:
    // The zone with exactly this identifier (case-sensitive), or nullopt when the tz database has no
    // zone or link of that name. "UTC" is always known, even without tz data. Never throws.
    static std::optional<TimeZone> named(std::string_view identifier);
    // Coordinated Universal Time, identifier "UTC". Never throws.
    static TimeZone utc();
    // The process's zone, read afresh at every call: `TZ` when it names a known zone (a leading ':'
    // dropped), else the zone that the /etc/localtime link names, else UTC. Never throws.
    static TimeZone current();

    const std::string& identifier() const noexcept { return identifier_; }
    // Seconds east of UTC at the instant. Throws DrevanError::database for an unsupported instant.
    std::int64_t secondsFromGMT(Instant instant) const;

    // The offset at an instant with whole seconds around it over which the zone keeps that offset:
    // `secondsFromGMT(t) == offset` for every supported t with from <= t < to. The span may be shorter
    // than the zone's real interval (never longer), so callers can cache the offset within it.
    struct OffsetSpan final {
        std::int64_t offset = 0;
        std::int64_t from = 0;
        std::int64_t to = 0;
    };
    // Throws DrevanError::database for an unsupported instant, as secondsFromGMT does.
    OffsetSpan offsetSpan(Instant instant) const;

    friend bool operator==(const TimeZone& a, const TimeZone& b) noexcept {
        return a.identifier_ == b.identifier_;
    }

private:
    friend struct TimeZoneRules;

    TimeZone(std::string identifier, const date::time_zone* zone)
        : identifier_(std::move(identifier)), zone_(zone) {}

    std::string identifier_;
    // The tz database entry; null for the built-in UTC. Its data end at the last listed transition
    // (2037 for zones with daylight-saving time), so it is only ever read together with the rule below.
    const date::time_zone* zone_ = nullptr;
    // The zone's rule after the last transition its data list, and the instant it takes over from;
    // null when the listed data hold for ever. Immutable and shared by every copy.
    const PosixTimeZoneRule* laterRule_ = nullptr;
    std::int64_t laterRuleFrom_ = 0;
};

// A day of the proleptic Gregorian calendar, without a zone.
struct LocalDate final {
    std::int32_t year = 1970;
    std::uint32_t month = 1; // 1 ... 12
    std::uint32_t day = 1;   // 1 ... 31

    friend constexpr auto operator<=>(const LocalDate&, const LocalDate&) = default;
    friend constexpr bool operator==(const LocalDate&, const LocalDate&) = default;
};

// An ISO 8601 week: weeks start on Monday and the first week of a year holds at least four of its days.
struct ISOWeek final {
    std::int32_t year = 1970; // the week-numbering year, which may differ from the calendar year
    std::uint32_t week = 1;   // 1 ... 53

    friend constexpr auto operator<=>(const ISOWeek&, const ISOWeek&) = default;
    friend constexpr bool operator==(const ISOWeek&, const ISOWeek&) = default;
};

// The first instant of a local day and the first instant of the next one: [start, end).
struct DayBounds final {
    Instant start = 0;
    Instant end = 0;

    friend constexpr bool operator==(const DayBounds&, const DayBounds&) = default;
};

// Instants that the calendar helpers accept: finite, from 0001-01-01T00:00:00Z up to (not including)
// 10000-01-01T00:00:00Z. Every helper below that takes an instant throws DrevanError::database with
// kUnsupportedInstantMessage for NaN, an infinity or an instant outside this range, so nothing converts
// an unrepresentable double to an integer.
inline constexpr double kEarliestSupportedInstant = -62135596800.0;
inline constexpr double kLatestSupportedInstantExclusive = 253402300800.0;
inline constexpr std::string_view kUnsupportedInstantMessage = "A date is outside the supported range.";

bool isSupportedInstant(Instant instant) noexcept;
// Throws DrevanError::database when the instant is not supported; returns it unchanged otherwise.
Instant checkedInstant(Instant instant);

// Whether year/month/day names a real Gregorian day. Never throws.
bool isValid(const LocalDate& date) noexcept;

// The local calendar day of the instant in the zone. Throws DrevanError::database (unsupported instant).
LocalDate localDate(Instant instant, const TimeZone& zone);

// The first instant of the local day. Where local midnight does not exist (a daylight-saving jump at
// midnight) this is the first instant the day has; where it occurs twice, the earlier one.
// Throws DrevanError::database for an invalid date or one outside the supported range.
Instant startOfDay(const LocalDate& date, const TimeZone& zone);
// Throws DrevanError::database (unsupported instant).
Instant startOfDay(Instant instant, const TimeZone& zone);

// The instant of a local wall-clock time (seconds after local midnight, may pass 86400) in the zone:
// when it occurs twice, the earlier; when it is skipped, the instant of the jump over it.
// Throws DrevanError::database for an invalid or unsupported date.
Instant instantOfLocalTime(const LocalDate& date, std::int64_t secondOfDay, const TimeZone& zone);

// The start of the next local date: one calendar day later, never 86400 seconds, so days across a
// daylight-saving change last 23 or 25 hours. Throws DrevanError::database (unsupported instant).
Instant startOfNextDay(Instant instant, const TimeZone& zone);

// The local day holding the instant as [startOfDay, startOfNextDay). Throws DrevanError::database.
DayBounds dayBounds(Instant instant, const TimeZone& zone);
// Throws DrevanError::database for an invalid or unsupported date.
DayBounds dayBounds(const LocalDate& date, const TimeZone& zone);

// The date `days` calendar days later (earlier when negative). Throws DrevanError::database for an
// invalid date or a result outside the years -32767 ... 32767.
LocalDate addingDays(const LocalDate& date, std::int64_t days);

// ISO weekday: 1 = Monday ... 7 = Sunday. Throws DrevanError::database for an invalid date.
unsigned isoWeekday(const LocalDate& date);
// Throws DrevanError::database for an invalid date.
ISOWeek isoWeek(const LocalDate& date);
// Throws DrevanError::database (unsupported instant).
ISOWeek isoWeek(Instant instant, const TimeZone& zone);
// The Monday of the ISO week holding the date. Throws DrevanError::database for an invalid date.
LocalDate startOfISOWeekDate(const LocalDate& date);
// The first instant of the Monday of the ISO week holding the instant, in the zone.
// Throws DrevanError::database (unsupported instant).
Instant startOfISOWeek(Instant instant, const TimeZone& zone);

// The day key "yyyy-MM-dd": the year zero-padded to at least four digits, ASCII digits, no locale.
// Years before 1 are written with a leading '-'. Never throws.
std::string dayKey(const LocalDate& date);
// The day key of the instant in the zone. Throws DrevanError::database (unsupported instant).
std::string dayKey(Instant instant, const TimeZone& zone);
// Reads exactly "yyyy-MM-dd" (four-digit year, ASCII digits) naming a real day; nullopt otherwise.
// Never throws.
std::optional<LocalDate> parseDayKey(std::string_view key);

} // namespace drevan
