#include "LineFuzzing.h"

#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/MCPServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace drevan::testing {

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "line check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

// The same bytes as a whole input stream through the serving loop: every reply it writes is one line of
// JSON-RPC, and there is never more than one reply per line of input.
void checkStream(std::string_view input) {
    int pipeEnds[2];
    if (input.size() > 60'000 || ::pipe(pipeEnds) != 0)
        return;
    const int output = ::memfd_create("replies", 0);
    if (output < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return;
    }
    // Fits in the pipe's buffer, so the loop can be run after the write on this one thread.
    require(::write(pipeEnds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()),
            "input written");
    ::close(pipeEnds[1]);
    MCPServer server(
        nullptr, [] { return 1'000'000'000.0; }, nullptr);
    server.run(pipeEnds[0], output);
    ::close(pipeEnds[0]);

    std::string replies;
    char buffer[65536];
    ssize_t n = 0;
    ::lseek(output, 0, SEEK_SET);
    while ((n = ::read(output, buffer, sizeof buffer)) > 0)
        replies.append(buffer, static_cast<std::size_t>(n));
    ::close(output);
    require(!server.outputFailed(), "the output did not fail");
    require(replies.empty() || replies.back() == '\n', "every reply ends with LF");
    const auto lines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
    require(static_cast<std::size_t>(std::count(replies.begin(), replies.end(), '\n')) <= lines,
            "at most one reply per line");
    std::size_t start = 0;
    while (start < replies.size()) {
        const auto end = replies.find('\n', start);
        const auto parsed = JSONValue::parse(std::string_view(replies).substr(start, end - start));
        require(parsed && parsed->member("jsonrpc"), "each reply line is JSON-RPC");
        start = end + 1;
    }
}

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

    checkStream(line);
}

} // namespace drevan::testing
