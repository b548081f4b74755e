/*
 * Checks that wholeInt64 gives a value only for a double with no fraction that lies in the signed
 * 64-bit range, from -2^63 inclusive to 2^63 exclusive.
 */
#include "DrevanCore/Model/WholeNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace drevan {
namespace {

struct WholeCase {
    double value;
    std::optional<std::int64_t> whole;
};

TEST(WholeNumberTest, AcceptsExactlyTheWholeDoublesOfTheSigned64BitRange) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // -0.0 gives 0. 2^63 itself is refused because it is one past the int64 maximum, and
    // infinities and NaN are refused too.
    const WholeCase cases[] = {
        {3.0, 3},
        {-0.0, 0},
        {1.5, std::nullopt},
        {-1e-300, std::nullopt},
        {9007199254740993.0, 9007199254740992}, // the literal already rounds to 2^53
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
        {9223372036854775808.0, std::nullopt},
        {-9223372036854777856.0, std::nullopt}, // the next double below -2^63
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(wholeInt64(c.value), c.whole);
    }
}

} // namespace
} // namespace drevan
