/*
 * Table-driven tests for `GoalInput::estimate`, `GoalInput::steppedEstimate` and `validMinutes`,
 * the text parsers behind the goal editor's fields. Each row is traced by its input, so a failure
 * names the row. Estimates are trimmed, may carry a plus sign and leading zeros, must be ASCII
 * digits from 1 to 99, and may be left empty. Minutes must be trimmed ASCII digits from 1 to 1440
 * with no sign.
 */
#include "DrevanApp/Editors/GoalInput.h"

#include <gtest/gtest.h>

using namespace drevan;

namespace {

const QString kEstimateError = QStringLiteral("Enter 1–99 sessions, or leave it empty.");

struct EstimateCase {
    const char16_t* text;
    std::optional<int> value;
    bool error;
};

} // namespace

// The result carries both a value and an error. Empty input has neither, and refused input has
// only the error.
TEST(GoalInputTest, EstimateAcceptsOnlyWholeNumbersFromOneToNinetyNine) {
    // "-0" is refused although it is zero-valued like "0". Non-ASCII digits are refused even where
    // they read as seven, and a 20-digit number must be refused rather than wrapping into range.
    const EstimateCase cases[] = {
        {u"", std::nullopt, false},
        {u"   ", std::nullopt, false},
        {u"\n\t", std::nullopt, false},
        {u" 7\n", 7, false},
        {u"+5", 5, false},
        {u"007", 7, false},
        {u"1", 1, false},
        {u"99", 99, false},
        {u"0", std::nullopt, true},
        {u"-3", std::nullopt, true},
        {u"-0", std::nullopt, true},
        {u"100", std::nullopt, true},
        {u"7.5", std::nullopt, true},
        {u"1e2", std::nullopt, true},
        {u"abc", std::nullopt, true},
        {u"+", std::nullopt, true},
        {u"4 2", std::nullopt, true},
        {u"\u0667", std::nullopt, true},               // Arabic-Indic seven
        {u"\uFF17", std::nullopt, true},               // full-width seven
        {u"99999999999999999999", std::nullopt, true}, // beyond 64 bits
    };
    for (const auto& c : cases) {
        const auto result = GoalInput::estimate(QString::fromUtf16(c.text));
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(result.error, c.error ? std::optional<QString>(kEstimateError) : std::nullopt);
    }
}

// A new text comes back only for a step of exactly 1 or -1 from a valid or empty estimate when the
// result stays within 1–99. Empty stepped up gives "1", and the result is plain digits: "+5" gives
// "6", "07" gives "8".
TEST(GoalInputTest, SteppedEstimateStaysWithinTheRule) {
    struct Case {
        const char* text;
        int step;
        std::optional<QString> result;
    };
    const Case cases[] = {
        {"", 1, QStringLiteral("1")},   {"", -1, std::nullopt},          {"99", 1, std::nullopt},
        {"1", -1, std::nullopt},        {"+5", 1, QStringLiteral("6")},  {" 4 ", -1, QStringLiteral("3")},
        {"07", 1, QStringLiteral("8")}, {"abc", 1, std::nullopt},        {"5", 2, std::nullopt},
        {"5", 0, std::nullopt},         {"98", 1, QStringLiteral("99")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + std::to_string(c.step));
        EXPECT_EQ(GoalInput::steppedEstimate(QString::fromLatin1(c.text), c.step), c.result);
    }
}

// Unlike estimates, a plus sign is refused and blank text is not accepted. Any number of leading
// zeros is fine, but 9223372036854775808, one past the largest signed 64-bit value, must be
// refused.
TEST(GoalInputTest, ValidMinutesTakesTrimmedAsciiDigitsFromOneTo1440) {
    struct Case {
        const char16_t* text;
        std::optional<int> minutes;
    };
    const Case cases[] = {
        {u"25", 25},
        {u"0060", 60},
        {u" 30 \n", 30},
        {u"1", 1},
        {u"1440", 1440},
        {u"1441", std::nullopt},
        {u"0", std::nullopt},
        {u"", std::nullopt},
        {u"  ", std::nullopt},
        {u"+45", std::nullopt},
        {u"-5", std::nullopt},
        {u"4 5", std::nullopt},
        {u"4.5", std::nullopt},
        {u"\u0664\u0665", std::nullopt},
        {u"9223372036854775808", std::nullopt},
        {u"00000000000000000000045", 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(validMinutes(QString::fromUtf16(c.text)), c.minutes);
    }
}
