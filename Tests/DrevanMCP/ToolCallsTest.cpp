/*
 * Calls ToolCalls::callTool directly, with a FakeDataSource in place of real storage. The fixture
 * hands the fake to ToolCalls but keeps a raw pointer to it. Tests use that pointer to add
 * sessions, set a failure, and inspect timerReads, settingsReads and listRequests after each call.
 * Logged lines land in diagnostics. The clock passed to each call returns the fixture's now.
 * JSON-RPC errors appear under "error", and tool errors appear as a result with isError true and
 * one text item.
 */
#include "DrevanMCP/ToolCalls.h"

#include "FakeDataSource.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

// The stored session's id in lower case; a lookup by its upper-case form must answer with this.
const std::string kStoredID = "8e0f1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

class ToolCallsTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves into ToolCalls and stays valid as long as
    // calls lives.
    ToolCallsTest() {
        auto fake = std::make_unique<FakeDataSource>();
        source = fake.get();
        source->sessions.push_back(storedSessionPayload());
        calls = std::make_unique<ToolCalls>(
            std::move(fake), [this](std::string_view line) { diagnostics.emplace_back(line); });
    }

    // The reply to a tools/call whose params are the given JSON text ("" for no params).
    JSONValue call(std::string_view paramsJSON) {
        // "" means no params at all, distinct from any JSON value. Text that fails to parse fails
        // the test and is then also sent as no params.
        const auto params = paramsJSON.empty() ? std::nullopt : JSONValue::parse(paramsJSON);
        EXPECT_TRUE(paramsJSON.empty() || params) << paramsJSON;
        // The request id is always 1, and the clock lambda reads now when it is called.
        return calls->callTool(JSONValue(std::int64_t{1}), params ? &*params : nullptr,
                               [this] { return now; });
    }

    // The text of a tool error; "" when the reply is not one.
    static std::string toolError(const JSONValue& reply) {
        // JSON-RPC errors and successful results both give "".
        const auto* result = reply.member("result");
        if (!result || !result->member("isError") || !*result->member("isError")->boolValue())
            return "";
        return *(*result->member("content")->arrayValue())[0].member("text")->stringValue();
    }

    // Borrowed from calls, which owns the fake.
    FakeDataSource* source = nullptr;
    std::unique_ptr<ToolCalls> calls;
    std::vector<std::string> diagnostics;
    // The clock value every call sees; tests check it reaches the data source.
    Instant now = 1788300000;
};

TEST_F(ToolCallsTest, ParamsWithoutAStringNameAreAJSONRPCError) {
    // Params that are absent, have no name, are an array, or have a number or null name all get
    // code -32602, and the id is echoed.
    for (const auto* params : {"", R"({"arguments":{}})", "[]", R"({"name":1})", R"({"name":null})"}) {
        const auto reply = call(params);
        ASSERT_NE(reply.member("error"), nullptr) << params;
        EXPECT_EQ(*reply.member("error")->member("code")->wholeNumberValue(), -32602);
        EXPECT_EQ(*reply.member("error")->member("message")->stringValue(),
                  "tools/call requires a string 'name'.");
        EXPECT_EQ(*reply.member("id")->wholeNumberValue(), 1);
    }
}

struct ErrorCase {
    std::string params;
    std::string message;
};

TEST_F(ToolCallsTest, AnswersBadCallsWithTheirToolErrors) {
    const std::string unknownTool =
        "'. Available tools: timer_status, sessions_list, sessions_get, settings_get.";
    // Unknown names are matched case-sensitively, and the empty name is unknown too. Unknown
    // arguments are listed sorted. A braced UUID is refused. A well-formed id that is not stored,
    // upper-case hex included, is reported as missing.
    const std::vector<ErrorCase> cases{
        {R"({"name":"timer_status","arguments":null})", "Tool arguments must be a JSON object."},
        {R"({"name":"timer_status","arguments":[]})", "Tool arguments must be a JSON object."},
        // The arguments are looked at before the name.
        {R"({"name":"nope","arguments":"x"})", "Tool arguments must be a JSON object."},
        {R"({"name":"Timer_Status"})", "Unknown tool 'Timer_Status" + unknownTool},
        {R"({"name":""})", "Unknown tool '" + unknownTool},
        {R"({"name":"timer_status","arguments":{"x":1}})", "Unknown argument(s): x."},
        {R"({"name":"settings_get","arguments":{"b":1,"a":2}})", "Unknown argument(s): a, b."},
        {R"({"name":"sessions_list"})", "Missing required argument 'from'."},
        {R"({"name":"sessions_get","arguments":{}})", "Missing required argument 'id'."},
        {R"({"name":"sessions_get","arguments":{"id":"x","other":1}})", "Unknown argument(s): other."},
        {R"({"name":"sessions_get","arguments":{"id":7}})", "'id' must be a non-empty string."},
        {R"({"name":"sessions_get","arguments":{"id":"not-a-uuid"}})", "'id' must be a valid UUID."},
        {R"({"name":"sessions_get","arguments":{"id":"{8e0f1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"}})",
         "'id' must be a valid UUID."},
        {R"({"name":"sessions_get","arguments":{"id":"00000000-0000-4000-8000-00000000000A"}})",
         "No session exists with id '00000000-0000-4000-8000-00000000000A'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolError(call(c.params)), c.message) << c.params;
    // None of these calls reached the data source or logged anything.
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_TRUE(source->timerReads.empty());
}

// A name as the client wrote it (JSON escapes) and as the server must echo it, NULs included.
struct EchoedName {
    std::string json;
    std::string text;
};

TEST_F(ToolCallsTest, ErrorTextsHoldEveryEchoedNameWhole) {
    using namespace std::string_literals;
    const std::string longName(5000, 'n');
    // The JSON escapes decode to NULs, UTF-8 and a surrogate pair forming one code point; the
    // 5000-character name must come back whole.
    const std::vector<EchoedName> names{
        {R"(timer_status\u0000x)", "timer_status\0x"s},
        {R"(\u0000)", "\0"s},
        {R"(a\u0000zzz)", "a\0zzz"s},
        {"Zeitmessung_\u00fc\u20ac", "Zeitmessung_\u00fc\u20ac"},
        {R"(\ud83d\ude00 \u00e9)", "\U0001F600 \u00e9"},
        {longName, longName},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.json.substr(0, 40));
        EXPECT_EQ(toolError(call(R"({"name":")" + name.json + R"("})")),
                  "Unknown tool '" + name.text +
                      "'. Available tools: timer_status, sessions_list, sessions_get, settings_get.");
        // Listed in byte order beside a second unknown name, so the text must go on past any NUL.
        const std::string other = "b";
        // std::min and std::max on std::string give byte order, the order the reply must list the
        // names in.
        EXPECT_EQ(toolError(call(R"({"name":"settings_get","arguments":{")" + name.json + R"(":1,"b":2}})")),
                  "Unknown argument(s): " + std::min(name.text, other) + ", " + std::max(name.text, other) +
                      ".");
    }
}

TEST_F(ToolCallsTest, TimerStatusReadsAtTheServerClockWithOrWithoutEmptyArguments) {
    // Both forms read the timer at the fixture's clock; version 7 is what the fake returns.
    for (const auto* params : {R"({"name":"timer_status"})", R"({"name":"timer_status","arguments":{}})"}) {
        const auto reply = call(params);
        EXPECT_EQ(toolError(reply), "") << params;
        EXPECT_EQ(*reply.member("result")->member("structuredContent")->member("version")->wholeNumberValue(),
                  7);
    }
    EXPECT_EQ(source->timerReads, (std::vector<Instant>{now, now}));
}

TEST_F(ToolCallsTest, SessionsGetFindsAnUpperCaseIdAndAnswersInLowerCase) {
    std::string upper = kStoredID;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto reply = call(R"({"name":"sessions_get","arguments":{"id":")" + upper + "\"}}");
    const auto* structured = reply.member("result")->member("structuredContent");
    ASSERT_NE(structured, nullptr);
    EXPECT_EQ(*structured->member("id")->stringValue(), kStoredID);
    // sessions_get answers without a local_day member.
    EXPECT_EQ(structured->member("local_day"), nullptr);
}

TEST_F(ToolCallsTest, SessionsListPassesTheCheckedRequestAndPagesWithHasMore) {
    // Four copies, each 60 × (i + 1) s earlier with a new id, make five sessions in all.
    for (int i = 0; i < 4; ++i) {
        auto extra = source->sessions.front();
        extra.id = UUID::random();
        extra.startedAt -= 60 * (i + 1);
        source->sessions.push_back(extra);
    }
    const std::string base =
        R"({"name":"sessions_list","arguments":{"from":"2026-09-01T00:00:00Z","to":"2026-09-02T00:00:00+02:00",)"
        R"("timezone":"America/Toronto","limit":5.0)";
    const auto first = call(base + "}}");
    const auto* page = first.member("result")->member("structuredContent");
    ASSERT_NE(page, nullptr) << toolError(first);
    EXPECT_EQ(page->member("sessions")->arrayValue()->size(), 5u);
    EXPECT_EQ(*page->member("has_more")->boolValue(), true);
    EXPECT_EQ(*page->member("timezone")->stringValue(), "America/Toronto");
    ASSERT_EQ(source->listRequests.size(), 1u);
    EXPECT_EQ(source->listRequests[0].readAt, now);
    // to is 1788220800 + 86400 - 7200 through its +02:00 offset; the request reaches the source
    // after checking, with readAt from the call's clock.
    EXPECT_EQ(source->listRequests[0].to, 1788220800 + 86400 - 7200);

    // The second page at offset 5 is empty, has_more turns false, and the offset is echoed back.
    const auto next = call(base + R"(,"offset":5}})");
    page = next.member("result")->member("structuredContent");
    EXPECT_EQ(page->member("sessions")->arrayValue()->size(), 0u);
    EXPECT_EQ(*page->member("has_more")->boolValue(), false);
    EXPECT_EQ(*page->member("offset")->wholeNumberValue(), 5);
}

TEST_F(ToolCallsTest, DataFailureIsLoggedAndAnsweredWithTheFixedSentence) {
    // Any set failure turns the reply into the fixed sentence. The log line is "tool <name>
    // failed: " plus the error's message, and settings are read once, with no retry.
    source->failure = DrevanError::database("disk I/O error");
    const auto reply = call(R"({"name":"settings_get"})");
    EXPECT_EQ(toolError(reply), "tarnwick could not read its local data. Open tarnwick once and try again.");
    EXPECT_EQ(diagnostics, std::vector<std::string>{"tool settings_get failed: disk I/O error"});
    EXPECT_EQ(source->settingsReads, 1);

    source->failure = DrevanError::conflict(3, 5);
    call(R"({"name":"timer_status"})");
    EXPECT_EQ(diagnostics.back(),
              "tool timer_status failed: Timer state changed (expected version 3, found 5).");
}

TEST_F(ToolCallsTest, LookupFailureOfSessionsGetIsADataFailureNotAMissingSession) {
    // A failed lookup must not read as a missing session: it gets the data-failure sentence and
    // one log line.
    source->failure = DrevanError::database("Stored session contains invalid enum or identifier data.");
    const auto reply = call(R"({"name":"sessions_get","arguments":{"id":")" + kStoredID + "\"}}");
    EXPECT_EQ(toolError(reply), std::string(ToolCalls::dataFailureMessage));
    EXPECT_EQ(diagnostics.size(), 1u);
}

} // namespace
} // namespace drevan
