#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace drevan {

// The rule a zone follows after the last transition its tz data lists: the POSIX TZ string at the end of
// a version 2+ TZif file, such as "CET-1CEST,M3.5.0,M10.5.0/3". The tz library in use stops at the last
// listed transition (usually in 2037), so without this rule daylight-saving time would end there.
// Offsets are kept in seconds east of UTC.
class PosixTimeZoneRule final {
public:
    // The rule in the text, or nullopt when the text is not a POSIX TZ string this reader understands.
    // Never throws.
    static std::optional<PosixTimeZoneRule> parse(std::string_view text) noexcept;
    // The rule at the end of a TZif file's contents, or nullopt when there is none. Never throws.
    static std::optional<PosixTimeZoneRule> fromTZif(std::string_view contents) noexcept;

    // Seconds east of UTC at the instant (seconds since 1970). The instant must lie within years
    // -32000 ... 32000. Never throws.
    std::int64_t offsetAt(std::int64_t instant) const noexcept;

    // The instant of a local wall-clock time: when it occurs twice, the earlier; when it does not exist,
    // the instant of the jump over it. Same range as offsetAt. Never throws.
    std::int64_t earliestInstant(std::int64_t localSeconds) const noexcept;

    bool hasDaylightSaving() const noexcept { return dst_.has_value(); }

private:
    struct DateRule {
        enum class Kind { julianNoLeap, zeroBased, monthWeekDay } kind = Kind::monthWeekDay;
        int day = 0;              // Jn: 1...365; n: 0...365; Mm.w.d: weekday 0 (Sunday) ... 6
        int week = 0;             // Mm.w.d: 1 ... 5 (5 = last)
        int month = 0;            // Mm.w.d: 1 ... 12
        std::int64_t time = 7200; // local time of day of the change, may be negative or past 24 h
    };
    struct Daylight {
        std::int64_t offset = 0;
        DateRule start;
        DateRule end;
    };

    // The local wall-clock second, counted from 1970, at which the rule's change falls in the year.
    static std::int64_t wallSeconds(int year, const DateRule& rule) noexcept;
    // Start and end of daylight-saving time in the given year, as instants.
    std::int64_t startInstant(int year) const noexcept;
    std::int64_t endInstant(int year) const noexcept;
    bool isDaylightSaving(std::int64_t instant) const noexcept;

    std::int64_t standardOffset_ = 0;
    std::optional<Daylight> dst_;
};

} // namespace drevan
