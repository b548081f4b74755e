/*
 * Turns the text of a settings number field into a whole number and decides whether it may be
 * saved. `parse` reads the text, and both `commit` and `step` go through it, so every path that
 * saves checks sign, digits and range the same way. `step` rewrites the text by one and then
 * commits it, so the shown text and the saved value agree, and a refusal leaves the range's
 * message in `error`.
 */
#include "DrevanApp/Settings/SettingsNumberDraft.h"

#include <charconv>
#include <string>

namespace drevan {

std::optional<std::int64_t> SettingsNumberDraft::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype start = 0;
    if (!trimmed.isEmpty() && (trimmed[0] == u'+' || trimmed[0] == u'-'))
        start = 1;
    // Nothing to read after the sign: "" gives 0 == 0 and "-" gives 1 == 1, both refused.
    if (start == trimmed.size())
        return std::nullopt;
    // A '+' is left out because `std::from_chars` refuses a leading plus; a '-' is kept for it to
    // read.
    std::string digits;
    if (trimmed[0] == u'-')
        digits.push_back('-');
    for (qsizetype index = start; index < trimmed.size(); ++index) {
        const char16_t character = trimmed[index].unicode();
        // Only ASCII digits: other scripts' digits, separators and signs inside the number are refused.
        if (character < u'0' || character > u'9')
            return std::nullopt;
        digits.push_back(static_cast<char>(character));
    }
    std::int64_t value = 0;
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number past the 64-bit range, such as "9223372036854775808", is reported as out of range
    // and refused, not wrapped.
    if (status != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

QString SettingsNumberDraft::message(SettingsRange range) {
    return QStringLiteral("Enter a whole number from %1 to %2.")
        .arg(QString::number(range.lower), QString::number(range.upper));
}

void SettingsNumberDraft::commit(SettingsRange range, const Save& save) {
    const std::optional<std::int64_t> value = parse(text);
    if (!value || !range.contains(*value)) {
        error = message(range);
        return;
    }
    error.reset();
    if (save)
        save(*value);
}

void SettingsNumberDraft::step(int change, SettingsRange range, const Save& save) {
    const std::optional<std::int64_t> value = parse(text);
    if (!value || !range.contains(*value)) {
        // Commit parses again, sets the range's message and saves nothing.
        commit(range, save);
        return;
    }
    // A step past a bound changes nothing; compared before adding so a bound at the 64-bit limit cannot
    // overflow.
    if ((change > 0 && *value >= range.upper) || (change < 0 && *value <= range.lower))
        return;
    // Any positive change adds exactly 1: "25" in 1 to 1440 becomes "26", which is then committed
    // and saved.
    text = QString::number(*value + (change > 0 ? 1 : -1));
    commit(range, save);
}

} // namespace drevan
