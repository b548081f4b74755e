#include "DrevanCore/Model/ISO8601.h"

#include "DrevanCore/Model/Calendar.h"

#include <date/date.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace drevan {

namespace {

struct Parts final {
    date::year_month_day date;
    std::int64_t secondOfDay = 0;
    std::int64_t millisecond = 0;
};

Parts split(Instant instant) {
    checkedInstant(instant);
    const double whole = std::floor(instant);
    const double fraction = instant - whole; // exact for every double
    // A double of a present-day instant carries only about a quarter of a microsecond of precision, so
    // the stored value of ".123" reads as ".1229999…". Rounding to the microsecond first removes that
    // noise; the milliseconds are then cut off and capped at 999 so the next second is never shown.
    const auto micros = static_cast<std::int64_t>(std::nearbyint(fraction * 1'000'000.0));
    const std::int64_t millis = std::min<std::int64_t>(micros / 1000, 999);
    const auto seconds = static_cast<std::int64_t>(whole);
    const auto days = date::floor<date::days>(date::sys_seconds{std::chrono::seconds{seconds}});
    return Parts{date::year_month_day{days},
                 seconds - static_cast<std::int64_t>(days.time_since_epoch().count()) * 86400, millis};
}

void appendDigits(char* out, std::int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

void appendText(std::string& out, Instant instant, bool withMilliseconds) {
    const Parts parts = split(instant);
    char buffer[24];
    appendDigits(buffer, static_cast<int>(parts.date.year()), 4);
    buffer[4] = '-';
    appendDigits(buffer + 5, static_cast<unsigned>(parts.date.month()), 2);
    buffer[7] = '-';
    appendDigits(buffer + 8, static_cast<unsigned>(parts.date.day()), 2);
    buffer[10] = 'T';
    appendDigits(buffer + 11, parts.secondOfDay / 3600, 2);
    buffer[13] = ':';
    appendDigits(buffer + 14, parts.secondOfDay / 60 % 60, 2);
    buffer[16] = ':';
    appendDigits(buffer + 17, parts.secondOfDay % 60, 2);
    std::size_t length = 19;
    if (withMilliseconds) {
        buffer[19] = '.';
        appendDigits(buffer + 20, parts.millisecond, 3);
        length = 23;
    }
    buffer[length++] = 'Z';
    out.append(buffer, length);
}

} // namespace

void appendISO8601Milliseconds(std::string& out, Instant instant) {
    appendText(out, instant, true);
}

std::string iso8601Milliseconds(Instant instant) {
    std::string text;
    text.reserve(24);
    appendText(text, instant, true);
    return text;
}

std::string iso8601Seconds(Instant instant) {
    std::string text;
    text.reserve(20);
    appendText(text, instant, false);
    return text;
}

} // namespace drevan
