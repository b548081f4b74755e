/*
 * Tests the argument parsing behind sessions_list and the string helpers. Arguments are built as
 * JSON text and passed as parsed objects. Each call either yields the checked request or throws a
 * ToolArgumentError, whose message is compared in full. The failure cases pin the order in which
 * rules are checked. The first failing rule is the only one reported: missing from, unknown names,
 * missing to or timezone, value types, timestamp syntax, from before to, range length, zone name,
 * phase, status, label, limit, offset.
 */
#include "DrevanMCP/ToolArguments.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

// Fails the current test when the text is not a JSON object, but still returns an empty object so
// the caller can carry on.
JSONValue::Object parsedObject(std::string_view json) {
    auto value = JSONValue::parse(json);
    EXPECT_TRUE(value && value->objectValue()) << json;
    return value && value->objectValue() ? *value->objectValue() : JSONValue::Object{};
}

// Returns "" when parseSessionList accepts the arguments. Any exception other than
// ToolArgumentError escapes and fails the test.
std::string failureOf(std::string_view argumentsJSON) {
    try {
        tools::parseSessionList(parsedObject(argumentsJSON), [] { return 5000.0; });
    } catch (const ToolArgumentError& e) {
        return e.message();
    }
    return "";
}

struct TimestampCase {
    std::string text;
    std::optional<double> instant;
};

TEST(ToolArgumentsTest, ReadsOnlyRFC3339TimestampsWithAZone) {
    // The base instant for every case; offsets and fractions are added to or subtracted from it.
    const double september1 = 1788220800; // 2026-09-01T00:00:00Z
    // A +02:00 offset means local time ahead of UTC, so the instant is 7200 s earlier; -05:30 adds
    // 19800. Only the exact form is read: upper-case T and Z, a colon in the offset, a non-empty
    // fraction, two-digit fields, real calendar dates, hours below 24, no second 60, and nothing
    // before or after.
    const std::vector<TimestampCase> cases{
        {"2026-09-01T00:00:00Z", september1},
        {"2026-09-01T00:00:00+02:00", september1 - 7200},
        {"2026-09-01T00:00:00-05:30", september1 + 19800},
        {"2026-09-01T00:00:00.250Z", september1 + 0.25},
        {"2026-09-01T00:00:00.5+00:00", september1 + 0.5},
        {"2026-09-01T00:00:00.123456Z", september1 + 0.123456},
        {"2024-02-29T12:00:00Z", 1709208000},
        {"2026-09-01T00:00:00", std::nullopt},
        {"2026-09-01T00:00:00+0200", std::nullopt},
        {"2026-09-01t00:00:00z", std::nullopt},
        {"2026-09-01t00:00:00Z", std::nullopt},
        {"2026-09-01T00:00:00z", std::nullopt},
        {"2026-09-01 00:00:00Z", std::nullopt},
        {"2026-09-01T00:00:00.Z", std::nullopt},
        {"2026-9-01T00:00:00Z", std::nullopt},
        {"2026-09-01T00:00Z", std::nullopt},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-09-01T24:00:00Z", std::nullopt},
        {"2026-09-01T23:59:60Z", std::nullopt},
        {"2026-09-01T00:00:00+24:00", std::nullopt},
        {" 2026-09-01T00:00:00Z", std::nullopt},
        {"2026-09-01T00:00:00ZZ", std::nullopt},
        {"", std::nullopt},
        {"Z", std::nullopt},
    };
    // Presence is asserted first so a mismatch stops before either optional is dereferenced; 1e-6
    // absorbs double rounding of fractional seconds.
    for (const auto& c : cases) {
        const auto instant = tools::parseTimestamp(c.text);
        ASSERT_EQ(instant.has_value(), c.instant.has_value()) << c.text;
        if (instant) {
            EXPECT_NEAR(*instant, *c.instant, 1e-6) << c.text;
        }
    }
}

struct FailureCase {
    std::string arguments;
    std::string message;
};

// A fixed valid from, to and timezone. valid() appends one extra member, so each case isolates one
// optional argument.
const std::string kFrom = R"("from":"2026-09-01T00:00:00Z")";
const std::string kTo = R"("to":"2026-09-08T00:00:00Z")";
const std::string kZone = R"("timezone":"UTC")";
std::string valid(const std::string& extra = "") {
    return "{" + kFrom + "," + kTo + "," + kZone + (extra.empty() ? "" : "," + extra) + "}";
}

TEST(ToolArgumentsTest, SessionListArgumentsFailWithTheFirstRuleInOrder) {
    const std::string fromMessage =
        "'from' must be an RFC 3339 timestamp with a UTC offset, such as 2026-09-01T00:00:00Z.";
    const std::string zoneMessage =
        "'timezone' must be a recognized IANA timezone such as America/Toronto or UTC.";
    const std::string limitMessage = "'limit' must be an integer from 1 through 500.";
    const std::string labelMessage =
        "'project_label' must be an exact label of 1 through 48 characters without surrounding whitespace.";
    // The "nowhere" zones show that 'to' and the range length are checked before the zone name.
    // The +02:00 case shows from and to are compared as instants, not as text. Equal instants are
    // refused, so the range is strict. When phase and status are both bad, phase is reported; when
    // limit and offset both are, limit is. Non-integral, string, null, boolean and huge limits all
    // get the same message.
    const std::vector<FailureCase> cases{
        {"{}", "Missing required argument 'from'."},
        {R"({"zeta":1,"b":2,"a":3,"from":"x"})", "Unknown argument(s): a, b, zeta."},
        // Presence of all three comes before any parsing.
        {R"({"from":"bad","timezone":"UTC"})", "Missing required argument 'to'."},
        {R"({"from":"bad","to":"bad"})", "Missing required argument 'timezone'."},
        {R"({"from":1,"to":"x","timezone":"UTC"})", "'from' must be a non-empty string."},
        {R"({"from":null,"to":"x","timezone":"UTC"})", "'from' must be a non-empty string."},
        {R"({"from":"x","to":"x","timezone":""})", "'timezone' must be a non-empty string."},
        {R"({"from":"2026-09-01T00:00:00","to":"bad","timezone":"UTC"})", fromMessage},
        {R"({"from":"2026-09-01T00:00:00+0200","to":"bad","timezone":"UTC"})", fromMessage},
        {"{" + kFrom + R"(,"to":"2026-09-08","timezone":"nowhere"})",
         "'to' must be an RFC 3339 timestamp with a UTC offset, such as 2026-09-08T00:00:00Z."},
        {R"({"from":"2026-09-01T00:00:00Z","to":"2026-09-01T00:00:00Z","timezone":"UTC"})",
         "'from' must be earlier than 'to'."},
        {R"({"from":"2026-09-01T02:00:00+02:00","to":"2026-09-01T00:00:00Z","timezone":"UTC"})",
         "'from' must be earlier than 'to'."},
        {R"({"from":"2026-09-02T00:00:00Z","to":"2026-09-01T00:00:00Z","timezone":"UTC"})",
         "'from' must be earlier than 'to'."},
        {R"({"from":"2026-09-01T00:00:00Z","to":"2027-09-02T00:00:01Z","timezone":"nowhere"})",
         "The requested range cannot exceed 366 days; paginate longer history by time range."},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"utc"})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"CET "})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"europe/paris"})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"+02:00"})", zoneMessage},
        // A zone name is never a path.
        {"{" + kFrom + "," + kTo + R"(,"timezone":"../../etc/passwd"})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"/etc/localtime"})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"posixrules"})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"Europe/../Europe/Paris"})", zoneMessage},
        {"{" + kFrom + "," + kTo + R"(,"timezone":"localtime"})", zoneMessage},
        {valid(R"("phase":"")"), "'phase' must be a non-empty string."},
        {valid(R"("phase":null)"), "'phase' must be a non-empty string."},
        {valid(R"("phase":"Focus")"), "'phase' must be one of: focus, long_break, short_break."},
        {valid(R"("status":"done")"), "'status' must be one of: cancelled, completed."},
        {valid(R"("phase":"Focus","status":"done")"),
         "'phase' must be one of: focus, long_break, short_break."},
        {valid(R"("project_label":"")"), "'project_label' must be a non-empty string."},
        {valid(R"("project_label":" Work")"), labelMessage},
        {valid(R"("project_label":"Work\u2028")"), labelMessage},
        {valid(R"("project_label":"Work\u00a0")"), labelMessage},
        {valid(R"("project_label":")" + std::string(49, 'x') + "\""), labelMessage},
        {valid(R"("project_label":"a\tb")"), "'project_label' contains unsupported control characters."},
        {valid(R"("project_label":"a\r\nb")"), "'project_label' contains unsupported control characters."},
        {valid(R"("project_label":"a\u0085b")"), "'project_label' contains unsupported control characters."},
        {valid(R"("project_label":"a\u0000b")"), "'project_label' contains unsupported control characters."},
        {valid(R"("limit":0)"), limitMessage},
        {valid(R"("limit":501)"), limitMessage},
        {valid(R"("limit":2.5)"), limitMessage},
        {valid(R"("limit":"20")"), limitMessage},
        {valid(R"("limit":null)"), limitMessage},
        {valid(R"("limit":true)"), limitMessage},
        {valid(R"("limit":1e300)"), limitMessage},
        {valid(R"("limit":18446744073709551615)"), limitMessage},
        {valid(R"("offset":-1)"), "'offset' must be an integer from 0 through 100000."},
        {valid(R"("offset":100001)"), "'offset' must be an integer from 0 through 100000."},
        {valid(R"("limit":0,"offset":-1)"), limitMessage},
    };
    // The arguments text is streamed with a mismatch to name the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.arguments), c.message) << c.arguments;
}

TEST(ToolArgumentsTest, AcceptsTheLongestRangeAndTheEdgesOfEveryArgument) {
    // A range of one millisecond is enough. limit 20.0 passes as a whole number. Both ends of
    // limit and offset are inclusive, and exactly 48 label characters pass.
    const std::vector<std::string> accepted{
        // 366 days exactly (2027 has no 29 February).
        R"({"from":"2026-09-01T00:00:00Z","to":"2027-09-02T00:00:00Z","timezone":"UTC"})",
        R"({"from":"2026-09-01T00:00:00Z","to":"2026-09-01T00:00:00.001Z","timezone":"Europe/Paris"})",
        valid(R"("limit":1,"offset":0)"),
        valid(R"("limit":500,"offset":100000)"),
        valid(R"("limit":20.0)"),
        valid(R"("phase":"long_break","status":"cancelled")"),
        valid(R"("project_label":")" + std::string(48, 'x') + "\""),
        valid(R"("project_label":"x   y")"), // inner spaces are part of the label
    };
    for (const auto& arguments : accepted)
        EXPECT_EQ(failureOf(arguments), "") << arguments;
}

// Each loop appends one character. For the accented label that is 2 code points in 3 bytes, so 144
// bytes in all; for the emoji it is 25 bytes, so 1200 bytes. Both labels are accepted at 48
// characters and refused at 49 once "x" is added, so the count is by character, not by byte or
// code point.
TEST(ToolArgumentsTest, CountsLabelLengthInUserPerceivedCharacters) {
    // "é" written as e + U+0301 and a family emoji of seven code points are one character each.
    std::string accented;
    for (int i = 0; i < 48; ++i)
        accented += "e\u0301";
    std::string emoji;
    for (int i = 0; i < 48; ++i)
        emoji += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    for (const auto& label : {accented, emoji}) {
        // The label is set on the object directly, so no JSON escaping of it is needed.
        JSONValue::Object arguments = parsedObject(valid());
        arguments["project_label"] = JSONValue(label);
        const auto request = tools::parseSessionList(arguments, [] { return 0.0; });
        EXPECT_EQ(request.projectLabel, label);
        arguments["project_label"] = JSONValue(label + "x");
        EXPECT_THROW(tools::parseSessionList(arguments, [] { return 0.0; }), ToolArgumentError);
    }
}

// The clock is read exactly once and its value becomes readAt. from is 1788220800 - 7200 through
// the +02:00 offset. to is 1788220800 + 7 × 86400 = 1788825600. A limit sent as 20.0 becomes 20,
// and unsent optionals stay nullopt.
TEST(ToolArgumentsTest, BuildsTheRequestWithDefaultsAndTheZoneAsSent) {
    int clockReads = 0;
    const auto request = tools::parseSessionList(
        parsedObject(
            R"({"from":"2026-09-01T00:00:00+02:00","to":"2026-09-08T00:00:00Z","timezone":"Europe/Paris",)"
            R"("phase":"focus","limit":20.0})"),
        [&] {
            ++clockReads;
            return 1234.5;
        });
    EXPECT_EQ(clockReads, 1);
    EXPECT_EQ(request.readAt, 1234.5);
    EXPECT_EQ(request.from, 1788220800 - 7200);
    EXPECT_EQ(request.to, 1788825600);
    EXPECT_EQ(request.phase, "focus");
    EXPECT_EQ(request.status, std::nullopt);
    EXPECT_EQ(request.projectLabel, std::nullopt);
    EXPECT_EQ(request.timezone.identifier(), "Europe/Paris");
    EXPECT_EQ(request.timezoneIdentifier, "Europe/Paris");
    EXPECT_EQ(request.limit, 20);
    EXPECT_EQ(request.offset, 0);

    // With no limit or offset given, the defaults are 100 and 0, and the zone identifier is kept
    // exactly as sent.
    const auto defaults = tools::parseSessionList(parsedObject(valid()), [] { return 0.0; });
    EXPECT_EQ(defaults.limit, 100);
    EXPECT_EQ(defaults.offset, 0);
    EXPECT_EQ(defaults.timezoneIdentifier, "UTC");
}

// A value of spaces only passes as non-empty and comes back unchanged; objects and arrays throw;
// an absent optional string is nullopt.
TEST(ToolArgumentsTest, RequiredStringKeepsSpacesAndRefusesOtherKinds) {
    EXPECT_EQ(tools::requiredString("id", parsedObject(R"({"id":"   "})")), "   ");
    EXPECT_THROW(tools::requiredString("id", parsedObject(R"({"id":{}})")), ToolArgumentError);
    EXPECT_THROW(tools::requiredString("id", parsedObject(R"({"id":[]})")), ToolArgumentError);
    EXPECT_EQ(tools::optionalString("x", parsedObject("{}")), std::nullopt);
}

} // namespace
} // namespace drevan
