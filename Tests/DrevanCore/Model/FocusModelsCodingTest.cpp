/*
 * Tests the JSON coding of goals, projects and app preferences. Each record is encoded with
 * encodeJSON, then read back with the matching decode function, which must return an equal value.
 * Documents that are not well-formed records of the right shape must throw DrevanError. Exact
 * output strings fix the key names, the key order, the UUID case and the number format.
 */
#include "DrevanCore/Model/FocusModelsCoding.h"

#include "DrevanCore/Model/DrevanError.h"

#include <gtest/gtest.h>

using namespace drevan;

namespace {

UUID id(const char* text) {
    return UUID::parse(text).value();
}

} // namespace

TEST(FocusModelsCodingTest, GoalDocumentUsesFieldNamesAndLeavesOutAbsentValues) {
    const FocusGoal bare{.id = id("16fd2706-8baf-433b-82eb-8c7fada847da"),
                         .title = "Write / edit",
                         .plannedLocalDate = "2024-03-11",
                         .createdAt = kReferenceDateOffset + 10.5,
                         .updatedAt = kReferenceDateOffset + 20};
    // Times are written minus kReferenceDateOffset, so offset + 10.5 becomes 10.5 and offset + 20
    // becomes 20.0. The UUID is written upper-case. Absent optionals (estimatedSessions,
    // projectID, doneAt, archivedAt) produce no key at all.
    EXPECT_EQ(encodeJSON(bare), R"({"id":"16FD2706-8BAF-433B-82EB-8C7FADA847DA","title":"Write / edit",)"
                                R"("plannedLocalDate":"2024-03-11","createdAt":10.5,"updatedAt":20.0})");
    EXPECT_EQ(decodeFocusGoal(encodeJSON(bare)), bare);

    FocusGoal full = bare;
    full.estimatedSessions = 4;
    full.projectID = id("886313e1-3b8a-5372-9b90-0c9aee199e5d");
    full.doneAt = 1710113400.25;
    full.archivedAt = 1710113500.0;
    // With every optional set, including a fractional doneAt, the round trip must keep each value
    // exactly.
    EXPECT_EQ(decodeFocusGoal(encodeJSON(full)), full);

    // Optional keys may be null; lower-case UUID text reads too.
    EXPECT_EQ(decodeFocusGoal(R"({"id":"16fd2706-8baf-433b-82eb-8c7fada847da","title":"Write / edit",)"
                              R"("estimatedSessions":null,"projectID":null,"plannedLocalDate":"2024-03-11",)"
                              R"("doneAt":null,"createdAt":10.5,"updatedAt":20})"),
              bare);
}

TEST(FocusModelsCodingTest, ProjectAndPreferencesRoundTrip) {
    const FocusProject project{.id = id("886313e1-3b8a-5372-9b90-0c9aee199e5d"),
                               .name = "Th\xC3\xA9sis",
                               .color = ProjectColor::lavender,
                               .archivedAt = 1710113400.0,
                               .createdAt = 1700000000.0,
                               .updatedAt = 1700000001.0};
    EXPECT_EQ(decodeFocusProject(encodeJSON(project)), project);
    // The colour is written as its lower-case raw name rather than as a number.
    EXPECT_NE(encodeJSON(project).find(R"("color":"lavender")"), std::string::npos);

    const AppPreferences none{.rewardMoments = true, .rewardSound = false};
    // When both UUIDs and the weekly target are absent, only the two required booleans are
    // written.
    EXPECT_EQ(encodeJSON(none), R"({"rewardMoments":true,"rewardSound":false})");
    EXPECT_EQ(decodeAppPreferences(encodeJSON(none)), none);
    const AppPreferences all{.selectedGoalID = id("16fd2706-8baf-433b-82eb-8c7fada847da"),
                             .standaloneProjectID = id("886313e1-3b8a-5372-9b90-0c9aee199e5d"),
                             .rewardMoments = false,
                             .rewardSound = true,
                             .weeklyTargetHours = 37.5};
    EXPECT_EQ(decodeAppPreferences(encodeJSON(all)), all);
}

TEST(FocusModelsCodingTest, RefusesDocumentsThatAreNotRecords) {
    // Each document must throw: empty text, an array, broken JSON, a missing id, an id that is not
    // a UUID, a null title, a fractional estimatedSessions, and a createdAt given as a string.
    const char* goals[] = {
        "",
        "[]",
        "{not json",
        R"({"title":"x","plannedLocalDate":"2024-03-11","createdAt":1,"updatedAt":2})", // no id
        R"({"id":"nope","title":"x","plannedLocalDate":"2024-03-11","createdAt":1,"updatedAt":2})",
        R"({"id":"16fd2706-8baf-433b-82eb-8c7fada847da","title":null,"plannedLocalDate":"d","createdAt":1,"updatedAt":2})",
        R"({"id":"16fd2706-8baf-433b-82eb-8c7fada847da","title":"x","estimatedSessions":1.5,"plannedLocalDate":"d","createdAt":1,"updatedAt":2})",
        R"({"id":"16fd2706-8baf-433b-82eb-8c7fada847da","title":"x","plannedLocalDate":"d","createdAt":"1","updatedAt":2})",
    };
    for (const char* json : goals)
        EXPECT_THROW((void)decodeFocusGoal(json), DrevanError) << json;
    // A colour name in the wrong case is refused, in the same way fromRawValue refuses it in
    // ModelsTest.
    EXPECT_THROW(
        (void)decodeFocusProject(R"({"id":"886313e1-3b8a-5372-9b90-0c9aee199e5d","name":"x","color":"Blue",)"
                                 R"("createdAt":1,"updatedAt":2})"),
        DrevanError);
    // A number is refused where a boolean is expected; 1 is not read as true.
    EXPECT_THROW((void)decodeAppPreferences(R"({"rewardMoments":1,"rewardSound":false})"), DrevanError);
}
