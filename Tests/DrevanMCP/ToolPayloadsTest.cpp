/*
 * Tests for the tools encoders, which turn timer status, sessions, settings and session lists into
 * JSON objects and wrap them in JSON-RPC replies. The helpers build fixed payloads and requests so
 * each test can compare against exact wire text. That text has sorted keys, no spaces, lower-case
 * identifiers and instants with milliseconds. Whole-text comparisons pin down every key at once,
 * while member lookups check the single fields that matter to a case.
 */
#include "DrevanMCP/ToolPayloads.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

// Upper-case hex is used on purpose, so the tests can check that the encoders write identifiers in
// lower case; dereferencing the parse result assumes the text is a valid UUID.
const UUID kSessionID = *UUID::parse("8E0F1C2A-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
const UUID kTimerID = *UUID::parse("11111111-2222-4333-8444-555555555555");
const UUID kGoalID = *UUID::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");

// Every exact-string expectation below compares against this compact text, so a change in key
// order or spacing breaks them all.
std::string wire(const JSONValue& value) {
    return *value.wireText();
}

// A completed focus of 1500 seconds. createdAt sits 0.25 seconds after the end so created_at shows
// non-zero milliseconds. The goal is set and the project is empty, so one payload covers both a
// filled and a null identifier.
SessionPayload session(Instant startedAt, UUID id = kSessionID) {
    return SessionPayload{.id = id,
                          .timerID = kTimerID,
                          .phase = "focus",
                          .startedAt = startedAt,
                          .endedAt = startedAt + 1500,
                          .plannedDurationSeconds = 1500,
                          .actualDurationSeconds = 1500,
                          .status = "completed",
                          .projectLabel = "Thesis",
                          .createdAt = startedAt + 1500.25,
                          .goalID = kGoalID,
                          .goalTitle = "Write",
                          .projectID = std::nullopt};
}

// Both the TimeZone and its identifier are set because the list output echoes the identifier under
// "timezone"; an unknown zone name would fail on the dereference.
SessionListRequest request(std::int64_t limit, const char* zone = "UTC") {
    SessionListRequest request;
    request.to = 1;
    request.timezone = *TimeZone::named(zone);
    request.timezoneIdentifier = zone;
    request.limit = limit;
    return request;
}

// Absent fields are written as null rather than left out, so an idle status still has all 13 keys.
TEST(ToolPayloadsTest, IdleTimerWritesEveryKeyWithNulls) {
    TimerStatusPayload idle;
    idle.state = "idle";
    idle.cycleFocusCount = 3;
    idle.version = 12;
    EXPECT_EQ(
        wire(tools::encodeTimerStatus(idle)),
        R"({"cycle_focus_count":3,"goal_id":null,"goal_title":null,"id":null,"phase":null,)"
        R"("planned_duration_seconds":null,"planned_end_at":null,"project_id":null,"project_label":null,)"
        R"("remaining_seconds":null,"started_at":null,"state":"idle","version":12})");
}

// 1788222300.9999 is written with ".999", so the fraction is cut to milliseconds and never rounded
// up into the next second; 1788222300 - 1788220800 = 1500 seconds, the planned 25 minutes, and
// "a/b" keeps its slash unescaped.
TEST(ToolPayloadsTest, RunningTimerWritesLowerCaseIdentifiersAndMillisecondInstants) {
    const TimerStatusPayload running{.id = kTimerID,
                                     .state = "running",
                                     .phase = "focus",
                                     .startedAt = 1788220800,
                                     .plannedEndAt = 1788222300.9999,
                                     .plannedDurationSeconds = 1500,
                                     .remainingSeconds = 42,
                                     .projectLabel = "a/b",
                                     .cycleFocusCount = 0,
                                     .version = 1,
                                     .goalID = kGoalID,
                                     .goalTitle = "Write",
                                     .projectID = kSessionID};
    EXPECT_EQ(
        wire(tools::encodeTimerStatus(running)),
        R"({"cycle_focus_count":0,"goal_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","goal_title":"Write",)"
        R"("id":"11111111-2222-4333-8444-555555555555","phase":"focus","planned_duration_seconds":1500,)"
        R"("planned_end_at":"2026-09-01T00:25:00.999Z","project_id":"8e0f1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b",)"
        R"("project_label":"a/b","remaining_seconds":42,"started_at":"2026-09-01T00:00:00.000Z",)"
        R"("state":"running","version":1})");
}

// lateEvening = 1788220800 - 1800 + 14400, which is 03:30 UTC; created_at adds 1500.25 seconds,
// giving 03:55:00.250.
TEST(ToolPayloadsTest, SessionHasLocalDayOnlyWhenAZoneIsGiven) {
    // 23:30 in Toronto on 31 August is already 1 September in UTC.
    const Instant lateEvening = 1788220800 - 30 * 60 + 4 * 3600;
    const auto withoutZone = tools::encodeSession(session(lateEvening), std::nullopt);
    EXPECT_EQ(withoutZone.member("local_day"), nullptr);
    // Without a zone, local_day is left out entirely rather than written as null, so the object
    // has 13 members.
    EXPECT_EQ(withoutZone.objectValue()->size(), 13u);
    EXPECT_EQ(*withoutZone.member("id")->stringValue(), "8e0f1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(*withoutZone.member("created_at")->stringValue(), "2026-09-01T03:55:00.250Z");
    EXPECT_TRUE(withoutZone.member("project_id")->isNull());

    const auto toronto = tools::encodeSession(session(lateEvening), TimeZone::named("America/Toronto"));
    EXPECT_EQ(*toronto.member("local_day")->stringValue(), "2026-08-31");
    const auto utc = tools::encodeSession(session(lateEvening), TimeZone::utc());
    EXPECT_EQ(*utc.member("local_day")->stringValue(), "2026-09-01");
}

TEST(ToolPayloadsTest, SettingsWriteEveryFieldWithAnUnchosenSoundAsNull) {
    // The single std::nullopt is the sound name, and it comes out as "sound_name":null.
    const SettingsPayload settings{1500, 300, 900, 4, false, true, false, "dark", true, std::nullopt, 0.8};
    EXPECT_EQ(wire(tools::encodeSettings(settings)),
              R"({"appearance":"dark","focus_duration_seconds":1500,"launch_at_login":false,)"
              R"("long_break_cadence":4,"long_break_duration_seconds":900,"menu_bar_countdown":true,)"
              R"("short_break_duration_seconds":300,"sound_enabled":true,"sound_name":null,)"
              R"("stop_after_break":false,"volume":0.8})");
}

// returned is how many sessions the encoder gets, limit is the request's limit, and hasMore and
// listed are the expected has_more flag and array size.
struct PageCase {
    std::size_t returned;
    std::int64_t limit;
    bool hasMore;
    std::size_t listed;
};

// has_more is true exactly when the returned count reaches the limit: 5 of 5 and 1 of 1 give true,
// while 4 of 5 and 0 of 5 give false; the list is never trimmed.
TEST(ToolPayloadsTest, HasMoreMeansAFullPage) {
    const std::vector<PageCase> cases{{5, 5, true, 5}, {0, 5, false, 0}, {4, 5, false, 4}, {1, 1, true, 1}};
    for (const auto& c : cases) {
        std::vector<SessionPayload> sessions;
        for (std::size_t i = 0; i < c.returned; ++i)
            sessions.push_back(session(1788220800.0 + static_cast<double>(i)));
        // The sessions start one second apart, so none of them tie.
        const auto list = tools::encodeSessionList(sessions, request(c.limit));
        EXPECT_EQ(*list.member("has_more")->boolValue(), c.hasMore) << c.returned << "/" << c.limit;
        EXPECT_EQ(list.member("sessions")->arrayValue()->size(), c.listed);
        EXPECT_EQ(*list.member("limit")->wholeNumberValue(), c.limit);
    }
}

// The session started at 200 comes first (00:03:20). The two started at 100 tie and are ordered by
// lower-case id text descending, so "f000…" comes before "0000…".
TEST(ToolPayloadsTest, ListIsNewestFirstWithTiesByIdDescending) {
    const UUID low = *UUID::parse("00000000-0000-4000-8000-000000000001");
    const UUID high = *UUID::parse("F0000000-0000-4000-8000-000000000001");
    const auto list = tools::encodeSessionList({session(100, low), session(200, low), session(100, high)},
                                               request(10, "Europe/Paris"));
    const auto& sessions = *list.member("sessions")->arrayValue();
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(*sessions[0].member("started_at")->stringValue(), "1970-01-01T00:03:20.000Z");
    EXPECT_EQ(*sessions[1].member("id")->stringValue(), "f0000000-0000-4000-8000-000000000001");
    EXPECT_EQ(*sessions[2].member("id")->stringValue(), "00000000-0000-4000-8000-000000000001");
    // In Paris, 100 seconds after the epoch is 01:01:40 local time, still the same day as in UTC.
    EXPECT_EQ(*sessions[2].member("local_day")->stringValue(), "1970-01-01");
    EXPECT_EQ(*list.member("timezone")->stringValue(), "Europe/Paris");
    EXPECT_EQ(list.objectValue()->size(), 5u);
}

// The reply echoes the numeric id 9, and its result holds exactly three members: isError,
// structuredContent and a content array. The first content item is text that parses back to the
// same object.
TEST(ToolPayloadsTest, SuccessCarriesTheObjectAsStructuredContentAndAsItsText) {
    const auto structured = tools::encodeSession(session(1788220800), TimeZone::utc());
    const auto reply = tools::toolSuccessResponse(JSONValue(std::int64_t{9}), structured);
    const auto* result = reply.member("result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->objectValue()->size(), 3u);
    EXPECT_EQ(*result->member("isError")->boolValue(), false);
    EXPECT_EQ(*result->member("structuredContent"), structured);
    const auto& item = (*result->member("content")->arrayValue())[0];
    EXPECT_EQ(*item.member("type")->stringValue(), "text");
    EXPECT_EQ(JSONValue::parse(*item.member("text")->stringValue()), structured);
    EXPECT_EQ(*reply.member("id")->wholeNumberValue(), 9);
}

TEST(ToolPayloadsTest, RenderFallsBackToAnEmptyObject) {
    // NaN cannot be written as JSON, so render gives "{}" instead of failing; the second case
    // shows ordinary values pass through with "/" unescaped.
    EXPECT_EQ(tools::render(JSONValue(JSONValue::Object{{"x", JSONValue(std::nan(""))}})), "{}");
    EXPECT_EQ(tools::render(JSONValue(JSONValue::Object{{"x", JSONValue("a/b")}})), R"({"x":"a/b"})");
}

// A tool failure is reported as a normal result with isError true, not as a JSON-RPC error member;
// the string id "r" is echoed unchanged.
TEST(ToolPayloadsTest, ToolErrorIsAnOrdinaryResult) {
    EXPECT_EQ(
        wire(tools::toolErrorResponse(JSONValue("r"), "Bad.")),
        R"({"id":"r","jsonrpc":"2.0","result":{"content":[{"text":"Bad.","type":"text"}],"isError":true}})");
}

} // namespace
} // namespace drevan
