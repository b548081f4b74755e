#pragma once

#include "DrevanCore/Model/Time.h"
#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/ToolHandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {

class MCPPresenceReporter;

// The stdio MCP server: reads newline-delimited JSON-RPC requests, answers each with at most one line, in
// order, on one thread.
class MCPServer final {
public:
    static constexpr std::size_t readSize = 8192;
    // A request may hold at most this many bytes; only more is over the limit.
    static constexpr std::size_t requestLimit = 1'048'576;
    static constexpr std::string_view protocolVersion = "2025-06-18";

    // `tools` may be null: `tools/call` is then an unknown method. `presence` may be null, or must outlive
    // the server.
    MCPServer(std::unique_ptr<ToolHandler> tools, Clock now, MCPPresenceReporter* presence);

    // Serves `input` until end of input, a failed read or a failed write, then stops the presence
    // reporter. Never throws.
    void run(int input, int output) noexcept;

    // One request line (without its LF) to the bytes of its reply; nothing for a notification or a reply
    // that has no JSON text. Throws std::bad_alloc only.
    std::optional<std::string> responseForLine(std::string_view line);

    // The reply envelope of one request whose envelope passed every check. `params` is null when absent.
    // Throws only what the tool handler throws (which should be nothing but std::bad_alloc).
    JSONValue handleRequest(const JSONValue& id, const std::string& method, const JSONValue* params);

    // Writes the reply and an LF whole. On failure marks the output failed, stops the presence reporter
    // and writes the "stdout write failed: " diagnostic. Returns whether the write succeeded.
    bool write(std::string_view reply, int output) noexcept;

    // The JSON-RPC result envelope. Throws std::bad_alloc.
    static JSONValue resultResponse(const JSONValue& id, JSONValue result);
    // The JSON-RPC error envelope. Throws std::bad_alloc.
    static JSONValue errorResponse(JSONValue id, std::int64_t code, std::string message);

    // The four tool definitions, built once. Throws std::bad_alloc only.
    static const std::vector<JSONValue>& toolDefinitions();

    bool initialized() const noexcept { return initialized_; }
    bool outputFailed() const noexcept { return outputFailed_; }
    Instant now() const { return now_(); }

private:
    // The refusal of a line past `requestLimit`, whether it arrives whole or is still being read.
    static constexpr std::string_view oversizedRequest = "Request exceeds the 1 MiB limit.";

    JSONValue initialize(const JSONValue& id, const JSONValue* params);
    void stopPresence() noexcept;

    std::unique_ptr<ToolHandler> tools_;
    Clock now_;
    bool initialized_ = false;
    MCPPresenceReporter* presence_;
    bool outputFailed_ = false;
};

} // namespace drevan
