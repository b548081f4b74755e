// The tools through the built server, bytes in and bytes out.
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"
#include "ServerProcess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace drevan::testing {
namespace {

// Newline-terminated so it is a complete request line; every run starts with it, and toolReplies
// drops its reply.
const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
    R"("capabilities":{},"clientInfo":{"name":"e2e"}}})"
    "\n";

// Creates the data folder under the test's HOME and returns the SQLite path there, so a test can
// prepare the store before the server opens it.
std::string databasePath(const TemporaryFolder& home) {
    const auto folder = std::filesystem::path(home.path()) / ".local" / "share" / "tarnwick";
    std::filesystem::create_directories(folder);
    return (folder / "tarnwick.sqlite3").string();
}

// The reply lines after the initialize reply.
std::vector<std::string> toolReplies(const std::string& output) {
    // Splits on LF. A final piece without LF is kept, and a trailing LF adds no empty line because
    // the loop stops once start reaches the size.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const auto end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    // The first line is the initialize reply.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

// With a fresh HOME both tools answer with defaults. The id comes back as sent, whether number or
// string. Keys come out in sorted order at every level, and the text item holds the same JSON as
// structuredContent.
TEST(ToolCallsEndToEndTest, AnIdleTimerAndTheDefaultSettingsAsExactReplies) {
    TemporaryFolder home;
    const auto run =
        runServer(home.path(), kInitialize + R"({"jsonrpc":"2.0","id":1,"method":"tools/call",)"
                                             R"("params":{"name":"timer_status"}})"
                                             "\n"
                                             R"({"jsonrpc":"2.0","id":"s","method":"tools/call",)"
                                             R"("params":{"name":"settings_get","arguments":{}}})"
                                             "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const std::string timer =
        R"({"cycle_focus_count":0,"goal_id":null,"goal_title":null,"id":null,"phase":null,)"
        R"("planned_duration_seconds":null,"planned_end_at":null,"project_id":null,)"
        R"("project_label":null,"remaining_seconds":null,"started_at":null,"state":"idle",)"
        R"("version":0})";
    const std::string settings =
        R"({"appearance":"dark","focus_duration_seconds":1500,"launch_at_login":false,"long_break_cadence":4,)"
        R"("long_break_duration_seconds":900,"menu_bar_countdown":true,"short_break_duration_seconds":300,)"
        R"("sound_enabled":true,"sound_name":null,"stop_after_break":false,"volume":0.8})";
    // Escaping only double quotes is enough, because these fixed texts hold no backslashes or
    // control characters.
    auto quoted = [](const std::string& json) {
        std::string text;
        for (char c : json) {
            if (c == '"')
                text += '\\';
            text += c;
        }
        return text;
    };
    EXPECT_EQ(toolReplies(run.output),
              (std::vector<std::string>{
                  R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":")" + quoted(timer) +
                      R"(","type":"text"}],"isError":false,"structuredContent":)" + timer + "}}",
                  R"({"id":"s","jsonrpc":"2.0","result":{"content":[{"text":")" + quoted(settings) +
                      R"(","type":"text"}],"isError":false,"structuredContent":)" + settings + "}}",
              }));
}

// The store is closed at the brace, before the server starts. The missing table makes settings_get
// fail with one stderr line carrying the SQLite message. The reply is the fixed sentence with no
// structuredContent, and the exit status is still 0.
TEST(ToolCallsEndToEndTest, AFailedReadIsOneDiagnosticLineAndTheFixedToolError) {
    TemporaryFolder home;
    {
        SQLiteStore store(databasePath(home), SQLiteAccessMode::readWrite);
        store.execute("DROP TABLE settings");
    }
    const auto run = runServer(home.path(), kInitialize + R"({"jsonrpc":"2.0","id":2,"method":"tools/call",)"
                                                          R"("params":{"name":"settings_get"}})"
                                                          "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "tarnwick MCP: tool settings_get failed: no such table: settings\n");
    EXPECT_EQ(
        toolReplies(run.output),
        std::vector<std::string>{R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"tarnwick could )"
                                 R"(not read its local data. Open tarnwick once and try again.",)"
                                 R"("type":"text"}],"isError":true}})"});
}

// The tail of every fixed tool-error reply after its id and jsonrpc members.
const std::string kFixedToolError =
    R"("result":{"content":[{"text":"tarnwick could not read its local data. )"
    R"(Open tarnwick once and try again.","type":"text"}],"isError":true}})";

// A file-size limit (a shell's `ulimit -f`, a container's or a service manager's) makes the reconciling
// write fail; the server must report it as a failed read and go on serving, not die of SIGXFSZ.
TEST(ToolCallsEndToEndTest, AFileSizeLimitFailsTheReconcilingCallAndServingGoesOn) {
    TemporaryFolder home;
    const auto path = databasePath(home);
    // Held open throughout, so the write-ahead log keeps the start of the run below and its index file
    // stays at full size: the only write that grows a file is the server's next log frame.
    SQLiteStore store(path, SQLiteAccessMode::readWrite);
    // The focus started 1510 s ago, past the default 1500-second focus, so reading the timer
    // status has a finished run to write.
    TimerService(store, [] { return systemNow() - (25 * 60 + 10); }).startFocus();
    // The limit is set to the log's current size, so any write that grows a file past it fails.
    const auto logSize = std::filesystem::file_size(path + "-wal");
    ASSERT_GT(logSize, 0u);

    const std::string timerStatus =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"timer_status"}})"
        "\n";
    {
        // Fields in order: HOME, no extra arguments, both output pipes open, and the file-size
        // limit.
        ServerProcess server({home.path(), {}, false, false, logSize});
        server.send(kInitialize);
        ASSERT_TRUE(server.readLine());
        server.send(timerStatus);
        EXPECT_EQ(server.readLine(), R"({"id":1,"jsonrpc":"2.0",)" + kFixedToolError);
        server.send(R"({"jsonrpc":"2.0","id":2,"method":"ping"})"
                    "\n");
        // The ping is still answered after the failed call, so the server went on serving.
        EXPECT_EQ(server.readLine(), R"({"id":2,"jsonrpc":"2.0","result":{}})");
        // Exit status 0, not 128 + signal, shows the process was not killed by the limit.
        EXPECT_EQ(server.finish(), 0);
        EXPECT_EQ(server.errors().rfind("tarnwick MCP: tool timer_status failed: ", 0), 0u)
            << server.errors();
        // Exactly one diagnostic line, starting with the timer_status prefix.
        EXPECT_EQ(std::count(server.errors().begin(), server.errors().end(), '\n'), 1);
    }
    // The failed write left no session behind.
    EXPECT_TRUE(store.allSessions().empty());

    // Without the limit the same call finishes the run, once.
    const auto run = runServer(home.path(), kInitialize + timerStatus);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(toolReplies(run.output).at(0).find(R"("isError":true)"), std::string::npos);
    EXPECT_EQ(store.allSessions().size(), 1u);
}

TEST(ToolCallsEndToEndTest, AFileSizeLimitTooLowToCreateTheStoreIsReportedAtStart) {
    TemporaryFolder home;
    // A limit of 0 makes any write that grows a file fail, including creating the store, so the
    // server exits 1 with nothing on stdout.
    ServerProcess server({home.path(), {}, false, false, 0});
    // Nothing is sent: the server ends before it reads, so a request written to it may find the pipe
    // already closed.
    EXPECT_EQ(server.finish(), 1);
    EXPECT_EQ(server.output(), "");
    EXPECT_EQ(server.errors().rfind("tarnwick MCP: could not open tarnwick's local data store: ", 0), 0u)
        << server.errors();
}

} // namespace
} // namespace drevan::testing
