/*
 * Turns the arguments object of a tool call into checked values, throwing ToolArgumentError
 * carrying a client-facing sentence for the first problem found. The private helpers read
 * fixed-width digits, match single characters, and build sorted name lists for messages.
 * parseTimestamp does a strict field-by-field scan and then converts the date to seconds since
 * 1970. parseSessionList applies the public readers in a fixed order: unknown names, required
 * strings, timestamps, range, timezone, enums, label, then integers. Because of that order, a call
 * with several faults always reports the same one first.
 */
#include "DrevanMCP/ToolArguments.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/TextRules.h"

#include <date/date.h>

#include <algorithm>
#include <charconv>

namespace drevan::tools {

namespace {

// 366 days is 31,622,400 seconds; the range test uses `>`, so a range of exactly 366 days is
// accepted.
constexpr std::int64_t kLongestRangeSeconds = 366 * 86400;
// Held as size_t so it compares directly with graphemeCount's result.
constexpr auto kLongestLabel = static_cast<std::size_t>(SessionListRequest::longestProjectLabel);

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` ASCII digits at `position`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& position, std::size_t count) {
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    position += count;
    return value;
}

// Consumes the character only when it matches; at end of text it fails without moving.
bool expect(std::string_view text, std::size_t& position, char c) {
    if (position >= text.size() || text[position] != c)
        return false;
    ++position;
    return true;
}

// Sorts its own copy and joins with ", ", e.g. {"to", "from"} gives "from, to"; an empty list
// gives "".
std::string joined(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

// Marked noreturn so callers need no return after a failed check.
[[noreturn]] void fail(std::string message) {
    throw ToolArgumentError(message);
}

std::string nonEmptyStringMessage(std::string_view name) {
    return "'" + std::string(name) + "' must be a non-empty string.";
}

// The pointer refers into `arguments` and stays valid only as long as that object does.
const JSONValue* find(std::string_view name, const JSONValue::Object& arguments) {
    const auto it = arguments.find(name);
    return it == arguments.end() ? nullptr : &it->second;
}

} // namespace

std::optional<Instant> parseTimestamp(std::string_view text) {
    std::size_t p = 0;
    const auto year = digits(text, p, 4);
    if (!year || !expect(text, p, '-'))
        return std::nullopt;
    const auto month = digits(text, p, 2);
    if (!month || !expect(text, p, '-'))
        return std::nullopt;
    const auto day = digits(text, p, 2);
    if (!day || !expect(text, p, 'T'))
        return std::nullopt;
    const auto hour = digits(text, p, 2);
    if (!hour || !expect(text, p, ':'))
        return std::nullopt;
    const auto minute = digits(text, p, 2);
    if (!minute || !expect(text, p, ':'))
        return std::nullopt;
    const auto second = digits(text, p, 2);
    if (!second)
        return std::nullopt;

    // The fraction is read as "0." followed by its digits and parsed with from_chars, so the
    // locale's decimal point cannot affect it; ".5" gives 0.5, while a lone "." is refused.
    double fractionalSeconds = 0;
    if (expect(text, p, '.')) {
        const auto start = p;
        while (p < text.size() && isDigit(text[p]))
            ++p;
        if (p == start)
            return std::nullopt;
        // "0." + digits read in the C locale.
        std::string decimal = "0.";
        decimal.append(text.substr(start, p - start));
        if (std::from_chars(decimal.data(), decimal.data() + decimal.size(), fractionalSeconds).ec !=
            std::errc{})
            return std::nullopt;
    }

    std::int64_t offsetSeconds = 0;
    // Only an upper-case 'Z' stands for UTC; anything other than 'Z', '+' or '-' here means the
    // offset is missing.
    if (p < text.size() && text[p] == 'Z') {
        ++p;
    } else if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        const int sign = text[p] == '-' ? -1 : 1;
        ++p;
        const auto offsetHours = digits(text, p, 2);
        if (!offsetHours || !expect(text, p, ':'))
            return std::nullopt;
        const auto offsetMinutes = digits(text, p, 2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        // The sign applies to hours and minutes together: "-05:30" gives -19800, and subtracting
        // it turns 10:00 local into 15:30 UTC.
        offsetSeconds = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    // Any text left after the offset is refused.
    if (p != text.size())
        return std::nullopt;

    // Leap seconds (":60") have no instant of their own in seconds since 1970 and are refused.
    if (*hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // ok() refuses month 13, day 31 in a 30-day month, and 29 February outside leap years.
    const date::year_month_day ymd{date::year{*year}, date::month{static_cast<unsigned>(*month)},
                                   date::day{static_cast<unsigned>(*day)}};
    if (!ymd.ok())
        return std::nullopt;
    // Days since 1970 as int64, negative for earlier dates, so days * 86400 cannot overflow for
    // any four-digit year.
    const std::int64_t days = date::sys_days{ymd}.time_since_epoch().count();
    const std::int64_t wholeSeconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
    return static_cast<double>(wholeSeconds) + fractionalSeconds;
}

// Every unknown name is collected before failing, so one message lists them all; with an empty
// `allowed`, any argument at all is refused.
void rejectUnknown(const JSONValue::Object& arguments, const std::vector<std::string_view>& allowed) {
    std::vector<std::string> unknown;
    for (const auto& [name, value] : arguments) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            unknown.push_back(name);
    }
    if (!unknown.empty())
        fail("Unknown argument(s): " + joined(std::move(unknown)) + ".");
}

// A missing argument and a present but non-string or empty value get different messages.
std::string requiredString(std::string_view name, const JSONValue::Object& arguments) {
    const auto* value = find(name, arguments);
    if (!value)
        fail("Missing required argument '" + std::string(name) + "'.");
    const auto* text = value->stringValue();
    if (!text || text->empty())
        fail(nonEmptyStringMessage(name));
    return *text;
}

std::optional<std::string> optionalString(std::string_view name, const JSONValue::Object& arguments) {
    const auto* value = find(name, arguments);
    if (!value)
        return std::nullopt;
    const auto* text = value->stringValue();
    if (!text || text->empty())
        fail(nonEmptyStringMessage(name));
    return *text;
}

// The message lists the allowed values sorted, e.g. "'status' must be one of: cancelled,
// completed."
std::optional<std::string> optionalEnum(std::string_view name, const JSONValue::Object& arguments,
                                        const std::vector<std::string_view>& allowed) {
    auto text = optionalString(name, arguments);
    if (text && std::find(allowed.begin(), allowed.end(), *text) == allowed.end()) {
        fail("'" + std::string(name) +
             "' must be one of: " + joined(std::vector<std::string>(allowed.begin(), allowed.end())) + ".");
    }
    return text;
}

std::optional<std::string> optionalProjectLabel(const JSONValue::Object& arguments) {
    auto label = optionalString("project_label", arguments);
    if (!label)
        return std::nullopt;
    // Surrounding whitespace and a length over 48 user-perceived characters share one message;
    // length counts grapheme clusters, not bytes or code points.
    if (text::trimWhiteSpace(*label) != *label || text::graphemeCount(*label) > kLongestLabel) {
        fail("'project_label' must be an exact label of 1 through 48 characters without surrounding "
             "whitespace.");
    }
    // Every code point below U+0020 and every line break is a grapheme cluster of its own (CR LF
    // included), so testing code points tests the characters.
    for (const char32_t c : text::codePoints(*label)) {
        if (c < 0x20 || text::isLineBreak(c))
            fail("'project_label' contains unsupported control characters.");
    }
    return label;
}

// An out-of-range or non-integral value names both bounds, e.g. a limit of 0 gives "'limit' must
// be an integer from 1 through 500."
std::int64_t optionalInteger(std::string_view name, const JSONValue::Object& arguments,
                             std::int64_t defaultValue, std::int64_t lower, std::int64_t upper) {
    const auto* value = find(name, arguments);
    if (!value)
        return defaultValue;
    const auto number = value->intValue();
    if (!number || *number < lower || *number > upper) {
        fail("'" + std::string(name) + "' must be an integer from " + std::to_string(lower) + " through " +
             std::to_string(upper) + ".");
    }
    return *number;
}

// Unknown names are refused before any value is read, so a misspelt argument is reported ahead of
// a missing required one.
SessionListRequest parseSessionList(const JSONValue::Object& arguments, const Clock& now) {
    rejectUnknown(arguments,
                  {"from", "to", "phase", "status", "project_label", "timezone", "limit", "offset"});
    const auto fromText = requiredString("from", arguments);
    const auto toText = requiredString("to", arguments);
    auto timezoneText = requiredString("timezone", arguments);

    const auto from = parseTimestamp(fromText);
    if (!from)
        fail("'from' must be an RFC 3339 timestamp with a UTC offset, such as 2026-09-01T00:00:00Z.");
    const auto to = parseTimestamp(toText);
    if (!to)
        fail("'to' must be an RFC 3339 timestamp with a UTC offset, such as 2026-09-08T00:00:00Z.");
    // Equal instants are refused as well, since the range must hold at least some time.
    if (!(*from < *to))
        fail("'from' must be earlier than 'to'.");
    if (*to - *from > static_cast<double>(kLongestRangeSeconds))
        fail("The requested range cannot exceed 366 days; paginate longer history by time range.");
    // Looked up by name in the tz database's list of zones and links; never opened as a path.
    auto zone = TimeZone::named(timezoneText);
    if (!zone)
        fail("'timezone' must be a recognized IANA timezone such as America/Toronto or UTC.");

    // The optional filters are checked only after the range and timezone have passed.
    auto phase = optionalEnum("phase", arguments, {"focus", "short_break", "long_break"});
    auto status = optionalEnum("status", arguments, {"completed", "cancelled"});
    auto projectLabel = optionalProjectLabel(arguments);
    const auto limit = optionalInteger("limit", arguments, SessionListRequest::defaultLimit, 1,
                                       SessionListRequest::largestLimit);
    const auto offset = optionalInteger("offset", arguments, 0, 0, SessionListRequest::largestOffset);

    // The clock is read here, once all checks have passed, so a refused request never reads it.
    return SessionListRequest{
        .readAt = now(),
        .from = *from,
        .to = *to,
        .phase = std::move(phase),
        .status = std::move(status),
        .projectLabel = std::move(projectLabel),
        .timezone = std::move(*zone),
        .timezoneIdentifier = std::move(timezoneText),
        .limit = limit,
        .offset = offset,
    };
}

} // namespace drevan::tools
