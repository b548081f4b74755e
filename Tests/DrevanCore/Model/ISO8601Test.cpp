/*
 * Tests ISO 8601 UTC text for instants. iso8601Milliseconds and appendISO8601Milliseconds must
 * give the same text with exactly three fractional digits, and iso8601Seconds drops the fraction.
 * Instants outside years 0001 to 9999 throw DrevanError.
 */
#include "DrevanCore/Model/ISO8601.h"

#include "DrevanCore/Model/DrevanError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace drevan;

TEST(ISO8601Test, WritesUTCWithExactlyThreeFractionalDigits) {
    struct Case {
        Instant instant;
        const char* text;
    };
    const Case cases[] = {
        {1714552200.0, "2024-05-01T08:30:00.000Z"},
        {1714552200.5, "2024-05-01T08:30:00.500Z"},
        {1714552200.123, "2024-05-01T08:30:00.123Z"}, // the double is 200.12299990654; still .123
        {1714552200.0009, "2024-05-01T08:30:00.000Z"},
        {1714552200.9995, "2024-05-01T08:30:00.999Z"}, // cut off, not rounded to .000 of the next second
        {std::nextafter(1714552201.0, 0.0), "2024-05-01T08:30:00.999Z"},
        {0.0, "1970-01-01T00:00:00.000Z"},
        {-0.001, "1969-12-31T23:59:59.999Z"},
        {-0.0, "1970-01-01T00:00:00.000Z"},
        {951782400.0, "2000-02-29T00:00:00.000Z"},
        {-62135596800.0, "0001-01-01T00:00:00.000Z"},
        {253402300799.5, "9999-12-31T23:59:59.500Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601Milliseconds(c.instant), c.text) << std::fixed << c.instant;
        // Starting from a non-empty string shows that the append form adds to the end and does not
        // replace the contents.
        std::string appended = "x";
        appendISO8601Milliseconds(appended, c.instant);
        EXPECT_EQ(appended, std::string("x") + c.text);
    }
    // The fraction is cut off here too: .9999 stays in second 00 and does not round up to 01.
    EXPECT_EQ(iso8601Seconds(1714552200.9999), "2024-05-01T08:30:00Z");
}

TEST(ISO8601Test, RefusesInstantsOutsideFourDigitYears) {
    // 253402300800 is one second after 9999-12-31T23:59:59, and -62135596801 is one second before
    // 0001-01-01T00:00:00, so each lies just past one end of the range.
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), 1e20, 253402300800.0, -62135596801.0}) {
        EXPECT_THROW((void)iso8601Milliseconds(bad), DrevanError) << bad;
        EXPECT_THROW((void)iso8601Seconds(bad), DrevanError) << bad;
    }
}
