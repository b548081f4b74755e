/*
 * Checks storedText, which cuts bytes at the first NUL and replaces each ill-formed UTF-8 piece
 * with a replacement character. It also checks isValidUTF8 and repairedUTF8, which leave NUL bytes
 * in place.
 */
#include "DrevanCore/Model/StoredText.h"

#include <gtest/gtest.h>

#include <string>

using namespace drevan;

TEST(StoredTextTest, StopsAtNulAndRepairsIllFormedUTF8) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"Deep work", "Deep work"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"ab\0cd"s, "ab"},
        {"\0tail"s, ""},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"}, // truncated sequence at the end
        {"\xE2\x82"
         "x",
         "\xEF\xBF\xBD"
         "x"},                                                    // one maximal subpart, one U+FFFD
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // an encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // an overlong slash
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // beyond U+10FFFF
        {"\xFF\0\xFF"s, "\xEF\xBF\xBD"},
    };
    // The string overload and the pointer-and-length overload must agree, and every result must
    // pass isValidUTF8.
    for (const auto& c : cases) {
        EXPECT_EQ(storedText(c.bytes), c.text);
        EXPECT_EQ(storedText(c.bytes.data(), c.bytes.size()), c.text);
        EXPECT_TRUE(isValidUTF8(storedText(c.bytes)));
    }
    EXPECT_EQ(storedText(nullptr, 0), "");
    EXPECT_FALSE(isValidUTF8("\xC3"));
    // Unlike storedText, the validity check and repairedUTF8 keep embedded NUL bytes; the repair
    // still replaces the bad byte that follows.
    EXPECT_TRUE(isValidUTF8("nul\0inside"s));
    EXPECT_EQ(repairedUTF8("a\0\xFF"s), "a\0\xEF\xBF\xBD"s);
}
