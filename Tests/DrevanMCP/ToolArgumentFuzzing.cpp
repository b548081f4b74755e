/*
 * Parses each fuzz input as JSON and drops anything that does not parse. It then sends the input's
 * canonical wire text to an MCPServer that has been sent initialize and sits over a FakeDataSource
 * holding one stored session. The input goes in five times: as the arguments of each of the four
 * tools, then as the whole params. checkReply checks every reply, and require aborts on the first
 * broken rule so the fuzzer keeps that input.
 */
#include "ToolArgumentFuzzing.h"

#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/MCPServer.h"
#include "DrevanMCP/ToolCalls.h"
#include "FakeDataSource.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace drevan::testing {

namespace {

// Aborts instead of throwing, so a fuzzer or the corpus replay stops on the exact input, with the
// failed rule printed to stderr first.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "tool check failed: %s\n", what);
        std::abort();
    }
}

// A fresh source for every input, so no state carries from one input to the next; the labelled
// session gives sessions_list and sessions_get data to find.
std::unique_ptr<FakeDataSource> sampleData() {
    auto source = std::make_unique<FakeDataSource>();
    SessionPayload session = storedSessionPayload();
    session.projectLabel = "Thesis";
    source->sessions.push_back(session);
    return source;
}

// A JSON-RPC error ends the check early; every other reply must be a result object with a boolean
// isError and exactly one text content item.
void checkReply(const std::optional<std::string>& reply) {
    require(reply.has_value(), "a tool call is answered");
    require(reply->find('\n') == std::string::npos, "a reply is one line");
    const auto parsed = JSONValue::parse(*reply);
    require(parsed.has_value(), "a reply is JSON");
    // Serializing the parsed reply must reproduce its bytes, which pins one canonical wire form.
    require(parsed->wireText() == *reply, "a reply is in wire form");
    if (parsed->member("error"))
        return;
    const auto* result = parsed->member("result");
    require(result && result->objectValue(), "a reply holds a result or an error");
    const auto* isError = result->member("isError");
    require(isError && isError->boolValue(), "a result says whether it failed");
    const auto* content = result->member("content");
    require(content && content->arrayValue() && content->arrayValue()->size() == 1, "one content item");
    const auto* text = content->arrayValue()->front().member("text");
    require(text && text->stringValue(), "the content item is text");
    // sampleData sets no failure on the fake, so the fixed data-failure sentence here would mean a
    // read failed without cause.
    if (*isError->boolValue()) {
        require(result->member("structuredContent") == nullptr, "a tool error has no structured content");
        require(*text->stringValue() != ToolCalls::dataFailureMessage, "the fixed data never fails to read");
    } else {
        const auto* structured = result->member("structuredContent");
        require(structured != nullptr, "a success has structured content");
        // The text must parse back to exactly the structuredContent member.
        require(JSONValue::parse(*text->stringValue()) == *structured, "the text is the structured content");
    }
}

} // namespace

void checkToolArguments(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto value = JSONValue::parse(input);
    if (!value)
        return;

    // The clock is fixed so replies do not depend on wall time, and the diagnostics callback
    // discards its lines.
    MCPServer server(
        std::make_unique<ToolCalls>(sampleData(), [](std::string_view) {}), [] { return 1788300000.0; },
        nullptr);
    server.responseForLine(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"x",)"
                           R"("capabilities":{},"clientInfo":{}}})");
    // The re-serialized form is used, not the raw input, so spacing or escapes in the input cannot
    // break the request line being built.
    const std::string arguments = *value->wireText();
    // Arguments that are not objects exercise the "must be a JSON object" path of each tool.
    for (const char* tool : {"timer_status", "sessions_list", "sessions_get", "settings_get"}) {
        checkReply(
            server.responseForLine(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" +
                                   std::string(tool) + R"(","arguments":)" + arguments + "}}"));
    }
    // The input as the whole params lets the fuzzer choose the tool name, or leave it out, as
    // well.
    checkReply(server.responseForLine(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":)" +
                                      arguments + "}"));
}

} // namespace drevan::testing
