/*
 * Checks the pure helpers behind the daily-goal number: how a draft string becomes a goal of 1 to
 * 99, how the stepper moves from a draft, and how a session count and length are spelled out as
 * text. Each test walks a table of cases. SCOPED_TRACE prints the draft, so a failing row names
 * itself.
 */
#include "DrevanApp/Editors/DailyGoalNumber.h"

#include <gtest/gtest.h>

using namespace drevan;

namespace {

// One parse case: the draft text and the value expected for it, with nullopt where the draft must
// be refused.
struct NumberCase {
    const char16_t* text;
    std::optional<std::int64_t> value;
};

// One stepper case: the draft and the text expected one step up and one step down, with nullopt
// where that step would leave 1 to 99.
struct StepCase {
    const char16_t* draft;
    std::optional<QString> up;
    std::optional<QString> down;
};

// A session count, the seconds each session lasts, and the exact English text timeEquivalent
// should give for them.
struct EquivalentCase {
    std::int64_t sessions;
    std::int64_t seconds;
    const char* text;
};

} // namespace

// Only ASCII digits with no sign, space or point are accepted. Leading zeros are dropped before
// the range check, so "05" is 5 and a long run of zeros before 7 still reads 7. Every other digit
// script, and any value above 99 however long, is refused.
TEST(DailyGoalNumberTest, AcceptsOnlyPlainAsciiDigitsFromOneToNinetyNine) {
    const NumberCase cases[] = {
        {u"5", 5},
        {u"05", 5},
        {u"99", 99},
        {u"1", 1},
        {u"0000000000000000000000007", 7}, // leading zeros never overflow
        {u"", std::nullopt},
        {u"0", std::nullopt},
        {u"00", std::nullopt},
        {u"100", std::nullopt},
        {u" 5", std::nullopt},
        {u"5 ", std::nullopt},
        {u"5\n", std::nullopt},
        {u"+5", std::nullopt},
        {u"-5", std::nullopt},
        {u"5.0", std::nullopt},
        {u"\uFF15", std::nullopt},                    // full-width five
        {u"\u0665", std::nullopt},                    // Arabic-Indic five
        {u"1234567890123456789012345", std::nullopt}, // 25 digits, beyond 64 bits
        {u"9223372036854775807", std::nullopt},       // the largest 64-bit number, out of range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(DailyGoalNumber::value(QString::fromUtf16(c.text)), c.value);
    }
}

// An invalid draft ("", "abc", "100") steps as if it were 2, so up gives "3" and down gives "1". A
// valid "07" steps from 7. At the ends, down from 1 and up from 99 give nullopt, and the test
// expects a step of 2 to be refused as well.
TEST(DailyGoalNumberTest, StepperCountsFromTheValidValueOrFromTwo) {
    const StepCase cases[] = {
        {u"", QStringLiteral("3"), QStringLiteral("1")},
        {u"abc", QStringLiteral("3"), QStringLiteral("1")},
        {u"100", QStringLiteral("3"), QStringLiteral("1")},
        {u"07", QStringLiteral("8"), QStringLiteral("6")},
        {u"1", QStringLiteral("2"), std::nullopt},
        {u"99", std::nullopt, QStringLiteral("98")},
    };
    for (const auto& c : cases) {
        const QString draft = QString::fromUtf16(c.draft);
        SCOPED_TRACE(draft.toStdString());
        EXPECT_EQ(DailyGoalNumber::stepped(draft, 1), c.up);
        EXPECT_EQ(DailyGoalNumber::stepped(draft, -1), c.down);
    }
    EXPECT_EQ(DailyGoalNumber::stepperValue(QStringLiteral("x")), 2);
    EXPECT_EQ(DailyGoalNumber::stepped(QStringLiteral("5"), 2), std::nullopt);
}

// Worked numbers: 2 × 1500 s = 3000 s = 50 minutes; 4 × 1500 s = 6000 s = 1 hour 40 minutes; 5 ×
// 3661 s = 18305 s = 5 hours 5 minutes 5 seconds. Zero parts are left out, so 7201 s reads "2
// hours 1 second" and 0 s gives an empty string.
TEST(DailyGoalNumberTest, TimeEquivalentSpellsEachPartAndLeavesOutZeros) {
    const EquivalentCase cases[] = {
        {2, 1500, "50 minutes at 25 minutes each"},
        {4, 1500, "1 hour 40 minutes at 25 minutes each"},
        {3, 3600, "3 hours at 1 hour each"},
        {1, 90, "1 minute 30 seconds at 1 minute 30 seconds each"},
        {5, 3661, "5 hours 5 minutes 5 seconds at 1 hour 1 minute 1 second each"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeEquivalent(c.sessions, c.seconds), QString::fromUtf8(c.text));
    EXPECT_EQ(durationText(0), QString());
    EXPECT_EQ(durationText(7201), QStringLiteral("2 hours 1 second"));
}

// The singular unit follows the parsed value, not the text: "01" parses to 1 and reads singular.
// An empty draft or "0" does not parse, so it falls back to the plural.
TEST(DailyGoalNumberTest, UnitReadsSingularOnlyForExactlyOne) {
    EXPECT_EQ(sessionsPerDayText(QStringLiteral("1")), QStringLiteral("session per day"));
    EXPECT_EQ(sessionsPerDayText(QStringLiteral("01")), QStringLiteral("session per day"));
    EXPECT_EQ(sessionsPerDayText(QStringLiteral("2")), QStringLiteral("sessions per day"));
    EXPECT_EQ(sessionsPerDayText(QString()), QStringLiteral("sessions per day"));
    EXPECT_EQ(sessionsPerDayText(QStringLiteral("0")), QStringLiteral("sessions per day"));
}
