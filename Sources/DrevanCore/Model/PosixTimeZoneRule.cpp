/*
 * Reads a POSIX TZ rule, from bare text or from the footer line of a TZif file, and answers offset
 * and local-time questions with it. A forward-only reader walks the text, and parse fills the
 * standard offset and an optional daylight part holding an offset and two date rules. Each
 * daylight question turns a date rule into a wall-clock second for one year with wallSeconds, then
 * into an instant by subtracting the offset in force just before that change.
 */
#include "DrevanCore/Model/PosixTimeZoneRule.h"

#include <date/date.h>

#include <algorithm>
#include <cctype>

namespace drevan {

namespace {

// Forward-only cursor; a failed read may leave the position moved, which does no harm because any
// failure ends the whole parse.
class Reader final {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool take(char c) {
        if (!peek(c))
            return false;
        ++pos_;
        return true;
    }

    // A zone abbreviation: three or more letters, or anything of letters, digits and signs in <>.
    bool name() {
        if (take('<')) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                           text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            return pos_ > start && take('>');
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        // Unquoted names need at least three letters, so "EST5" reads but "ES5" fails.
        return pos_ - start >= 3;
    }

    // Fails as soon as the value passes `maximum`, so the sum cannot overflow; leading zeros are
    // accepted, so "007" reads as 7.
    std::optional<int> number(int maximum) {
        const std::size_t start = pos_;
        int value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            if (value > maximum)
                return std::nullopt;
            ++pos_;
        }
        if (pos_ == start)
            return std::nullopt;
        return value;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    std::optional<std::int64_t> duration(int maximumHours) {
        // The sign is optional: "-1:30" gives -5400 and "2" gives 7200.
        std::int64_t sign = 1;
        if (take('-'))
            sign = -1;
        else
            take('+');
        const auto hours = number(maximumHours);
        if (!hours)
            return std::nullopt;
        std::int64_t seconds = *hours * 3600;
        if (take(':')) {
            const auto minutes = number(59);
            if (!minutes)
                return std::nullopt;
            seconds += *minutes * 60;
            if (take(':')) {
                const auto secs = number(59);
                if (!secs)
                    return std::nullopt;
                seconds += *secs;
            }
        }
        return sign * seconds;
    }

    // Tells an explicit daylight offset apart from the comma that starts the dates.
    bool startsOffset() const {
        return pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '+' || text_[pos_] == '-');
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

date::sys_days firstOfYear(int year) {
    return date::sys_days{date::year{year} / 1 / 1};
}

int yearOf(std::int64_t seconds) {
    const auto days = date::floor<date::days>(date::sys_seconds{std::chrono::seconds{seconds}});
    return static_cast<int>(date::year_month_day{days}.year());
}

} // namespace

// For "CET-1CEST,M3.5.0,M10.5.0/3": CET with offset -1 is stored as +3600, CEST has no offset so
// daylight becomes 7200, daylight starts on the last Sunday of March at 02:00 and ends on the last
// Sunday of October at 03:00.
std::optional<PosixTimeZoneRule> PosixTimeZoneRule::parse(std::string_view text) noexcept {
    Reader in(text);
    PosixTimeZoneRule rule;
    if (!in.name())
        return std::nullopt;
    const auto standard = in.duration(24);
    if (!standard)
        return std::nullopt;
    rule.standardOffset_ = -*standard; // POSIX offsets count west of UTC
    if (in.atEnd())
        return rule;

    if (!in.name())
        return std::nullopt;
    Daylight dst;
    dst.offset = rule.standardOffset_ + 3600;
    if (in.startsOffset()) {
        const auto offset = in.duration(24);
        if (!offset)
            return std::nullopt;
        dst.offset = -*offset;
    }

    // Reads one Jn, Mm.w.d or bare n rule with an optional /time; the time defaults to 02:00 and
    // may span -167 ... 167 hours.
    const auto dateRule = [&in](DateRule& out) {
        if (in.take('J')) {
            const auto day = in.number(365);
            if (!day || *day < 1)
                return false;
            out.kind = DateRule::Kind::julianNoLeap;
            out.day = *day;
        } else if (in.take('M')) {
            const auto month = in.number(12);
            if (!month || *month < 1 || !in.take('.'))
                return false;
            const auto week = in.number(5);
            if (!week || *week < 1 || !in.take('.'))
                return false;
            const auto weekday = in.number(6);
            if (!weekday)
                return false;
            out.kind = DateRule::Kind::monthWeekDay;
            out.month = *month;
            out.week = *week;
            out.day = *weekday;
        } else {
            const auto day = in.number(365);
            if (!day)
                return false;
            out.kind = DateRule::Kind::zeroBased;
            out.day = *day;
        }
        out.time = 7200;
        if (in.take('/')) {
            const auto time = in.duration(167);
            if (!time)
                return false;
            out.time = *time;
        }
        return true;
    };

    if (in.atEnd()) {
        // Without dates, the changes fall on the second Sunday of March and the first of November.
        dst.start = DateRule{DateRule::Kind::monthWeekDay, 0, 2, 3, 7200};
        dst.end = DateRule{DateRule::Kind::monthWeekDay, 0, 1, 11, 7200};
    } else if (!in.take(',') || !dateRule(dst.start) || !in.take(',') || !dateRule(dst.end) || !in.atEnd()) {
        return std::nullopt;
    }
    rule.dst_ = dst;
    return rule;
}

// The footer is the text between the last two newlines of a version 2 or later file; an empty
// footer, or one over 128 bytes, gives nullopt.
std::optional<PosixTimeZoneRule> PosixTimeZoneRule::fromTZif(std::string_view contents) noexcept {
    if (contents.size() < 6 || contents.substr(0, 4) != "TZif" || contents[4] < '2' ||
        contents.back() != '\n')
        return std::nullopt;
    const std::string_view body = contents.substr(0, contents.size() - 1);
    const auto newline = body.rfind('\n');
    if (newline == std::string_view::npos)
        return std::nullopt;
    const std::string_view footer = body.substr(newline + 1);
    if (footer.empty() || footer.size() > 128)
        return std::nullopt;
    return parse(footer);
}

std::int64_t PosixTimeZoneRule::wallSeconds(int year, const DateRule& rule) noexcept {
    date::sys_days when{};
    switch (rule.kind) {
    case DateRule::Kind::julianNoLeap: {
        // February 29 is never counted.
        const bool leap = date::year{year}.is_leap();
        // J60 is 1 March in every year: 59 days after 1 January, plus one in a leap year.
        when = firstOfYear(year) + date::days{rule.day - 1 + (leap && rule.day >= 60 ? 1 : 0)};
        break;
    }
    case DateRule::Kind::zeroBased:
        // n counts February 29, so n=59 is 29 February in a leap year and 1 March otherwise.
        when = firstOfYear(year) + date::days{rule.day};
        break;
    case DateRule::Kind::monthWeekDay: {
        const date::weekday weekday{static_cast<unsigned>(rule.day)};
        const auto ym = date::year{year} / date::month{static_cast<unsigned>(rule.month)};
        // Week 5 means the last such weekday, whether the month has four or five of them.
        when = rule.week == 5 ? date::sys_days{ym / weekday[date::last]}
                              : date::sys_days{ym / weekday[static_cast<unsigned>(rule.week)]};
        break;
    }
    }
    return static_cast<std::int64_t>(when.time_since_epoch().count()) * 86400 + rule.time;
}

// The start time is local standard time; CET's 02:00 becomes 01:00 UTC.
std::int64_t PosixTimeZoneRule::startInstant(int year) const noexcept {
    const auto& r = dst_->start;
    return wallSeconds(year, r) - standardOffset_;
}

// The end time is local daylight time; CET's 03:00 becomes 01:00 UTC.
std::int64_t PosixTimeZoneRule::endInstant(int year) const noexcept {
    const auto& r = dst_->end;
    return wallSeconds(year, r) - dst_->offset;
}

bool PosixTimeZoneRule::isDaylightSaving(std::int64_t instant) const noexcept {
    if (!dst_)
        return false;
    // Checking the periods that start in the year before, the year itself and the year after finds
    // a period straddling New Year from either side.
    const int year = yearOf(instant + standardOffset_);
    for (int y = year - 1; y <= year + 1; ++y) {
        const std::int64_t start = startInstant(y);
        // A period that starts late in the year (the southern summer) ends in the next one.
        const std::int64_t endThisYear = endInstant(y);
        const std::int64_t end = start < endThisYear ? endThisYear : endInstant(y + 1);
        if (instant >= start && instant < end)
            return true;
    }
    return false;
}

std::int64_t PosixTimeZoneRule::offsetAt(std::int64_t instant) const noexcept {
    return isDaylightSaving(instant) ? dst_->offset : standardOffset_;
}

// Reads the local time with both offsets and keeps a reading only when the rule agrees at that
// instant; two agreeing readings are the autumn overlap, so the smaller wins.
std::int64_t PosixTimeZoneRule::earliestInstant(std::int64_t localSeconds) const noexcept {
    const std::int64_t asStandard = localSeconds - standardOffset_;
    if (!dst_)
        return asStandard;
    const std::int64_t asDaylight = localSeconds - dst_->offset;
    const bool standardValid = !isDaylightSaving(asStandard);
    const bool daylightValid = isDaylightSaving(asDaylight);
    if (standardValid && daylightValid)
        return std::min(asStandard, asDaylight);
    if (standardValid)
        return asStandard;
    if (daylightValid)
        return asDaylight;
    // The local time falls in the hour skipped by a change: the change itself is the first instant.
    const std::int64_t low = std::min(asStandard, asDaylight);
    const std::int64_t high = std::max(asStandard, asDaylight);
    const int year = yearOf(localSeconds);
    // For CET on the spring change day, local 02:30 reads as 01:30 UTC (already daylight) or 00:30
    // UTC (not yet); neither holds, so the change at 01:00 UTC between them is returned.
    for (int y = year - 1; y <= year + 1; ++y)
        for (const std::int64_t change : {startInstant(y), endInstant(y)})
            if (change >= low && change <= high)
                return change;
    return asStandard;
}

} // namespace drevan
