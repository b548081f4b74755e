/*
 * Table-driven tests of JSONValue reading and writing. One set of cases parses text and checks the
 * kind it chose and the compact wire text it writes back. Another lists documents that must be
 * refused as a whole. Separate tests cover the nesting limit, key order on output, non-finite
 * numbers, the int64 conversion and equality. The escaped helper gives each parameter a readable
 * name through PrintTo.
 */
#include "DrevanMCP/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {
namespace {

using Kind = JSONValue::Kind;

// Test names show a case's text with every byte outside printable ASCII as \xNN.
std::string escaped(std::string_view text) {
    // Each byte outside printable ASCII becomes \x and two uppercase hex digits: its high nibble,
    // then its low one. 0x0A becomes \x0A.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped as well, so a literal backslash in the case text cannot be
        // mistaken for an escape that escaped added.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

// text is the input, kind is the kind the parse must choose, and wire is the exact compact text it
// must write back.
struct ReadCase {
    const char* text;
    Kind kind;
    const char* wire;
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << escaped(c.text); }
};

// Holding a std::string keeps embedded NUL bytes, as in the four-byte nul case. The implicit const
// char* constructor lets the list hold plain literals.
struct RefusalCase {
    std::string text;
    RefusalCase(const char* t) : text(t) {}
    RefusalCase(std::string t) : text(std::move(t)) {}
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << escaped(c.text); }
};

class JSONReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JSONReading, ReadsIntoTheCaseAndWritesBackCompactly) {
    const auto& c = GetParam();
    const auto value = JSONValue::parse(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->kind(), c.kind) << c.text;
    // wireText returns an optional, so the expected text is wrapped in a std::string to compare
    // against it.
    EXPECT_EQ(value->wireText(), std::string(c.wire)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JSONReading,
    ::testing::Values(ReadCase{"0", Kind::wholeNumber, "0"}, ReadCase{"-1", Kind::wholeNumber, "-1"},
                      ReadCase{"9223372036854775807", Kind::wholeNumber, "9223372036854775807"},
                      ReadCase{"-9223372036854775808", Kind::wholeNumber, "-9223372036854775808"},
                      ReadCase{"9223372036854775808", Kind::unsignedWholeNumber, "9223372036854775808"},
                      ReadCase{"18446744073709551615", Kind::unsignedWholeNumber, "18446744073709551615"},
                      ReadCase{"18446744073709551616", Kind::number, "18446744073709551616"},
                      ReadCase{"-9223372036854775809", Kind::number, "-9223372036854775808"},
                      ReadCase{"1.5", Kind::number, "1.5"}, ReadCase{"0.8", Kind::number, "0.8"},
                      ReadCase{"3.0", Kind::number, "3"},
                      // Whole numbers in plain digits, whatever their form and however short an exponent.
                      ReadCase{"1e6", Kind::number, "1000000"}, ReadCase{"-2.5E3", Kind::number, "-2500"},
                      ReadCase{"1000000000000000000.0", Kind::number, "1000000000000000000"},
                      ReadCase{"1e19", Kind::number, "1e+19"}, ReadCase{"1e-7", Kind::number, "1e-07"},
                      ReadCase{"123.25", Kind::number, "123.25"}, ReadCase{"1e300", Kind::number, "1e+300"},
                      ReadCase{"-0", Kind::number, "-0"}, ReadCase{"1e-400", Kind::number, "0"},
                      ReadCase{"true", Kind::boolean, "true"}, ReadCase{"\"true\"", Kind::string, "\"true\""},
                      ReadCase{"null", Kind::null, "null"},
                      ReadCase{" \r\n\t[ 1 , \"a\" ]\r\n", Kind::array, "[1,\"a\"]"},
                      ReadCase{"\"a\\/b\"", Kind::string, "\"a/b\""},
                      ReadCase{"\"\\u00e9\\ud83d\\ude00\"", Kind::string, "\"\xC3\xA9\xF0\x9F\x98\x80\""},
                      ReadCase{"\"\\u0000\\u001f\\b\\f\\n\\r\\t\\\"\\\\\x7f\"", Kind::string,
                               "\"\\u0000\\u001f\\b\\f\\n\\r\\t\\\"\\\\\x7f\""},
                      // Duplicate keys: the later member wins.
                      ReadCase{"{\"k\":1,\"k\":2}", Kind::object, "{\"k\":2}"}));

class JSONRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(JSONRefusal, RefusesTheWholeDocument) {
    // One bad byte anywhere refuses the whole document rather than yielding a partial value.
    EXPECT_FALSE(JSONValue::parse(GetParam().text).has_value()) << escaped(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, JSONRefusal,
                         ::testing::ValuesIn(std::vector<RefusalCase>{"",
                                                                      "   ",
                                                                      "1e400",
                                                                      "-1e400",
                                                                      "01",
                                                                      "1.",
                                                                      ".5",
                                                                      "+1",
                                                                      "NaN",
                                                                      "Infinity",
                                                                      "tru",
                                                                      "[1,]",
                                                                      "{\"a\":1,}",
                                                                      "{a:1}",
                                                                      "{\"a\" 1}",
                                                                      "[1 2]",
                                                                      "1 2",
                                                                      "\"unterminated",
                                                                      "\"tab\tinside\"",
                                                                      "\"\\x\"",
                                                                      "\"\\u12\"",
                                                                      "\"\\ud800\"",
                                                                      "\"\\udc00\"",
                                                                      "\"\\ud800\\u0041\"",
                                                                      std::string("\"\xC3\x28\""),
                                                                      std::string("\"\xED\xA0\x80\""),
                                                                      std::string("\"\xC0\xAF\""),
                                                                      std::string("\"\xF4\x90\x80\x80\""),
                                                                      std::string("\"\x80\""),
                                                                      std::string("\"\xE2\x82\""),
                                                                      std::string("\xEF\xBB\xBF{}"),
                                                                      std::string("{}\f"),
                                                                      std::string("nul\0", 4)}));

TEST(JSONValueTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 200000 open brackets would overflow a naive recursive reader, so refusal here also shows the
    // limit is enforced before that depth.
    EXPECT_FALSE(JSONValue::parse(std::string(200'000, '[')).has_value());
    std::string deep =
        std::string(JSONValue::maximumDepth + 1, '[') + std::string(JSONValue::maximumDepth + 1, ']');
    EXPECT_FALSE(JSONValue::parse(deep).has_value());
    // maximumDepth levels is the deepest accepted, and one more is refused.
    std::string allowed =
        std::string(JSONValue::maximumDepth, '[') + std::string(JSONValue::maximumDepth, ']');
    EXPECT_TRUE(JSONValue::parse(allowed).has_value());
    // Nested objects count toward the same limit as arrays.
    std::string objects;
    for (int i = 0; i < 100'000; ++i)
        objects += "{\"a\":";
    EXPECT_FALSE(JSONValue::parse(objects).has_value());
}

TEST(JSONValueTest, WritesObjectMembersInAscendingKeyOrderWithoutSpaces) {
    // Members are written sorted by key whatever the construction order, and a slash is written
    // unescaped.
    const JSONValue value = JSONValue::Object{{"b", 1}, {"a", "x/y"}};
    EXPECT_EQ(value.wireText(), std::string("{\"a\":\"x/y\",\"b\":1}"));
}

TEST(JSONValueTest, NonFiniteNumbersHaveNoWireText) {
    // One non-finite number anywhere inside an array or object leaves the whole value without wire
    // text.
    const JSONValue nan = JSONValue::Array{1, std::numeric_limits<double>::quiet_NaN()};
    const JSONValue inf = JSONValue::Object{{"x", std::numeric_limits<double>::infinity()}};
    EXPECT_FALSE(nan.wireText().has_value());
    EXPECT_FALSE(inf.wireText().has_value());
}

TEST(JSONValueTest, IntValueFollowsTheWholeNumberRule) {
    // intValue succeeds only for a whole value within int64, whatever the kind. 5.0 and the
    // unsigned 9223372036854775807 convert, while 5.5, 2^63 as a double or unsigned, NaN, infinity
    // and non-numbers do not.
    EXPECT_EQ(JSONValue(5.0).intValue(), 5);
    EXPECT_EQ(JSONValue(-9223372036854775808.0).intValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(JSONValue(std::int64_t{-7}).intValue(), -7);
    EXPECT_EQ(JSONValue::unsignedWholeNumber(9223372036854775807ULL).intValue(), 9223372036854775807LL);
    EXPECT_FALSE(JSONValue(5.5).intValue());
    EXPECT_FALSE(JSONValue(1e19).intValue());
    EXPECT_FALSE(JSONValue(9223372036854775808.0).intValue());
    EXPECT_FALSE(JSONValue(std::numeric_limits<double>::quiet_NaN()).intValue());
    EXPECT_FALSE(JSONValue(std::numeric_limits<double>::infinity()).intValue());
    EXPECT_FALSE(JSONValue::unsignedWholeNumber(9223372036854775808ULL).intValue());
    EXPECT_FALSE(JSONValue("5").intValue());
    EXPECT_FALSE(JSONValue(true).intValue());
    EXPECT_FALSE(JSONValue().intValue());
}

TEST(JSONValueTest, EqualityKeepsTheCasesApart) {
    // Values of different numeric kinds never compare equal, even when they hold the same number.
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    EXPECT_NE(JSONValue(1), JSONValue::unsignedWholeNumber(1));
    EXPECT_NE(JSONValue::unsignedWholeNumber(1), JSONValue(1.0));
    // Doubles follow floating-point comparison, so zero equals negative zero and NaN differs even
    // from another NaN.
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_NE(JSONValue(std::nan("")), JSONValue(std::nan("")));
    EXPECT_EQ(JSONValue(JSONValue::Array{}), JSONValue(JSONValue::Array{}));
    EXPECT_NE(JSONValue(JSONValue::Array{}), JSONValue(JSONValue::Object{}));
    // Object member order does not affect equality, but array element order does.
    EXPECT_EQ(*JSONValue::parse("{\"a\":1,\"b\":[true,null]}"),
              *JSONValue::parse("{\"b\":[true,null],\"a\":1}"));
    EXPECT_NE(*JSONValue::parse("[1,2]"), *JSONValue::parse("[2,1]"));
}

TEST(JSONValueTest, TextsCompareByCanonicalEquivalence) {
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    // Composed and decomposed forms of the same text compare equal, also as object keys, though a
    // differing member value still makes the objects unequal.
    EXPECT_EQ(JSONValue(composed), JSONValue(decomposed));
    EXPECT_NE(JSONValue(composed), JSONValue("e"));
    EXPECT_EQ(JSONValue(JSONValue::Object{{composed, 1}}), JSONValue(JSONValue::Object{{decomposed, 1}}));
    EXPECT_NE(JSONValue(JSONValue::Object{{composed, 1}}), JSONValue(JSONValue::Object{{decomposed, 2}}));
    // Different bytes are still written as sent.
    EXPECT_NE(JSONValue(composed).wireText(), JSONValue(decomposed).wireText());
}

} // namespace
} // namespace drevan
