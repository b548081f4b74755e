#include "LineFuzzing.h"

#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/MCPServer.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace drevan::testing {

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "line check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

void checkLine(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    if (const auto value = JSONValue::parse(line)) {
        const auto text = value->wireText();
        require(text.has_value(), "a parsed value has wire text");
        const auto again = JSONValue::parse(*text);
        require(again.has_value(), "wire text reads back");
        // A number without a fraction is written as an integer and reads back as a whole number, so the
        // text, not the value, is the fixed point.
        require(again->wireText() == text, "wire text is stable");
        require(*value == *value, "equality is reflexive");
    }

    // A fresh server each time: the handshake state must not leak between inputs.
    MCPServer server(
        nullptr, [] { return 1'000'000'000.0; }, nullptr);
    for (int round = 0; round < 2; ++round) {
        const auto reply = server.responseForLine(line);
        if (!reply)
            continue;
        require(reply->find('\n') == std::string::npos, "a reply is one line");
        const auto parsed = JSONValue::parse(*reply);
        require(parsed.has_value(), "a reply is JSON");
        require(parsed->wireText() == *reply, "a reply is in wire form");
        const auto* version = parsed->member("jsonrpc");
        require(version && version->stringValue() && *version->stringValue() == "2.0",
                "a reply is JSON-RPC 2.0");
        require((parsed->member("result") == nullptr) != (parsed->member("error") == nullptr),
                "a reply holds a result or an error");
    }
}

} // namespace drevan::testing
