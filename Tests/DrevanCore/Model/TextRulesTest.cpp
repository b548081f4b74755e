#include "DrevanCore/Model/TextRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace drevan;

TEST(TextRulesTest, CountsUserPerceivedCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\r\nb", 3},                           // CR LF is one character
        {"e\xCC\x81", 1},                        // e + combining acute
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1}, // regional indicators D E: one flag
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         1},                                         // family ZWJ sequence
        {"\xED\x95\x9C\xEA\xB8\x80", 2},             // two precomposed Hangul syllables
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 1}, // one syllable from conjoining jamo
        {"a\xFF"
         "b",
         3}, // an ill-formed byte counts as one U+FFFD
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::graphemeCount(c.text), c.count) << c.text;

    const std::string mixed = "x\r\ne\xCC\x81!";
    const std::vector<std::string_view> expected{"x", "\r\n", "e\xCC\x81", "!"};
    EXPECT_EQ(text::graphemeClusters(mixed), expected);
}

TEST(TextRulesTest, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(text::trimWhiteSpace(" \t\r\n Deep work \xC2\xA0\xE2\x80\xA8\xE3\x80\x80"), "Deep work");
    EXPECT_EQ(text::trimWhiteSpace("\xC2\x85x y\x0B\x0C"), "x y");
    EXPECT_EQ(text::trimWhiteSpace(" \t "), "");
    EXPECT_EQ(text::trimWhiteSpace(""), "");
    // Zero-width space and BOM are format characters, not white space.
    EXPECT_EQ(text::trimWhiteSpace("\xE2\x80\x8Bx\xEF\xBB\xBF"), "\xE2\x80\x8Bx\xEF\xBB\xBF");
    // A combining mark after a leading space stays: trimming works on code points.
    EXPECT_EQ(text::trimWhiteSpace(" \xCC\x81"
                                   "a "),
              "\xCC\x81"
              "a");
}

TEST(TextRulesTest, FindsControlAndFormatCharacters) {
    EXPECT_FALSE(text::containsControlOrFormat("Plain title, caf\xC3\xA9"));
    for (const char* bad : {"tab\there", "nul\x01", "del\x7F", "c1\xC2\x85", "zwsp\xE2\x80\x8B",
                            "bom\xEF\xBB\xBF", "rlo\xE2\x80\xAE"})
        EXPECT_TRUE(text::containsControlOrFormat(bad)) << bad;
    EXPECT_TRUE(text::isControl(U'\n'));
    EXPECT_FALSE(text::isControl(U'\u2028')); // a line separator is Zl
    EXPECT_TRUE(text::isFormat(U'\u200D'));
    EXPECT_TRUE(text::isLineBreak(U'\u2029'));
    EXPECT_FALSE(text::isLineBreak(U'\t'));
}

TEST(TextRulesTest, ComparesCanonicallyAndFoldsCase) {
    EXPECT_TRUE(text::canonicallyEquivalent("caf\xC3\xA9", "cafe\xCC\x81"));
    EXPECT_FALSE(text::canonicallyEquivalent("cafe", "caf\xC3\xA9"));
    EXPECT_EQ(text::nfc("cafe\xCC\x81"), "caf\xC3\xA9");
    // Compatibility forms are not canonical equivalents: the fi ligature stays itself.
    EXPECT_FALSE(text::canonicallyEquivalent("\xEF\xAC\x81", "fi"));

    EXPECT_EQ(text::caseFolded("Stra\xC3\x9F"
                               "E"),
              "strasse");
    EXPECT_EQ(text::caseFolded("\xCE\xA3\xCE\xB9\xCF\x82"), "\xCF\x83\xCE\xB9\xCF\x83"); // Σις -> σισ
    EXPECT_EQ(text::caseFolded("I"), "i");                     // no Turkish dotless i
    EXPECT_EQ(text::caseFolded("Caf\xC3\x89"), "caf\xC3\xA9"); // diacritics kept
    EXPECT_EQ(text::caseFolded("\xEF\xBC\xA1"),
              "\xEF\xBD\x81"); // fullwidth A -> fullwidth a, no width folding

    EXPECT_TRUE(text::equalIgnoringCaseAndDiacritics("R\xC3\xA9sum\xC3\xA9", "resume"));
    EXPECT_TRUE(text::equalIgnoringCaseAndDiacritics("CAFE\xCC\x81", "caf\xC3\xA9"));
    EXPECT_FALSE(text::equalIgnoringCaseAndDiacritics("resume", "resumes"));
}

TEST(TextRulesTest, ReadsIllFormedBytesAsReplacementCharacters) {
    EXPECT_EQ(text::codePoints("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
    EXPECT_EQ(text::codePoints("\xF0\x9F\x98\x80"), (std::u32string{U'\U0001F600'}));
    EXPECT_EQ(text::nfc("a\xFF"), "a\xEF\xBF\xBD");
}
