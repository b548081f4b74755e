/*
 * Checks the draft that holds a number field's typed text. Commit parses the text, saves only a
 * whole number inside the range and otherwise sets the range message, leaving the text as typed.
 * Step starts from the parsed text, never passes a bound, and on a change saves the new value and
 * writes it back as plain digits. The Saves helper records every value given to the save callback,
 * so each case can compare exactly what was saved.
 */
#include "DrevanApp/Settings/SettingsNumberDraft.h"

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

// Both bounds are inclusive: 1 and 1440 are saved, while 0 and 1441 are refused.
constexpr SettingsRange kMinutes{1, 1440};
const QString kMessage = QStringLiteral("Enter a whole number from 1 to 1440.");

struct Saves {
    std::vector<std::int64_t> values;
    // The returned callback captures this, so the Saves object must outlive every call made
    // through it.
    SettingsNumberDraft::Save save() {
        return [this](std::int64_t value) { values.push_back(value); };
    }
};

struct CommitCase {
    const char16_t* text;
    std::optional<std::int64_t> saved;
};

TEST(SettingsNumberDraftTest, CommitSavesOnlyAWholeNumberInsideTheRange) {
    const std::vector<CommitCase> cases{
        {u"25", 25},
        {u" +025 ", 25},
        {u"025\n", 25},
        {u"\t1440", 1440},
        {u"1", 1},
        {u"1 0", std::nullopt},
        {u"2.5", std::nullopt},
        {u"1,000", std::nullopt},
        {u"25min", std::nullopt},
        {u"abc", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u"+-5", std::nullopt},
        {u"\u0662\u0665", std::nullopt}, // Arabic-Indic 2 and 5
        {u"0", std::nullopt},
        {u"-3", std::nullopt},
        {u"1441", std::nullopt},
        {u"99999999999999999999", std::nullopt},
    };
    for (const CommitCase& entry : cases) {
        // The second argument is an earlier error. The cases expecting a save also expect no
        // error, so a good commit clears it, and a bad one replaces it with the message.
        SettingsNumberDraft draft{QString::fromUtf16(entry.text), QStringLiteral("earlier")};
        Saves saves;
        draft.commit(kMinutes, saves.save());
        SCOPED_TRACE(draft.text.toStdString());
        EXPECT_EQ(draft.text, QString::fromUtf16(entry.text)) << "the text stays as typed";
        if (entry.saved) {
            EXPECT_EQ(saves.values, std::vector<std::int64_t>{*entry.saved});
            EXPECT_FALSE(draft.error.has_value());
        } else {
            EXPECT_TRUE(saves.values.empty());
            EXPECT_EQ(draft.error, kMessage);
        }
    }
}

TEST(SettingsNumberDraftTest, ParseReadsTheWholeSigned64BitRange) {
    EXPECT_EQ(SettingsNumberDraft::parse(QStringLiteral("-0")), 0);
    EXPECT_EQ(SettingsNumberDraft::parse(QStringLiteral("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(SettingsNumberDraft::parse(QStringLiteral("-9223372036854775808")), INT64_MIN);
    // One past INT64_MAX gives no value rather than wrapping to a negative number.
    EXPECT_EQ(SettingsNumberDraft::parse(QStringLiteral("9223372036854775808")), std::nullopt);
    EXPECT_EQ(SettingsNumberDraft::message(SettingsRange{1, 99}),
              QStringLiteral("Enter a whole number from 1 to 99."));
}

struct StepCase {
    const char16_t* text;
    int change;
    const char16_t* textAfter;
    std::optional<QString> error;
    std::vector<std::int64_t> saved;
};

TEST(SettingsNumberDraftTest, SteppingStartsFromTheTypedTextAndNeverPassesABound) {
    // At a bound the step changes nothing and neither saves nor sets an error. Unparsable text and
    // 2000, outside the range, get the message in both directions rather than being pulled back to
    // 1440. "007" parses to 7, so +1 saves 8 and the text becomes "8".
    const std::vector<StepCase> cases{
        {u"1440", +1, u"1440", std::nullopt, {}},
        {u"1", -1, u"1", std::nullopt, {}},
        {u"abc", +1, u"abc", kMessage, {}},
        {u"abc", -1, u"abc", kMessage, {}},
        {u"", +1, u"", kMessage, {}},
        {u"2000", +1, u"2000", kMessage, {}},
        {u"2000", -1, u"2000", kMessage, {}},
        {u"007", +1, u"8", std::nullopt, {8}},
        {u" 25 ", -1, u"24", std::nullopt, {24}},
    };
    for (const StepCase& entry : cases) {
        // Drafts start without an error, so the error column shows only what step itself sets.
        SettingsNumberDraft draft{QString::fromUtf16(entry.text), std::nullopt};
        Saves saves;
        draft.step(entry.change, kMinutes, saves.save());
        SCOPED_TRACE(QString::fromUtf16(entry.text).toStdString() + (entry.change > 0 ? " +" : " -"));
        EXPECT_EQ(draft.text, QString::fromUtf16(entry.textAfter));
        EXPECT_EQ(draft.error, entry.error);
        EXPECT_EQ(saves.values, entry.saved);
    }
}

TEST(SettingsNumberDraftTest, AStepAtABoundLeavesAnEarlierErrorAlone) {
    SettingsNumberDraft draft{QStringLiteral("1440"), kMessage};
    Saves saves;
    draft.step(+1, kMinutes, saves.save());
    EXPECT_EQ(draft.error, kMessage);
    EXPECT_TRUE(saves.values.empty());
}

TEST(SettingsNumberDraftTest, SteppingAtTheLimitsOf64BitsDoesNotOverflow) {
    SettingsNumberDraft draft{QStringLiteral("9223372036854775807"), std::nullopt};
    Saves saves;
    // With the range reaching INT64_MAX, +1 from INT64_MAX is a step at the upper bound, so it
    // saves nothing instead of overflowing.
    draft.step(+1, SettingsRange{0, INT64_MAX}, saves.save());
    EXPECT_EQ(draft.text, QStringLiteral("9223372036854775807"));
    EXPECT_TRUE(saves.values.empty());
}

} // namespace
} // namespace drevan
