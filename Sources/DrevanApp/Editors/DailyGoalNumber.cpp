/*
 * Parses the daily-goal draft strictly, digit by digit, and derives the stepper's number and the
 * next draft from that parse. stepperValue and stepped both go through value, so an invalid draft
 * steps from the fallback 2. Also builds the goal's unit words and its duration text.
 */
#include "DrevanApp/Editors/DailyGoalNumber.h"

#include <QStringList>

#include <limits>

namespace drevan {

namespace DailyGoalNumber {

std::optional<std::int64_t> value(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t number = 0;
    for (QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        // Checked before multiplying, so number * 10 + digit never passes the int64 maximum: a
        // digit run too long for 64 bits gives none rather than wrapping back into range.
        if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    if (number < kLeast || number > kGreatest)
        return std::nullopt;
    return number;
}

std::int64_t stepperValue(const QString& draft) {
    return value(draft).value_or(kStepperFallback);
}

std::optional<QString> stepped(const QString& draft, int step) {
    if (step != 1 && step != -1)
        return std::nullopt;
    // Example: draft "abc" counts from 2, so +1 gives "3"; draft "99" with +1 gives 100, which is
    // out of range, so none.
    const std::int64_t next = stepperValue(draft) + step;
    if (next < kLeast || next > kGreatest)
        return std::nullopt;
    return QString::number(next);
}

} // namespace DailyGoalNumber

QString sessionsPerDayText(const QString& draft) {
    return DailyGoalNumber::value(draft) == 1 ? QStringLiteral("session per day")
                                              : QStringLiteral("sessions per day");
}

namespace {

QString part(std::int64_t amount, const char* one, const char* many) {
    return QString::number(amount) + QLatin1Char(' ') + QLatin1String(amount == 1 ? one : many);
}

} // namespace

QString durationText(std::int64_t seconds) {
    const std::int64_t t = std::max<std::int64_t>(seconds, 0);
    QStringList parts;
    if (t >= 3600)
        parts << part(t / 3600, "hour", "hours");
    // Example: 6000 seconds gives 1 hour, then 6000 % 3600 = 2400, so 40 minutes, and 0 seconds is
    // left out: "1 hour 40 minutes".
    if (t % 3600 >= 60)
        parts << part((t % 3600) / 60, "minute", "minutes");
    if (t % 60 >= 1)
        parts << part(t % 60, "second", "seconds");
    return parts.join(QLatin1Char(' '));
}

QString timeEquivalent(std::int64_t sessions, std::int64_t seconds) {
    return durationText(sessions * seconds) + QStringLiteral(" at ") + durationText(seconds) +
           QStringLiteral(" each");
}

} // namespace drevan
