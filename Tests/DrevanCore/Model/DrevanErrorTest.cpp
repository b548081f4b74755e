/*
 * Checks DrevanError's message text and equality: conflict builds its sentence from the expected
 * and found versions, and what() returns that same sentence. Two errors are equal only when both
 * their kind and their payload match.
 */
#include "DrevanCore/Model/DrevanError.h"

#include <gtest/gtest.h>

using drevan::DrevanError;

TEST(DrevanErrorTest, ConflictBuildsItsSentenceFromBothVersions) {
    EXPECT_EQ(DrevanError::conflict(3, 5).errorDescription(), "Timer state changed (expected version 3, found 5).");
    // A negative expected version is written with its minus sign, and zero is written as 0.
    EXPECT_EQ(DrevanError::conflict(-1, 0).errorDescription(), "Timer state changed (expected version -1, found 0).");
    EXPECT_STREQ(DrevanError::conflict(3, 5).what(), "Timer state changed (expected version 3, found 5).");
}

TEST(DrevanErrorTest, EqualityComparesCaseAndPayload) {
    EXPECT_NE(DrevanError::invalidQuery("x"), DrevanError::invalidSettings("x"));
    EXPECT_EQ(DrevanError::invalidQuery("x"), DrevanError::invalidQuery("x"));
    EXPECT_EQ(DrevanError::conflict(1, 2), DrevanError::conflict(1, 2));
    EXPECT_NE(DrevanError::conflict(1, 2), DrevanError::conflict(1, 3));
    EXPECT_NE(DrevanError::conflict(1, 2), DrevanError::conflict(0, 2));
}
