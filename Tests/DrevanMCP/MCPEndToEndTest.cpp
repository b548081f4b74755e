// Drives the built DrevanMCP over pipes and compares the bytes it writes.
#include "ServerProcess.h"
#include "Support/TemporaryFolder.h"

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Presence/MCPPresence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace drevan::testing {
namespace {

namespace fs = std::filesystem;

// The exact bytes the server writes for a successful initialize with id 1. Members appear in
// sorted key order. protocolVersion is 2025-06-18 even though initializeRequest asks for
// 1999-01-01, so the server answers with its own version rather than echoing the client's.
const std::string initializeReply =
    R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"instructions":"tarnwick )"
    R"(exposes no user-directed mutations. Its local read tools return timer, session, and non-sensitive )"
    R"(settings data.","protocolVersion":"2025-06-18","serverInfo":{"name":"tarnwick","version":"0.2.0"}}})";

// Both id and clientInfo are spliced in as raw JSON text, so callers pass "1" for a number and
// must include the quotes for a string id.
std::string initializeRequest(std::string_view id = "1",
                              std::string_view clientInfo = R"({"name":"client"})") {
    return R"({"jsonrpc":"2.0","id":)" + std::string(id) +
           R"(,"method":"initialize","params":{"protocolVersion":"1999-01-01","capabilities":{},"clientInfo":)" +
           std::string(clientInfo) + "}}";
}

// Builds the expected error reply in the server's sorted member order. message is inserted without
// escaping, so it must hold no quote or backslash. id is raw JSON, which is why string ids are
// passed as R"("n")".
std::string error(std::string_view id, int code, std::string_view message) {
    return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + std::string(message) +
           R"("},"id":)" + std::string(id) + R"(,"jsonrpc":"2.0"})";
}

// Every item, the last one included, is followed by an LF, so no request relies on the
// end-of-input rule.
std::string lines(std::initializer_list<std::string> items) {
    std::string out;
    for (const auto& item : items)
        out += item + "\n";
    return out;
}

// The folder under HOME where an initialized server publishes its presence record.
fs::path presenceFolder(const TemporaryFolder& home) {
    return fs::path(home.path()) / ".local/share/tarnwick/MCPPresence";
}

// The error_code overload turns a missing folder into an empty list instead of an exception, so
// tests can assert that nothing was published.
std::vector<fs::path> presenceFiles(const TemporaryFolder& home) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(presenceFolder(home), ignored))
        files.push_back(entry.path());
    return files;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh temporary folder that the server uses as HOME, so no state carries
// between tests.
class MCPEndToEndTest : public ::testing::Test {
protected:
    TemporaryFolder home;
};

TEST_F(MCPEndToEndTest, AnyArgumentIsRefusedBeforeAnythingIsOpened) {
    // The empty string counts as an argument too: any argc above one is refused with status 64 and
    // the usage line.
    for (const std::string argument : {"--help", ""}) {
        const auto run = runServer(home.path(), "", {argument});
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.errors, "tarnwick MCP: usage: DrevanMCP\n");
        EXPECT_EQ(run.output, "");
    }
    // An empty HOME proves the refusal happens before the data store or presence folder is
    // created.
    EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST_F(MCPEndToEndTest, AStoreThatCannotBeOpenedEndsWithStatusOne) {
    // A file where the data folder should be.
    const auto blocked = fs::path(home.path()) / "blocked";
    // Passing this regular file as HOME makes creating the store's folders under it fail.
    std::ofstream(blocked) << "not a folder";
    const auto run = runServer(blocked.string(), initializeRequest() + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    // rfind at position 0 is a prefix test, because the text after the colon depends on the
    // system's error.
    EXPECT_EQ(run.errors.rfind("tarnwick MCP: could not open tarnwick's local data store: ", 0), 0u)
        << run.errors;
    // The failure is reported as exactly one diagnostic line.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
}

TEST_F(MCPEndToEndTest, EmptyInputEndsQuietlyWithoutPresence) {
    // With no initialize the server never creates the presence folder, and empty input is a clean
    // exit with status 0.
    const auto run = runServer(home.path(), "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(fs::exists(presenceFolder(home)));
}

TEST_F(MCPEndToEndTest, HandshakeAndGatingAnswerInOrder) {
    // Fourteen lines go in: ping works before initialize, while tools/list and tools/call are
    // gated. An initialize without an id is a notification and initializes nothing. Malformed
    // initialize params are rejected without initializing. A repeated initialize is answered
    // again.
    const auto run = runServer(
        home.path(),
        lines(
            {R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
             R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})",
             R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"timer_status"}})",
             R"({"jsonrpc":"2.0","method":"initialize","params":{"protocolVersion":"x","capabilities":{},"clientInfo":{}}})",
             R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})",
             R"({"jsonrpc":"2.0","id":5,"method":"initialize","params":{"protocolVersion":"x","capabilities":[],"clientInfo":{}}})",
             R"({"jsonrpc":"2.0","id":6,"method":"initialize","params":{"protocolVersion":"x","capabilities":{}}})",
             R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})", initializeRequest(),
             R"({"jsonrpc":"2.0","method":"notifications/initialized"})", initializeRequest(),
             R"({"jsonrpc":"2.0","id":8,"method":"tools/list","params":[]})",
             R"({"jsonrpc":"2.0","id":9,"method":"tools/list","params":{"cursor":"c"}})",
             R"({"jsonrpc":"2.0","id":"n","method":"tools/call","params":{"arguments":{}}})"}));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::istringstream out(run.output);
    std::vector<std::string> replies;
    for (std::string line; std::getline(out, line);)
        replies.push_back(line);
    // Fourteen requests minus the two notifications (the id-less initialize and
    // notifications/initialized) leave twelve replies.
    ASSERT_EQ(replies.size(), 12u) << run.output;
    const char* notInitialized = "Server is not initialized. Call initialize first.";
    const char* badInitialize = "initialize requires protocolVersion, capabilities, and clientInfo objects.";
    EXPECT_EQ(replies[0], R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(replies[1], error("2", -32002, notInitialized));
    EXPECT_EQ(replies[2], error("3", -32002, notInitialized));
    // The initialize without an id was a notification: no reply, and nothing initialized.
    EXPECT_EQ(replies[3], error("4", -32002, notInitialized));
    EXPECT_EQ(replies[4], error("5", -32602, badInitialize));
    EXPECT_EQ(replies[5], error("6", -32602, badInitialize));
    EXPECT_EQ(replies[6], error("7", -32002, notInitialized));
    EXPECT_EQ(replies[7], initializeReply);
    EXPECT_EQ(replies[8], initializeReply);
    // The envelope accepts array params, but tools/list itself demands an object, so this is
    // -32602 rather than -32600.
    EXPECT_EQ(replies[9], error("8", -32602, "tools/list params must be an object when provided."));
    // Only the prefix is compared here; the full catalogue bytes are checked in
    // ToolListIsTheFixedCatalogue. An unknown cursor is accepted.
    EXPECT_EQ(replies[10].rfind(R"({"id":9,"jsonrpc":"2.0","result":{"tools":[{"description":)", 0), 0u);
    // The missing name reaches the tool layer because the server is initialized by now, and the
    // string id "n" is echoed back.
    EXPECT_EQ(replies[11], error(R"("n")", -32602, "tools/call requires a string 'name'."));
    // The final reply also ends with an LF.
    EXPECT_EQ(run.output.substr(run.output.size() - 1), "\n");
}

TEST_F(MCPEndToEndTest, ToolListIsTheFixedCatalogue) {
    const auto run = runServer(
        home.path(), lines({initializeRequest(), R"({"jsonrpc":"2.0","id":"a","method":"tools/list"})",
                            R"({"jsonrpc":"2.0","id":"b","method":"tools/list","params":{}})"}));
    std::istringstream out(run.output);
    std::string first, second, third;
    // The first line is the initialize reply and is not compared.
    std::getline(out, first);
    std::getline(out, second);
    std::getline(out, third);
    const std::string expected =
        R"({"id":"a","jsonrpc":"2.0","result":{"tools":[{"description":"Read tarnwick's current timer state. This tool cannot start, stop, or edit the timer.","inputSchema":{"additionalProperties":false,"properties":{},"required":[],"type":"object"},"name":"timer_status"},)"
        R"({"description":"List canonical local sessions in deterministic newest-first order. The range is inclusive at 'from' and exclusive at 'to'. local_day is derived from each session's started_at using the required IANA timezone.","inputSchema":{"additionalProperties":false,"properties":{)"
        R"("from":{"description":"Inclusive RFC 3339 timestamp with UTC offset.","type":"string"},)"
        R"("limit":{"default":100,"maximum":500,"minimum":1,"type":"integer"},)"
        R"("offset":{"default":0,"maximum":100000,"minimum":0,"type":"integer"},)"
        R"("phase":{"enum":["focus","short_break","long_break"],"type":"string"},)"
        R"("project_label":{"description":"Exact, case-sensitive project label; omit to include all labels.","maxLength":48,"minLength":1,"type":"string"},)"
        R"("status":{"enum":["completed","cancelled"],"type":"string"},)"
        R"("timezone":{"description":"IANA timezone used only to derive local_day, for example America/Toronto or UTC.","type":"string"},)"
        R"("to":{"description":"Exclusive RFC 3339 timestamp with UTC offset; range may not exceed 366 days.","type":"string"}},"required":["from","to","timezone"],"type":"object"},"name":"sessions_list"},)"
        R"({"description":"Read one canonical session by its stable UUID.","inputSchema":{"additionalProperties":false,"properties":{"id":{"description":"Session UUID.","type":"string"}},"required":["id"],"type":"object"},"name":"sessions_get"},)"
        R"({"description":"Read non-sensitive tarnwick timer settings.","inputSchema":{"additionalProperties":false,"properties":{},"required":[],"type":"object"},"name":"settings_get"}]}})";
    // The whole catalogue is compared byte for byte, including tool order, sorted member order and
    // schema limits.
    EXPECT_EQ(second, expected);
    auto withIdB = expected;
    // The id is the first member of the reply, so the first quoted "a" in the text is the id.
    // Swapping it shows that empty params {} give the same reply as no params.
    withIdB.replace(withIdB.find("\"a\""), 3, "\"b\"");
    EXPECT_EQ(third, withIdB);
}

// One request line with the reply the server must write for it. An empty reply means the server
// must write no line at all.
struct EnvelopeCase {
    const char* request;
    const char* reply; // empty: no reply at all
};

TEST_F(MCPEndToEndTest, EnvelopeChecksAnswerInTheirOrderWithTheirIds) {
    const EnvelopeCase cases[] = {
        {"not json", R"({"error":{"code":-32700,"message":"Invalid JSON."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":1,"method":"ping",})",
         R"({"error":{"code":-32700,"message":"Invalid JSON."},"id":null,"jsonrpc":"2.0"})"},
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])",
         R"({"error":{"code":-32600,"message":"A JSON-RPC request must be an object."},"id":null,"jsonrpc":"2.0"})"},
        {R"("ping")",
         R"({"error":{"code":-32600,"message":"A JSON-RPC request must be an object."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":2.0,"id":1,"method":"ping"})",
         R"({"error":{"code":-32600,"message":"Invalid JSON-RPC 2.0 request."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0 ","id":1,"method":"ping"})",
         R"({"error":{"code":-32600,"message":"Invalid JSON-RPC 2.0 request."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"id":1,"method":"ping"})",
         R"({"error":{"code":-32600,"message":"Invalid JSON-RPC 2.0 request."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":1,"method":""})",
         R"({"error":{"code":-32600,"message":"Invalid JSON-RPC 2.0 request."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":1,"method":7})",
         R"({"error":{"code":-32600,"message":"Invalid JSON-RPC 2.0 request."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"1.0","id":true,"method":"ping"})",
         R"({"error":{"code":-32600,"message":"Invalid JSON-RPC 2.0 request."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":true,"method":"ping"})",
         R"({"error":{"code":-32600,"message":"A JSON-RPC id must be a string, number, or null."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":[1],"method":"ping"})",
         R"({"error":{"code":-32600,"message":"A JSON-RPC id must be a string, number, or null."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":{},"method":"ping","params":3})",
         R"({"error":{"code":-32600,"message":"A JSON-RPC id must be a string, number, or null."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","method":"ping","params":3})",
         R"({"error":{"code":-32600,"message":"JSON-RPC params must be an object or array."},"id":null,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":"p","method":"ping","params":null})",
         R"({"error":{"code":-32600,"message":"JSON-RPC params must be an object or array."},"id":"p","jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","method":"no/such","params":{}})", ""},
        {R"({"jsonrpc":"2.0","id":9,"method":"Initialize"})",
         R"({"error":{"code":-32601,"message":"Method not found: Initialize"},"id":9,"jsonrpc":"2.0"})"},
        {R"({"jsonrpc":"2.0","id":9,"method":"a/b \"q\" \u00e9"})",
         "{\"error\":{\"code\":-32601,\"message\":\"Method not found: a/b \\\"q\\\" "
         "\xC3\xA9\"},\"id\":9,\"jsonrpc\":\"2.0\"}"},
        {R"({"jsonrpc":"2.0","id":42,"method":"ping"})", R"({"id":42,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":42.5,"method":"ping"})", R"({"id":42.5,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":1E6,"method":"ping"})", R"({"id":1000000,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":"s","method":"ping"})", R"({"id":"s","jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":-7,"method":"ping"})", R"({"id":-7,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":18446744073709551615,"method":"ping","params":[]})",
         R"({"id":18446744073709551615,"jsonrpc":"2.0","result":{}})"},
        {R"({"method":"ping","id":1,"jsonrpc":"2.0","extra":{"x":[1,2]}})",
         R"({"id":1,"jsonrpc":"2.0","result":{}})"},
    };
    // All cases go to one server run, so each error must leave the server serving and replies must
    // keep input order.
    std::string input;
    std::string expected;
    for (const auto& c : cases) {
        input += std::string(c.request) + "\n";
        // An empty reply adds nothing to the expected output.
        if (*c.reply != '\0')
            expected += std::string(c.reply) + "\n";
    }
    const auto run = runServer(home.path(), input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, expected);
}

// ---- Line rules ----

const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
const std::string pong = R"({"id":1,"jsonrpc":"2.0","result":{}})";
const std::string invalidJSON =
    R"({"error":{"code":-32700,"message":"Invalid JSON."},"id":null,"jsonrpc":"2.0"})";
// The limit is 1 MiB, that is 1,048,576 bytes of line content.
const std::string overLimit =
    R"({"error":{"code":-32600,"message":"Request exceeds the 1 MiB limit."},"id":null,"jsonrpc":"2.0"})";

struct LineCase {
    const char* name;
    std::string input;
    std::string output;
};

// A request padded with spaces inside the object to exactly `size` bytes.
std::string pingOfSize(std::size_t size) {
    // The request without its closing brace is 39 bytes, so size must be at least 40. For
    // 1,048,576 it adds 1,048,536 spaces and then the brace.
    std::string request = R"({"jsonrpc":"2.0","id":1,"method":"ping")";
    request += std::string(size - request.size() - 1, ' ');
    request += "}";
    return request;
}

TEST_F(MCPEndToEndTest, LineRules) {
    const LineCase cases[] = {
        {"crlf", ping + "\r\n" + ping + "\r\n", pong + "\n" + pong + "\n"},
        {"blank lines", "\n \n\t\r\n\r\n   \t \n" + ping + "\n\n", pong + "\n"},
        {"form feed is not blank", "\f\n", invalidJSON + "\n"},
        {"last line without LF", ping + "\n" + ping, pong + "\n" + pong + "\n"},
        {"three spaces at end of input", "   ", invalidJSON + "\n"},
        {"notification then end", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
        {"exactly the limit", pingOfSize(1'048'576) + "\n", pong + "\n"},
        {"one byte over", pingOfSize(1'048'577) + "\n" + ping + "\n", overLimit + "\n" + pong + "\n"},
        {"exactly the limit at end of input", pingOfSize(1'048'576), pong + "\n"},
        {"two MiB without LF", std::string(2 * 1'048'576, 'x') + "\n" + ping + "\n",
         overLimit + "\n" + invalidJSON + "\n" + pong + "\n"},
    };
    // Each case runs in its own server, so one case's leftover bytes cannot affect the next.
    for (const auto& c : cases) {
        const auto run = runServer(home.path(), c.input);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.errors, "") << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
    }
}

TEST_F(MCPEndToEndTest, ManyRequestsInOneWriteAreAnsweredInOrder) {
    std::string input;
    std::string expected;
    // 2000 pings go in one input. runServer writes from a thread while finish drains the replies,
    // so the output pipe filling up cannot stall the run.
    for (int i = 0; i < 2000; ++i) {
        input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"ping"})" + "\n";
        expected += R"({"id":)" + std::to_string(i) + R"(,"jsonrpc":"2.0","result":{}})" + "\n";
    }
    const auto run = runServer(home.path(), input);
    EXPECT_EQ(run.output, expected);
}

TEST_F(MCPEndToEndTest, ARequestSplitOverSeveralWritesIsAnsweredOnceItsLineEnds) {
    // The true/false options here keep the output pipe open, so replies can be read one by one
    // with readLine.
    ServerProcess server({home.path(), {}, false});
    // The first 10 bytes and the rest arrive as separate writes; the reply may only come once the
    // LF is sent.
    server.send(ping.substr(0, 10));
    server.send(ping.substr(10));
    server.send("\n");
    EXPECT_EQ(server.readLine(), pong);
    // finish closes the input, and the resulting end of input ends the server with status 0.
    EXPECT_EQ(server.finish(), 0);
}

TEST_F(MCPEndToEndTest, AClosedStandardOutputEndsServingAndRemovesPresence) {
    // The test closes its reading end of the server's output before the spawn, so the first reply
    // write fails with EPIPE.
    ServerProcess server({home.path(), {}, true});
    server.send(initializeRequest() + "\n" + ping + "\n");
    // A failed stdout write ends serving with status 0 and one diagnostic line, not death by
    // SIGPIPE.
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(server.errors(), "tarnwick MCP: stdout write failed: Broken pipe\n");
    // initialize created the presence folder and its file; the failed write removed the file.
    EXPECT_TRUE(fs::is_directory(presenceFolder(home)));
    EXPECT_TRUE(presenceFiles(home).empty());
}

TEST_F(MCPEndToEndTest, AStandardDescriptorClosedAtStartIsNeverReused) {
    // The server starts with descriptor 1 closed, so the next descriptor it opens, such as the
    // database, could take number 1 if the server did not guard against that.
    ServerProcess server({home.path(), {}, false, true});
    server.send(initializeRequest() + "\n" + ping + "\n");
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(server.errors(), "");
    const auto database = readFile(fs::path(home.path()) / ".local/share/tarnwick/tarnwick.sqlite3");
    // The length argument keeps the trailing NUL of the 16-byte SQLite header; without it the NUL
    // would be dropped.
    EXPECT_EQ(database.substr(0, 16), std::string("SQLite format 3\0", 16));
    // No reply text may have been written into the database file through a reused descriptor 1.
    EXPECT_EQ(database.find("jsonrpc"), std::string::npos);
    EXPECT_TRUE(presenceFiles(home).empty());
}

// ---- Presence ----

TEST_F(MCPEndToEndTest, TheFirstInitializePublishesPresenceUntilEndOfInput) {
    ServerProcess server({home.path(), {}, false});
    // A ping before initialize is answered without creating any presence file.
    server.send(ping + "\n");
    ASSERT_EQ(server.readLine(), pong);
    EXPECT_TRUE(presenceFiles(home).empty());

    // before and after bracket the initialize, so the record's updatedAt can be checked against
    // real time.
    const double before = secondsSinceReferenceDate(systemNow());
    // Control characters, DEL and U+2028 are removed from the client name, while the ordinary
    // space before "app" is kept.
    server.send(initializeRequest("1", R"({"name":"Claude\r\n\tDesk\u007ftop\u2028 app","version":"1"})") +
                "\n");
    ASSERT_EQ(server.readLine(), initializeReply);
    const double after = secondsSinceReferenceDate(systemNow());

    const auto files = presenceFiles(home);
    ASSERT_EQ(files.size(), 1u);
    const auto file = files.front();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The record is readable only by its owner (0600), and the folder holding it is 0700.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    struct stat folderInfo {};
    ASSERT_EQ(::stat(presenceFolder(home).c_str(), &folderInfo), 0);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);

    const auto first = readFile(file);
    const auto json = nlohmann::json::parse(first);
    const auto id = json.at("instanceID").get<std::string>();
    // The file name is the lowercased instanceID plus ".json".
    EXPECT_EQ(file.filename().string(), [&] {
        std::string lower = id;
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower + ".json";
    }());
    // The record keeps the id in upper case, so it differs from the lowercased file stem.
    EXPECT_NE(id, file.stem().string()); // upper case in the record
    EXPECT_EQ(json.at("processID").get<int>(), server.pid());
    EXPECT_EQ(json.at("protocolVersion"), "2025-06-18");
    EXPECT_EQ(json.at("clientName"), "ClaudeDesktop app");
    EXPECT_EQ(json.at("initialized"), true);
    const double updatedAt = json.at("updatedAt").get<double>();
    // One second of slack on each side absorbs the rounding of the stored time.
    EXPECT_GE(updatedAt, before - 1);
    EXPECT_LE(updatedAt, after + 1);
    std::vector<std::string> keys;
    // ordered_json keeps the members in file order, so the key order itself can be checked; plain
    // json sorts keys.
    const auto ordered = nlohmann::ordered_json::parse(first);
    for (const auto& item : ordered.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"instanceID", "processID", "processStartedSeconds",
                                              "processStartedMicroseconds", "protocolVersion", "clientName",
                                              "initialized", "updatedAt"}));

    // The reader counts it as live while its writer runs.
    const auto live = MCPPresence::liveConnections(presenceFolder(home), systemNow());
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.front().processID, server.pid());

    // A second initialize leaves the record as it is.
    server.send(initializeRequest("1", R"({"name":"other"})") + "\n");
    ASSERT_EQ(server.readLine(), initializeReply);
    // A second initialize, even with another client name, rewrites nothing: the bytes, updatedAt
    // included, stay identical.
    EXPECT_EQ(readFile(file), first);

    EXPECT_EQ(server.finish(), 0);
    // End of input removes the record file; the folder stays, which is why only its contents are
    // checked.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(presenceFiles(home).empty());
}

TEST_F(MCPEndToEndTest, APresenceFolderReplacedByALinkIsNotPublishedThrough) {
    const auto elsewhere = fs::path(home.path()) / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(presenceFolder(home).parent_path());
    // The presence folder's path is a symbolic link to another folder.
    fs::create_directory_symlink(elsewhere, presenceFolder(home));

    ServerProcess server({home.path(), {}, false});
    server.send(initializeRequest() + "\n");
    ASSERT_EQ(server.readLine(), initializeReply);
    // The server refuses to write through the link, yet still answers initialize and later
    // requests.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    server.send(ping + "\n");
    EXPECT_EQ(server.readLine(), pong);
    EXPECT_EQ(server.finish(), 0);
    // The refusal is reported once, as a single diagnostic line.
    EXPECT_EQ(server.errors().rfind("tarnwick MCP: could not publish local connection status: ", 0), 0u)
        << server.errors();
    EXPECT_EQ(std::count(server.errors().begin(), server.errors().end(), '\n'), 1);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(fs::is_symlink(presenceFolder(home)));
}

TEST_F(MCPEndToEndTest, AKilledServersPresenceStopsCountingAndIsCleanedUp) {
    fs::path file;
    Instant updatedAt = 0;
    {
        ServerProcess server({home.path(), {}, false});
        server.send(initializeRequest() + "\n");
        ASSERT_EQ(server.readLine(), initializeReply);
        const auto files = presenceFiles(home);
        ASSERT_EQ(files.size(), 1u);
        file = files.front();
        // The stored updatedAt is converted to an Instant so the reader can be run at chosen times
        // relative to it.
        updatedAt =
            instantFromReferenceDate(nlohmann::json::parse(readFile(file)).at("updatedAt").get<double>());
        ::kill(server.pid(), SIGKILL);
        // A death by signal is reported as 128 plus the signal number, 137 for SIGKILL.
        EXPECT_EQ(server.finish(), 128 + SIGKILL);
    }
    // Fresh but its process is gone: not live, kept.
    EXPECT_TRUE(MCPPresence::liveConnections(presenceFolder(home), updatedAt + 1).empty());
    EXPECT_TRUE(fs::exists(file));
    // Past the expiry: deleted by the reader.
    EXPECT_TRUE(MCPPresence::liveConnections(presenceFolder(home), updatedAt + 15.5).empty());
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
} // namespace drevan::testing
