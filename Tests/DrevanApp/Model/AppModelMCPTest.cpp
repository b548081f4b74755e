/*
 * Checks AppModel's MCP helper features: the JSON configuration text, the clipboard copies of the
 * path, configuration and setup prompt, and the status shown for the helper. The helper path comes
 * from the fake bundle's mcpPath. When no path is set, each copy reports an error and leaves the
 * clipboard untouched. The status tests run the real helper binary through ServerProcess against
 * the same home directory. They move the fake clock between refreshes because the status is read
 * again at most every five seconds. The last test checks that a run which ends while the helper is
 * talking to a client is announced once by the model's next tick.
 */
#include "DrevanApp/Model/AppModel.h"
#include "DrevanCore/Timer/TimerService.h"
#include "ServerProcess.h"
#include "Support/AppTestEnvironment.h"

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

// The exact prompt expected for the path /A/B, which appears on its own line. It is compared
// verbatim, so any wording change in the model must be copied here.
const QString prompt = QStringLiteral(
    "Configure tarnwick as a local, read-only MCP server for this client.\n\n"
    "Use stdio transport with this executable and no arguments:\n"
    "/A/B\n\n"
    "Use `tarnwick` for a new server entry. Inspect existing configuration and preserve unrelated "
    "entries and any existing connection\u2019s name and allowlist. Do not create a duplicate or "
    "configure another client. Preserve the legacy command if it resolves to this build. Allow only "
    "`timer_status`, `sessions_list`, `sessions_get`, `settings_get`; no mutation tools. Verify "
    "initialize and tools/list with stdin left open and a reply within 3 seconds. Explain whether "
    "reconnecting the helper or restarting this client is required; a new task alone is not "
    "guaranteed to reload it.\n\n"
    "tarnwick stores its goals and session data locally. Returned goal/project labels are included. "
    "The MCP client may send tool results to its own service according to that client's privacy "
    "policy.");

// The JSON-RPC initialize request as a single newline-terminated line, since the stdio transport
// reads one message per line.
const std::string initialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},)"
    R"("clientInfo":{"name":"test","version":"1"}}})"
    "\n";

class AppModelMCPTest : public ::testing::Test, public AppTestEnvironment {};

TEST_F(AppModelMCPTest, ConfigurationIsSevenLinesWithEscapedSlashesAndNoFinalLineFeed) {
    // Pretty-printed with two-space indents and " : " separators, with every slash escaped as \/
    // and no final line feed.
    EXPECT_EQ(AppModel::mcpConfiguration(QStringLiteral("/A/B")),
              QStringLiteral("{\n"
                             "  \"mcpServers\" : {\n"
                             "    \"tarnwick\" : {\n"
                             "      \"command\" : \"\\/A\\/B\"\n"
                             "    }\n"
                             "  }\n"
                             "}"));
    // A quote becomes \" and a backslash becomes \\, while the space stays as it is.
    EXPECT_EQ(AppModel::mcpConfiguration(QStringLiteral("/a \"b\"\\c")),
              QStringLiteral("{\n  \"mcpServers\" : {\n    \"tarnwick\" : {\n      \"command\" : "
                             "\"\\/a \\\"b\\\"\\\\c\"\n    }\n  }\n}"));
}

TEST_F(AppModelMCPTest, CopiesPutThePathTheConfigurationAndThePromptOnTheClipboard) {
    // The path is set before makeModel, and each copy below overwrites the clipboard with its own
    // text.
    bundle.mcpPath = QStringLiteral("/A/B");
    AppModel& model = makeModel();
    model.copyMCPPath();
    EXPECT_EQ(desktop.clipboard, QStringLiteral("/A/B"));
    model.copyMCPConfiguration();
    EXPECT_EQ(desktop.clipboard, AppModel::mcpConfiguration(QStringLiteral("/A/B")));
    model.copyMCPSetupPrompt();
    EXPECT_EQ(desktop.clipboard, prompt);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST_F(AppModelMCPTest, AMissingExecutableLeavesTheClipboardAlone) {
    // The default bundle has no helper path.
    AppModel& model = makeModel();
    desktop.clipboard = QStringLiteral("kept");
    model.copyMCPPath();
    EXPECT_EQ(model.lastError(), QStringLiteral("The tarnwick MCP executable is not bundled in this build."));
    // The error is cleared between copies, so each message checked comes from the call just made.
    model.setLastError(std::nullopt);
    model.copyMCPSetupPrompt();
    EXPECT_EQ(model.lastError(), QStringLiteral("The tarnwick MCP executable is not bundled in this build."));
    model.copyMCPConfiguration();
    // Only the configuration copy wraps the missing-helper message in its own prefix.
    EXPECT_EQ(model.lastError(),
              QStringLiteral("tarnwick could not create the MCP configuration: The tarnwick MCP "
                             "executable is not bundled in this build."));
    EXPECT_EQ(desktop.clipboard, QStringLiteral("kept"));
    // A count of zero proves that no write was attempted, not merely that the same text was
    // written back.
    EXPECT_EQ(desktop.clipboardWrites, 0);
    model.refreshMCPStatus();
    EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Unavailable"));
    EXPECT_EQ(model.mcpStatusDetail(), QStringLiteral("The local MCP helper is missing."));
}

TEST_F(AppModelMCPTest, StatusIsReadAtMostOncePerFiveSeconds) {
    AppModel& model = makeModel();
    // The first read happens while the helper is missing.
    model.refreshMCPStatus();
    EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Unavailable"));
    bundle.mcpPath = QStringLiteral(DREVAN_MCP_BINARY);
    time.advance(1);
    // One second later the read is skipped, even though the path now exists.
    model.refreshMCPStatus();
    EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Unavailable")) << "one second later: not read";
    time.advance(4);
    // At five seconds in total a new read happens, so the interval boundary is inclusive.
    model.refreshMCPStatus();
    EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Ready")) << "exactly 5.0 seconds later: read";
    EXPECT_EQ(model.mcpStatusDetail(), QStringLiteral("Waiting for a client"));
}

TEST_F(AppModelMCPTest, ALiveDrevanMCPShowsConnectedUntilItExits) {
    bundle.mcpPath = QStringLiteral(DREVAN_MCP_BINARY);
    // The fake clock is aligned with real time, because the helper is a separate process running
    // on the real clock.
    time.current = systemNow();
    AppModel& model = makeModel();
    {
        ServerProcess server({home.path().string(), {}, false});
        server.send(initialize);
        // A reply line proves that the helper finished initializing before the status is read.
        ASSERT_TRUE(server.readLine());
        time.current = systemNow();
        model.refreshMCPStatus();
        EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Connected"));
        EXPECT_EQ(model.mcpStatusDetail(), QStringLiteral("Read-only \u00b7 Initialized local connection"));
        // The helper exits cleanly once stdin closes, and the scope then ends the process.
        EXPECT_EQ(server.finish(), 0);
    }
    // Five seconds on, the throttle allows a new read, and with no helper running the status falls
    // back to Ready.
    time.current = systemNow() + 5;
    model.refreshMCPStatus();
    EXPECT_EQ(model.mcpStatusText(), QStringLiteral("Ready"));
}

TEST_F(AppModelMCPTest, ARunDrevanMCPFinishesIsAnnouncedOnceAtTheNextTick) {
    // A focus run whose planned end passed 10 seconds ago in real time; the model still sees it running.
    Instant realNow = systemNow();
    {
        auto store = openStore();
        // The service's clock puts the start 1510 seconds before real now. Its ids are numbered
        // separately from the model's own.
        TimerService timer(
            *store, [realNow] { return realNow - 1510; },
            [n = 0u]() mutable { return numberedUUID(0xB0, ++n); });
        timer.startFocus();
    }
    // The model's clock is 100 seconds behind real now, so at refresh the run is still inside its
    // planned time.
    time.current = realNow - 100;
    AppModel& model = makeModel();
    model.refresh();
    ASSERT_TRUE(model.timerStatus().isRunning());
    ASSERT_EQ(model.timerStatus().phase, TimerPhase::focus);

    ServerProcess server({home.path().string(), {}, false});
    server.send(initialize);
    ASSERT_TRUE(server.readLine());
    // The helper is asked for the timer status after its planned end has passed in real time.
    server.send(
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"timer_status","arguments":{}}})"
        "\n");
    ASSERT_TRUE(server.readLine());
    EXPECT_EQ(server.finish(), 0);

    // The clock catches up with real time, and the model's own timer fires once.
    time.current = systemNow();
    scheduler.tick();
    ASSERT_EQ(model.sessionRecords().size(), 1u);
    EXPECT_EQ(model.sessionRecords().back().status, SessionStatus::completed);
    // One notification and one sound are produced, and the notification identifier is the prefix
    // followed by the lowercased session id.
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0].identifier,
              QStringLiteral("tarnwick.session.") +
                  QString::fromStdString(model.sessionRecords().back().id.lowercased()));
    EXPECT_EQ(sounds.played.size(), 1u);
    // Further ticks do not announce the same completion a second time.
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(notifier.posted.size(), 1u);
}

} // namespace
} // namespace drevan::testing
