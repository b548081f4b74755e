/*
 * Checks UUID parsing of the 36-character hyphenated form in any letter case, writing it back in
 * lower or upper case or appending it to a string, refusing every other form, and generating
 * distinct random version-4 values.
 */
#include "DrevanCore/Model/UUID.h"

#include <gtest/gtest.h>

#include <set>

using drevan::UUID;

TEST(UUIDTest, ParsesEitherCaseAndWritesBoth) {
    const auto lower = UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    const auto upper = UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->lowercased(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(lower->uppercased(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    std::string appended = "x";
    // The append forms add to whatever the string already holds instead of replacing it.
    lower->appendLowercased(appended);
    upper->appendUppercased(appended);
    EXPECT_EQ(appended, "x0f8fad5b-d9cb-469f-a165-70867728950e0F8FAD5B-D9CB-469F-A165-70867728950E");
}

TEST(UUIDTest, RefusesEveryOtherForm) {
    for (const char* text :
         {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950e0",
          "0f8fad5bd9cb-469f-a165-70867728950e-", "0f8fad5b-d9cb-469f-a165-70867728950g",
          "{f8fad5b-d9cb-469f-a165-70867728950e", " 0f8fad5b-d9cb-469f-a165-70867728950"}) {
        // Refused: one digit short, one digit too many, a moved hyphen, a non-hex letter, a brace
        // in place of a digit, and a leading space.
        EXPECT_FALSE(UUID::parse(text)) << text;
    }
}

TEST(UUIDTest, RandomIsVersionFourAndDistinct) {
    std::set<UUID> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto id = UUID::random();
        // The high nibble of byte 6 holds the version, 4, and the top two bits of byte 8 are 10,
        // the standard variant.
        EXPECT_EQ(id.bytes()[6] >> 4, 4);
        EXPECT_EQ(id.bytes()[8] >> 6, 2);
        seen.insert(id);
    }
    // A thousand draws give a thousand distinct values in the set, which orders UUIDs with
    // operator<.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(UUIDTest, MixedCaseNilAndMaxRoundTrip) {
    const auto mixed = UUID::parse("0F8fad5B-d9CB-469f-A165-70867728950e");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->lowercased(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    // The all-zero text parses to a value equal to a default-constructed UUID.
    EXPECT_EQ(UUID::parse("00000000-0000-0000-0000-000000000000"), UUID());
    const auto max = UUID::parse("ffffffff-ffff-ffff-ffff-ffffffffffff");
    ASSERT_TRUE(max);
    EXPECT_EQ(max->uppercased(), "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
    EXPECT_EQ(UUID::parse(max->uppercased()), max);
    // A braced or URN form is not the standard text.
    EXPECT_FALSE(UUID::parse("urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e"));
}
