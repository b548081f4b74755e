#include "DrevanCore/Model/Calendar.h"

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/PosixTimeZoneRule.h"
#include "DrevanCore/System/SmallFile.h"

#include <date/date.h>
#include <date/iso_week.h>
#include <date/tz.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace drevan {

namespace {

using SysSeconds = date::sys_seconds;

constexpr std::string_view kUTCIdentifier = "UTC";
constexpr std::string_view kZoneInfoMarker = "zoneinfo/";

// The OS tz database loader lists every file below /usr/share/zoneinfo; "localtime" there is a link to
// /etc/localtime, the host's setting, not a zone of the database.
bool isListedName(std::string_view name) {
    return name != "localtime";
}

// Identifiers of the tz database are made of these characters only; anything else cannot be a zone and
// is refused before the list is even searched.
bool hasIdentifierShape(std::string_view id) {
    if (id.empty() || id.size() > 128 || id.front() == '/' || id.front() == '.')
        return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '_' || c == '-' || c == '+' || c == '.';
        if (!ok)
            return false;
    }
    return id.find("..") == std::string_view::npos && id.find("//") == std::string_view::npos;
}

const date::time_zone* findListedZone(std::string_view id) noexcept {
    try {
        const auto& zones = date::get_tzdb().zones;
        const auto it =
            std::lower_bound(zones.begin(), zones.end(), id,
                             [](const date::time_zone& z, std::string_view key) { return z.name() < key; });
        // The loader sorts the list by name; its own look-up relies on that too.
        return it != zones.end() && it->name() == id ? &*it : nullptr;
    } catch (...) {
        // No readable tz data: only the built-in UTC is known.
        return nullptr;
    }
}

constexpr const char* kZoneInfoDirectory = "/usr/share/zoneinfo/";
constexpr std::size_t kLargestZoneFile = 1 << 20;

struct LaterRule final {
    std::optional<PosixTimeZoneRule> rule;
    std::int64_t from = 0;
};

// The rules that follow the listed transitions, one per zone of the tz database in the same order,
// read once from the zone files whose names the database lists and never changed afterwards.
const std::vector<LaterRule>& laterRules() {
    static const std::vector<LaterRule> rules = [] {
        std::vector<LaterRule> out;
        try {
            const auto& zones = date::get_tzdb().zones;
            out.resize(zones.size());
            const date::sys_seconds farFuture{date::sys_days{date::year{30000} / 1 / 1}};
            for (std::size_t i = 0; i < zones.size(); ++i) {
                if (!isListedName(zones[i].name()))
                    continue;
                const auto contents = readSmallFile(kZoneInfoDirectory + zones[i].name(), kLargestZoneFile,
                                                    SymbolicLinks::follow);
                if (!contents)
                    continue;
                auto rule = PosixTimeZoneRule::fromTZif(*contents);
                if (!rule || !rule->hasDaylightSaving())
                    continue;
                const auto last = zones[i].get_info(farFuture);
                const std::int64_t from = last.begin.time_since_epoch().count();
                // Use the rule only where it continues the listed data seamlessly.
                if (rule->offsetAt(from) != last.offset.count())
                    continue;
                out[i] = LaterRule{std::move(rule), from};
            }
        } catch (...) {
            out.clear();
        }
        return out;
    }();
    return rules;
}

[[noreturn]] void throwUnsupported() {
    throw DrevanError::database(std::string(kUnsupportedInstantMessage));
}

// The whole second at or before the instant. The range check comes first, so the conversion to an
// integer is always defined.
SysSeconds floorSeconds(Instant instant) {
    return SysSeconds{std::chrono::seconds{static_cast<std::int64_t>(std::floor(checkedInstant(instant)))}};
}

Instant toInstant(SysSeconds s) {
    return static_cast<double>(s.time_since_epoch().count());
}

date::year_month_day toYMD(const LocalDate& d) {
    return date::year{d.year} / date::month{d.month} / date::day{d.day};
}

LocalDate fromYMD(const date::year_month_day& ymd) {
    return LocalDate{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day())};
}

date::sys_days checkedDays(const LocalDate& d) {
    if (!isValid(d))
        throw DrevanError::database("The date " + dayKey(d) + " does not exist.");
    return date::sys_days{toYMD(d)};
}

} // namespace

struct TimeZoneRules final {
    static std::int64_t offset(SysSeconds s, const TimeZone& zone) {
        const std::int64_t seconds = s.time_since_epoch().count();
        if (zone.laterRule_ && seconds >= zone.laterRuleFrom_)
            return zone.laterRule_->offsetAt(seconds);
        if (zone.zone_)
            return zone.zone_->get_info(s).offset.count();
        return 0;
    }

    static TimeZone::OffsetSpan span(SysSeconds s, const TimeZone& zone) {
        const std::int64_t seconds = s.time_since_epoch().count();
        // Past the listed data only the instant's own second is vouched for.
        if (zone.laterRule_ && seconds >= zone.laterRuleFrom_)
            return {zone.laterRule_->offsetAt(seconds), seconds, seconds + 1};
        if (zone.zone_) {
            const auto info = zone.zone_->get_info(s);
            std::int64_t to = info.end.time_since_epoch().count();
            if (zone.laterRule_)
                to = std::min(to, zone.laterRuleFrom_);
            return {info.offset.count(), info.begin.time_since_epoch().count(), to};
        }
        return {0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    }

    // `earliest` maps a skipped local time to the instant of the jump, which makes it the first instant
    // of a day whose midnight does not exist, and a repeated one to its first occurrence.
    static SysSeconds earliestInstant(date::local_seconds local, const TimeZone& zone) {
        const std::int64_t seconds = local.time_since_epoch().count();
        // Two days of margin keep every candidate instant past the last listed transition.
        if (zone.laterRule_ && seconds - 2 * 86400 >= zone.laterRuleFrom_)
            return SysSeconds{std::chrono::seconds{zone.laterRule_->earliestInstant(seconds)}};
        if (zone.zone_)
            return zone.zone_->to_sys(local, date::choose::earliest);
        return SysSeconds{local.time_since_epoch()};
    }

    static void attachLaterRule(TimeZone& zone) {
        if (!zone.zone_)
            return;
        const auto& zones = date::get_tzdb().zones;
        const auto& rules = laterRules();
        const auto index = static_cast<std::size_t>(zone.zone_ - zones.data());
        if (index < rules.size() && rules[index].rule) {
            zone.laterRule_ = &*rules[index].rule;
            zone.laterRuleFrom_ = rules[index].from;
        }
    }
};

namespace {

// The local day of a valid date near the supported range. Local days at its edges may start up to a day
// outside it (zone offsets stay below 26 hours); anything further out is refused like an unsupported
// instant.
date::local_days checkedLocalDays(const LocalDate& date) {
    const auto days = checkedDays(date);
    constexpr double kMargin = 2 * 86400.0;
    const Instant naive = toInstant(SysSeconds{days});
    if (naive < kEarliestSupportedInstant - kMargin || naive >= kLatestSupportedInstantExclusive + kMargin)
        throwUnsupported();
    return date::local_days{days.time_since_epoch()};
}

date::local_seconds localSeconds(SysSeconds s, const TimeZone& zone) {
    return date::local_seconds{s.time_since_epoch() + std::chrono::seconds{TimeZoneRules::offset(s, zone)}};
}

SysSeconds firstInstantOf(date::local_days day, const TimeZone& zone) {
    return TimeZoneRules::earliestInstant(date::local_seconds{day}, zone);
}

std::optional<std::string> readZoneLink(const char* path) {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink(path, buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void appendPadded(std::string& out, std::uint32_t value, int width) {
    std::array<char, 16> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ec;
    const auto length = static_cast<int>(end - digits.data());
    for (int i = length; i < width; ++i)
        out.push_back('0');
    out.append(digits.data(), end);
}

std::optional<std::uint32_t> readDigits(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

} // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (identifier == kUTCIdentifier)
        return utc();
    if (!hasIdentifierShape(identifier) || !isListedName(identifier))
        return std::nullopt;
    if (const auto* zone = findListedZone(identifier)) {
        TimeZone result(std::string(identifier), zone);
        TimeZoneRules::attachLaterRule(result);
        return result;
    }
    return std::nullopt;
}

TimeZone TimeZone::utc() {
    return TimeZone(std::string(kUTCIdentifier), findListedZone(kUTCIdentifier));
}

TimeZone TimeZone::current() {
    // Asked every second by the app: the zone is looked up again only when what names it changed.
    struct Named final {
        std::optional<std::string> tz;
        std::optional<std::string> link;
        std::optional<TimeZone> zone;
    };
    thread_local Named last;
    const char* tzValue = std::getenv("TZ");
    std::optional<std::string> tz = tzValue ? std::optional<std::string>(tzValue) : std::nullopt;
    std::optional<std::string> link = readZoneLink("/etc/localtime");
    if (last.zone && last.tz == tz && last.link == link)
        return *last.zone;
    const auto lookUp = [&]() -> TimeZone {
        if (tz) {
            std::string_view id(*tz);
            if (!id.empty() && id.front() == ':')
                id.remove_prefix(1);
            if (auto zone = named(id))
                return *zone;
        }
        if (link) {
            const auto marker = link->rfind(kZoneInfoMarker);
            if (marker != std::string::npos) {
                if (auto zone = named(std::string_view(*link).substr(marker + kZoneInfoMarker.size())))
                    return *zone;
            }
        }
        return utc();
    };
    TimeZone zone = lookUp();
    last = Named{std::move(tz), std::move(link), zone};
    return zone;
}

std::int64_t TimeZone::secondsFromGMT(Instant instant) const {
    return TimeZoneRules::offset(floorSeconds(instant), *this);
}

TimeZone::OffsetSpan TimeZone::offsetSpan(Instant instant) const {
    return TimeZoneRules::span(floorSeconds(instant), *this);
}

bool isSupportedInstant(Instant instant) noexcept {
    return std::isfinite(instant) && instant >= kEarliestSupportedInstant &&
           instant < kLatestSupportedInstantExclusive;
}

Instant checkedInstant(Instant instant) {
    if (!isSupportedInstant(instant))
        throwUnsupported();
    return instant;
}

bool isValid(const LocalDate& date) noexcept {
    if (date.year < -32767 || date.year > 32767 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > 31)
        return false;
    return toYMD(date).ok();
}

LocalDate localDate(Instant instant, const TimeZone& zone) {
    const auto local = localSeconds(floorSeconds(instant), zone);
    return fromYMD(date::year_month_day{date::floor<date::days>(local)});
}

Instant startOfDay(const LocalDate& date, const TimeZone& zone) {
    return toInstant(firstInstantOf(checkedLocalDays(date), zone));
}

Instant instantOfLocalTime(const LocalDate& date, std::int64_t secondOfDay, const TimeZone& zone) {
    // Up to a week either way covers every use (times past midnight, a day's last hour).
    if (secondOfDay < -7 * 86400 || secondOfDay > 7 * 86400)
        throwUnsupported();
    const date::local_seconds local{checkedLocalDays(date) + std::chrono::seconds{secondOfDay}};
    return toInstant(TimeZoneRules::earliestInstant(local, zone));
}

Instant startOfDay(Instant instant, const TimeZone& zone) {
    return startOfDay(localDate(instant, zone), zone);
}

Instant startOfNextDay(Instant instant, const TimeZone& zone) {
    return startOfDay(addingDays(localDate(instant, zone), 1), zone);
}

DayBounds dayBounds(const LocalDate& date, const TimeZone& zone) {
    return DayBounds{startOfDay(date, zone), startOfDay(addingDays(date, 1), zone)};
}

DayBounds dayBounds(Instant instant, const TimeZone& zone) {
    return dayBounds(localDate(instant, zone), zone);
}

LocalDate addingDays(const LocalDate& date, std::int64_t days) {
    const auto start = checkedDays(date);
    // Both ends of the library's year range lie within about 24 million days of 1970.
    constexpr std::int64_t kLimit = 24'000'000;
    if (days < -kLimit || days > kLimit)
        throwUnsupported();
    const LocalDate result = fromYMD(date::year_month_day{start + date::days{days}});
    if (!isValid(result))
        throwUnsupported();
    return result;
}

unsigned isoWeekday(const LocalDate& date) {
    return date::weekday{checkedDays(date)}.iso_encoding();
}

ISOWeek isoWeek(const LocalDate& date) {
    const iso_week::year_weeknum_weekday week{checkedDays(date)};
    return ISOWeek{static_cast<int>(week.year()), static_cast<unsigned>(week.weeknum())};
}

ISOWeek isoWeek(Instant instant, const TimeZone& zone) {
    return isoWeek(localDate(instant, zone));
}

LocalDate startOfISOWeekDate(const LocalDate& date) {
    return addingDays(date, -static_cast<std::int64_t>(isoWeekday(date) - 1));
}

Instant startOfISOWeek(Instant instant, const TimeZone& zone) {
    return startOfDay(startOfISOWeekDate(localDate(instant, zone)), zone);
}

std::string dayKey(const LocalDate& date) {
    std::string key;
    key.reserve(12);
    if (date.year < 0)
        key.push_back('-');
    const auto magnitude = static_cast<std::uint32_t>(date.year < 0 ? -static_cast<std::int64_t>(date.year)
                                                                    : static_cast<std::int64_t>(date.year));
    appendPadded(key, magnitude, 4);
    key.push_back('-');
    appendPadded(key, date.month, 2);
    key.push_back('-');
    appendPadded(key, date.day, 2);
    return key;
}

std::string dayKey(Instant instant, const TimeZone& zone) {
    return dayKey(localDate(instant, zone));
}

std::optional<LocalDate> parseDayKey(std::string_view key) {
    // The year may have a fifth digit: the last instants of year 9999 fall on 10000-01-01 east of UTC.
    if (key.size() != 10 && key.size() != 11)
        return std::nullopt;
    const std::size_t yearLength = key.size() - 6;
    if (key[yearLength] != '-' || key[yearLength + 3] != '-')
        return std::nullopt;
    const auto year = readDigits(key.substr(0, yearLength));
    const auto month = readDigits(key.substr(yearLength + 1, 2));
    const auto day = readDigits(key.substr(yearLength + 4, 2));
    if (!year || !month || !day || *year > 32767 || (yearLength == 5 && *year < 10000))
        return std::nullopt;
    const LocalDate date{static_cast<std::int32_t>(*year), *month, *day};
    if (!isValid(date))
        return std::nullopt;
    return date;
}

} // namespace drevan
