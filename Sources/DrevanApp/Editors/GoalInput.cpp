/*
 * Parses typed estimates and focus lengths. estimate trims the text, strips one leading sign,
 * reads ASCII digits through asciiDigits and accepts only 1 to 99 without a minus. steppedEstimate
 * builds on estimate, and validMinutes reuses asciiDigits with no sign allowed.
 */
#include "DrevanApp/Editors/GoalInput.h"

#include <cstdint>
#include <limits>

namespace drevan {
namespace {

// Reads ASCII decimal digits into a 64-bit value; none for an empty run, any other character or overflow.
std::optional<std::int64_t> asciiDigits(QStringView digits) {
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const QChar c : digits) {
        // Only '0' to '9' pass, so digits from other scripts and embedded spaces are refused.
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        // The check comes before the multiply, so value*10+digit never exceeds the int64 maximum;
        // a 20-digit run returns none instead of wrapping.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

const QString& estimateMessage() {
    static const QString message = QStringLiteral("Enter 1–99 sessions, or leave it empty.");
    return message;
}

} // namespace

GoalInput::Estimate GoalInput::estimate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QStringView digits(trimmed);
    bool negative = false;
    // Only one sign is stripped: "+-5" leaves "-5", which asciiDigits refuses.
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    // For example "+07" gives 7, while "-0" is refused because it is negative.
    const auto magnitude = asciiDigits(digits);
    // A negative number is refused whatever its size, so the sign only has to be remembered.
    if (!magnitude || negative || *magnitude < kLeastEstimate || *magnitude > kGreatestEstimate) {
        return {std::nullopt, estimateMessage()};
    }
    // The range check above keeps the magnitude between 1 and 99, within int.
    return {static_cast<int>(*magnitude), std::nullopt};
}

std::optional<QString> GoalInput::steppedEstimate(const QString& text, int step) {
    if (step != 1 && step != -1) {
        return std::nullopt;
    }
    const Estimate parsed = estimate(text);
    if (parsed.error) {
        return std::nullopt;
    }
    if (!parsed.value) {
        // An empty text has no value, so Up starts at "1" and Down has nowhere to go.
        return step == 1 ? std::optional<QString>(QStringLiteral("1")) : std::nullopt;
    }
    const int next = *parsed.value + step;
    // For example "1" stepped by −1 gives 0, which falls below the range and yields none.
    if (next < kLeastEstimate || next > kGreatestEstimate) {
        return std::nullopt;
    }
    return QString::number(next);
}

std::optional<int> validMinutes(const QString& text) {
    const QString trimmed = text.trimmed();
    // There is no sign handling here, so "+30" is refused while "0030" gives 30.
    const auto minutes = asciiDigits(trimmed);
    if (!minutes || *minutes < 1 || *minutes > 1440) {
        return std::nullopt;
    }
    return static_cast<int>(*minutes);
}

} // namespace drevan
