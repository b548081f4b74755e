// The server in process: what the end-to-end tests cannot reach cheaply.
#include "DrevanMCP/MCPServer.h"
#include "DrevanCore/Presence/MCPPresenceReporter.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace drevan {
namespace {

// The client asks for protocolVersion "p"; the tests below show the server records and answers
// with its own version instead.
const std::string initialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"p","capabilities":{},"clientInfo":{"name":"n"}}})";

// Records each tools/call's id and a copy of its params, or nullopt when params were absent, and
// returns reply unchanged. Because the server sends that reply as it is, the replies below carry
// id 0 whatever the request's id was.
class RecordingTools final : public ToolHandler {
public:
    JSONValue reply = JSONValue::Object{{"jsonrpc", "2.0"}, {"id", 0}, {"result", JSONValue::Object{}}};
    std::vector<std::pair<JSONValue, std::optional<JSONValue>>> calls;

    JSONValue callTool(MCPServer&, const JSONValue& id, const JSONValue* params) override {
        calls.emplace_back(id, params ? std::optional<JSONValue>(*params) : std::nullopt);
        return reply;
    }
};

TEST(MCPServerTest, ToolCallsReachTheHandlerOnlyAfterInitialize) {
    auto tools = std::make_unique<RecordingTools>();
    auto* recorded = tools.get();
    // The last constructor argument is the presence reporter, and null means no presence is
    // published.
    MCPServer server(std::move(tools), nullptr, nullptr);
    const std::string call = R"({"jsonrpc":"2.0","id":"c","method":"tools/call","params":{"name":"x"}})";
    EXPECT_EQ(
        server.responseForLine(call),
        R"({"error":{"code":-32002,"message":"Server is not initialized. Call initialize first."},"id":"c","jsonrpc":"2.0"})");
    // The gated call never reached the handler.
    EXPECT_TRUE(recorded->calls.empty());
    ASSERT_TRUE(server.responseForLine(initialize));
    EXPECT_TRUE(server.initialized());
    EXPECT_EQ(server.responseForLine(call), R"({"id":0,"jsonrpc":"2.0","result":{}})");
    // The missing name is not rejected here: MCPServer forwards tools/call as it is, and the name
    // check belongs to the tool layer.
    EXPECT_EQ(server.responseForLine(R"({"jsonrpc":"2.0","id":2,"method":"tools/call"})"),
              R"({"id":0,"jsonrpc":"2.0","result":{}})");
    ASSERT_EQ(recorded->calls.size(), 2u);
    EXPECT_EQ(recorded->calls[0].first, JSONValue("c"));
    EXPECT_EQ(recorded->calls[0].second, *JSONValue::parse(R"({"name":"x"})"));
    EXPECT_EQ(recorded->calls[1].first, JSONValue(2));
    // Absent params reach the handler as a null pointer, recorded as nullopt.
    EXPECT_FALSE(recorded->calls[1].second.has_value());
}

TEST(MCPServerTest, WithoutAToolLayerToolsCallIsNotAMethod) {
    // With no tool handler, tools/call is not a known method even after initialize.
    MCPServer server(nullptr, nullptr, nullptr);
    ASSERT_TRUE(server.responseForLine(initialize));
    EXPECT_EQ(
        server.responseForLine(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"x"}})"),
        R"({"error":{"code":-32601,"message":"Method not found: tools/call"},"id":3,"jsonrpc":"2.0"})");
}

TEST(MCPServerTest, AReplyWithoutJSONTextIsNotSent) {
    auto tools = std::make_unique<RecordingTools>();
    // Infinity has no JSON text, so the server cannot serialize this reply.
    tools->reply = JSONValue::Object{{"result", std::numeric_limits<double>::infinity()}};
    MCPServer server(std::move(tools), nullptr, nullptr);
    ASSERT_TRUE(server.responseForLine(initialize));
    // responseForLine returns nullopt, so no line is written at all.
    EXPECT_FALSE(server.responseForLine(R"({"jsonrpc":"2.0","id":3,"method":"tools/call"})").has_value());
}

TEST(MCPServerTest, APresenceFailureIsLoggedAndTheClientInitializedAnyway) {
    testing::TemporaryFolder folder;
    const auto blocked = std::filesystem::path(folder.path()) / "file";
    std::ofstream(blocked) << "x";
    // The presence folder would lie under a regular file, so starting presence fails.
    MCPPresenceReporter presence(blocked / "MCPPresence");
    MCPServer server(nullptr, nullptr, &presence);
    ::testing::internal::CaptureStderr();
    const auto reply = server.responseForLine(initialize);
    const auto errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(server.initialized());
    ASSERT_TRUE(reply);
    // The failure does not change the reply, which still carries the server's protocol version.
    EXPECT_NE(reply->find("\"protocolVersion\":\"2025-06-18\""), std::string::npos);
    EXPECT_EQ(errors.rfind("tarnwick MCP: could not publish local connection status: ", 0), 0u) << errors;
    EXPECT_EQ(errors.back(), '\n');
    // No connection is recorded after the failed start.
    EXPECT_FALSE(presence.connection().has_value());
}

TEST(MCPServerTest, AClientWithoutATextNameIsRecordedWithoutOne) {
    // A missing, numeric or null name all leave clientName empty instead of failing initialize.
    for (const char* clientInfo : {"{}", R"({"name":5})", R"({"name":null})"}) {
        testing::TemporaryFolder folder;
        MCPPresenceReporter presence(std::filesystem::path(folder.path()) / "MCPPresence");
        MCPServer server(nullptr, nullptr, &presence);
        ASSERT_TRUE(server.responseForLine(
            std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"p",)") +
            R"("capabilities":{},"clientInfo":)" + clientInfo + "}}"));
        const auto record = presence.connection();
        ASSERT_TRUE(record) << clientInfo;
        EXPECT_FALSE(record->clientName.has_value()) << clientInfo;
        // The recorded version is the server's, not the client's "p".
        EXPECT_EQ(record->protocolVersion, "2025-06-18");
    }
}

TEST(MCPServerTest, AnInitializeAfterAFailedPresenceStartTriesAgain) {
    testing::TemporaryFolder folder;
    const auto blocked = std::filesystem::path(folder.path()) / "data";
    std::ofstream(blocked) << "x";
    MCPPresenceReporter presence(blocked / "MCPPresence");
    MCPServer server(nullptr, nullptr, &presence);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(server.responseForLine(initialize));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(presence.connection());

    // With the blocking file gone, the next initialize starts presence again; a failed start does
    // not count as the one-time publish.
    std::filesystem::remove(blocked);
    ASSERT_TRUE(server.responseForLine(initialize));
    EXPECT_TRUE(presence.connection());
    EXPECT_TRUE(std::filesystem::exists(presence.filePath()));
}

TEST(MCPServerTest, AFailedReadEndsServingWithItsDiagnostic) {
    testing::TemporaryFolder folder;
    MCPPresenceReporter presence(std::filesystem::path(folder.path()) / "MCPPresence");
    // Presence is started directly so the test can check that run removes the file on its way out.
    presence.start("2025-06-18", std::nullopt);
    ASSERT_TRUE(std::filesystem::exists(presence.filePath()));
    // Reading a directory fails with EISDIR.
    const int input = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    // The output pipe is never read; this test only needs a descriptor to pass to run.
    MCPServer server(nullptr, nullptr, &presence);
    ::testing::internal::CaptureStderr();
    server.run(input, output[1]);
    const auto errors = ::testing::internal::GetCapturedStderr();
    // A read error ends run with one diagnostic line naming the system error.
    EXPECT_EQ(errors, "tarnwick MCP: stdin read failed: Is a directory\n");
    EXPECT_FALSE(std::filesystem::exists(presence.filePath()));
    ::close(input);
    ::close(output[0]);
    ::close(output[1]);
}

} // namespace
} // namespace drevan
