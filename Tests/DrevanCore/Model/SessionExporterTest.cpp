/*
 * Pins the exact bytes SessionExporter writes for session records as CSV and as compact or pretty
 * JSON. The tests use a two-record fixture: one record with every optional field set and one with
 * none. They cover field quoting, key order, the omission of absent fields, escaping, the repair
 * of ill-formed stored text, and how fractional instants are cut to milliseconds.
 */
#include "DrevanCore/Model/SessionExporter.h"

#include "DrevanCore/Model/StoredText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace drevan;

namespace {

// value() throws std::bad_optional_access if the text is refused, so a mistyped literal fails the
// test instead of giving some other id.
UUID id(const char* text) {
    return UUID::parse(text).value();
}

// A completed focus session with every optional field, and a cancelled short break with none.
std::vector<SessionRecord> fixture() {
    return {
        SessionRecord{.id = id("0f8fad5b-d9cb-469f-a165-70867728950e"),
                      .timerId = id("7c9e6679-7425-40de-944b-e07fc1f90ae7"),
                      .phase = TimerPhase::focus,
                      .startedAt = 1714552200.0,
                      .endedAt = 1714553700.123,
                      .plannedDurationSeconds = 1500,
                      .actualDurationSeconds = 1500,
                      .status = SessionStatus::completed,
                      .projectLabel = "Client, Inc.",
                      .createdAt = 1714553700.9995,
                      .goalID = id("16fd2706-8baf-433b-82eb-8c7fada847da"),
                      .goalTitle = "Draft \"intro\" / v2",
                      .projectID = id("886313e1-3b8a-5372-9b90-0c9aee199e5d")},
        SessionRecord{.id = id("a8098c1a-f86e-11da-bd1a-00112444be1e"),
                      .timerId = id("6fa459ea-ee8a-3ca4-894e-db77e160355e"),
                      .phase = TimerPhase::shortBreak,
                      .startedAt = 1714553700.5,
                      .endedAt = 1714553760.0,
                      .plannedDurationSeconds = 300,
                      .actualDurationSeconds = 60,
                      .status = SessionStatus::cancelled,
                      .projectLabel = std::nullopt,
                      .createdAt = 1714553760.25,
                      .goalID = std::nullopt,
                      .goalTitle = std::nullopt,
                      .projectID = std::nullopt},
    };
}

// Copies the second fixture record, which has no optional fields, and sets only its project label,
// so that one field is the only change in the output.
SessionRecord withLabel(std::string label) {
    auto s = fixture()[1];
    s.projectLabel = std::move(label);
    return s;
}

} // namespace

TEST(SessionExporterTest, CSVBytes) {
    // CSV rows end in CRLF, ids are lowercase, absent optional fields are empty, and instants are
    // UTC with three fraction digits. createdAt 1714553700.9995 is written as .999: the fraction
    // is cut, not rounded up.
    const std::string expected =
        "id,timer_id,phase,started_at,ended_at,planned_duration_seconds,actual_duration_seconds,status,"
        "project_label,created_at,goal_id,goal_title,project_id\r\n"
        "0f8fad5b-d9cb-469f-a165-70867728950e,7c9e6679-7425-40de-944b-e07fc1f90ae7,focus,2024-05-01T08:30:00."
        "000Z,"
        "2024-05-01T08:55:00.123Z,1500,1500,completed,\"Client, Inc.\",2024-05-01T08:55:00.999Z,"
        "16fd2706-8baf-433b-82eb-8c7fada847da,\"Draft \"\"intro\"\" / "
        "v2\",886313e1-3b8a-5372-9b90-0c9aee199e5d\r\n"
        "a8098c1a-f86e-11da-bd1a-00112444be1e,6fa459ea-ee8a-3ca4-894e-db77e160355e,short_break,"
        "2024-05-01T08:55:00.500Z,2024-05-01T08:56:00.000Z,300,60,cancelled,,2024-05-01T08:56:00.250Z,,,\r\n";
    EXPECT_EQ(SessionExporter::csv(fixture()), expected);
}

TEST(SessionExporterTest, CompactJSONBytes) {
    // Keys come in alphabetical order, ids are uppercase, the slash in the goal title is written
    // as \/, and the second record simply lacks the four keys of its absent optional fields.
    const std::string expected =
        R"([{"actual_duration_seconds":1500,"created_at":"2024-05-01T08:55:00.999Z",)"
        R"("ended_at":"2024-05-01T08:55:00.123Z","goal_id":"16FD2706-8BAF-433B-82EB-8C7FADA847DA",)"
        R"("goal_title":"Draft \"intro\" \/ v2","id":"0F8FAD5B-D9CB-469F-A165-70867728950E","phase":"focus",)"
        R"("planned_duration_seconds":1500,"project_id":"886313E1-3B8A-5372-9B90-0C9AEE199E5D",)"
        R"("project_label":"Client, Inc.","started_at":"2024-05-01T08:30:00.000Z","status":"completed",)"
        R"("timer_id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"},)"
        R"({"actual_duration_seconds":60,"created_at":"2024-05-01T08:56:00.250Z",)"
        R"("ended_at":"2024-05-01T08:56:00.000Z","id":"A8098C1A-F86E-11DA-BD1A-00112444BE1E",)"
        R"("phase":"short_break","planned_duration_seconds":300,"started_at":"2024-05-01T08:55:00.500Z",)"
        R"("status":"cancelled","timer_id":"6FA459EA-EE8A-3CA4-894E-DB77E160355E"}])";
    EXPECT_EQ(SessionExporter::json(fixture(), false), expected);
}

TEST(SessionExporterTest, PrettyJSONBytes) {
    const std::vector<SessionRecord> one{fixture()[1]};
    // Pretty output indents by two spaces, puts a space on each side of the colon and ends without
    // a line break.
    const std::string expected = "[\n"
                                 "  {\n"
                                 "    \"actual_duration_seconds\" : 60,\n"
                                 "    \"created_at\" : \"2024-05-01T08:56:00.250Z\",\n"
                                 "    \"ended_at\" : \"2024-05-01T08:56:00.000Z\",\n"
                                 "    \"id\" : \"A8098C1A-F86E-11DA-BD1A-00112444BE1E\",\n"
                                 "    \"phase\" : \"short_break\",\n"
                                 "    \"planned_duration_seconds\" : 300,\n"
                                 "    \"started_at\" : \"2024-05-01T08:55:00.500Z\",\n"
                                 "    \"status\" : \"cancelled\",\n"
                                 "    \"timer_id\" : \"6FA459EA-EE8A-3CA4-894E-DB77E160355E\"\n"
                                 "  }\n"
                                 "]";
    EXPECT_EQ(SessionExporter::json(one, true), expected);

    // Pretty and compact carry the same keys in the same order and the same values.
    const auto sessions = fixture();
    // ordered_json keeps keys in the order they were read, so equal dumps mean the same key order
    // as well as the same values.
    const auto pretty = nlohmann::ordered_json::parse(SessionExporter::json(sessions, true));
    const auto compact = nlohmann::ordered_json::parse(SessionExporter::json(sessions, false));
    EXPECT_EQ(pretty, compact);
    EXPECT_EQ(pretty.dump(), compact.dump());
    // 13 keys when every optional field is present; 9 when the four optional ones are absent.
    EXPECT_EQ(pretty[0].size(), 13u);
    EXPECT_EQ(pretty[1].size(), 9u);
}

TEST(SessionExporterTest, EmptyList) {
    EXPECT_EQ(SessionExporter::json({}, false), "[]");
    EXPECT_EQ(SessionExporter::json({}, true), "[]");
    // An empty list still gets the CSV header row and its CRLF.
    EXPECT_EQ(SessionExporter::csv({}),
              "id,timer_id,phase,started_at,ended_at,planned_duration_seconds,actual_duration_seconds,status,"
              "project_label,created_at,goal_id,goal_title,project_id\r\n");
}

TEST(SessionExporterTest, CSVQuotesOnlyFieldsThatNeedIt) {
    struct Case {
        std::string label;
        std::string field;
    };
    // A field is quoted only when it holds a comma, a double quote, CR or LF, and inner quotes are
    // doubled. Tabs, single quotes, semicolons and non-ASCII text stay bare.
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"tab\tand 'single' quotes; semicolon", "tab\tand 'single' quotes; semicolon"},
        {"caf\xC3\xA9 \xE2\x98\x95", "caf\xC3\xA9 \xE2\x98\x95"},
    };
    // The second fixture record's columns up to project_label, the only column these cases change.
    const std::string prefix =
        "a8098c1a-f86e-11da-bd1a-00112444be1e,6fa459ea-ee8a-3ca4-894e-db77e160355e,"
        "short_break,2024-05-01T08:55:00.500Z,2024-05-01T08:56:00.000Z,300,60,cancelled,";
    for (const auto& c : cases) {
        const std::vector<SessionRecord> one{withLabel(c.label)};
        const std::string csv = SessionExporter::csv(one);
        // Cuts off the header after its first CRLF. A label holding CRLF comes after that point,
        // so it does not disturb the cut.
        const std::string line = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(line, prefix + c.field + ",2024-05-01T08:56:00.250Z,,,\r\n") << c.label;
    }
}

TEST(SessionExporterTest, JSONEscapesControlCharactersAndKeepsUnicode) {
    // The label mixes characters that JSON must escape, control bytes below 0x20, the DEL byte and
    // multi-byte UTF-8.
    const std::vector<SessionRecord> one{withLabel("a/b\\c\"d\n\t\x01\x1F\x7F caf\xC3\xA9 \xF0\x9F\x98\x80")};
    const std::string json = SessionExporter::json(one, false);
    EXPECT_NE(json.find(R"("project_label":"a\/b\\c\"d\n\t\u0001\u001f)"
                        "\x7F caf\xC3\xA9 \xF0\x9F\x98\x80\""),
              std::string::npos)
        << json;
    // Parsing the output back gives the label unchanged, so the escaping loses nothing.
    EXPECT_EQ(nlohmann::json::parse(json)[0]["project_label"], one[0].projectLabel.value());
}

TEST(SessionExporterTest, IllFormedStoredTextStillGivesValidOutput) {
    // The label holds a truncated two-byte sequence and a byte that never starts a UTF-8 sequence.
    const std::vector<SessionRecord> one{withLabel("bad \xC3( and \xFF")};
    const std::string json = SessionExporter::json(one, true);
    const std::string csv = SessionExporter::csv(one);
    EXPECT_TRUE(isValidUTF8(json));
    EXPECT_TRUE(isValidUTF8(csv));
    // Each ill-formed piece becomes one replacement character, in the JSON and in the CSV alike.
    EXPECT_EQ(nlohmann::json::parse(json)[0]["project_label"], "bad \xEF\xBF\xBD( and \xEF\xBF\xBD");
    EXPECT_NE(csv.find(",bad \xEF\xBF\xBD( and \xEF\xBF\xBD,"), std::string::npos);
}

TEST(SessionExporterTest, InstantsAreUTCAndNeverRoundIntoTheNextSecond) {
    auto s = fixture()[1];
    // 1714553699.99999 must give 08:54:59.999; rounding to milliseconds would give 08:55:00.000,
    // which is a different second.
    s.startedAt = 1714553699.99999;
    s.endedAt = 1714553700.0;
    const std::vector<SessionRecord> one{s};
    EXPECT_NE(SessionExporter::csv(one).find(",2024-05-01T08:54:59.999Z,2024-05-01T08:55:00.000Z,"),
              std::string::npos);
    EXPECT_NE(SessionExporter::json(one, false).find(R"("started_at":"2024-05-01T08:54:59.999Z")"),
              std::string::npos);
}
