#include "DrevanMCP/MCPServer.h"

#include "DrevanCore/Presence/MCPPresenceReporter.h"
#include "DrevanMCP/Diagnostics.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace drevan {

namespace {

bool isBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

MCPServer::MCPServer(std::unique_ptr<ToolHandler> tools, Clock now, MCPPresenceReporter* presence)
    : tools_(std::move(tools)), now_(now ? std::move(now) : Clock(systemNow)), presence_(presence) {}

void MCPServer::stopPresence() noexcept {
    if (presence_ != nullptr)
        presence_->stop();
}

bool MCPServer::write(std::string_view reply, int output) noexcept {
    int error = 0;
    try {
        std::string line;
        line.reserve(reply.size() + 1);
        line.append(reply);
        line.push_back('\n');
        error = writeWhole(output, line);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    if (error == 0)
        return true;
    outputFailed_ = true;
    stopPresence();
    diagnostic(std::string("stdout write failed: ") + std::strerror(error));
    return false;
}

void MCPServer::run(int input, int output) noexcept {
    try {
        std::array<char, readSize> chunk{};
        std::string pending;
        auto answer = [&](std::string_view line) {
            if (auto reply = responseForLine(line))
                write(*reply, output);
        };
        while (true) {
            const ssize_t n = ::read(input, chunk.data(), chunk.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int error = errno;
                diagnostic(std::string("stdin read failed: ") + std::strerror(error));
                stopPresence();
                return;
            }
            if (n == 0) {
                // The last line may end without an LF; it is answered even when it is all blanks.
                if (!pending.empty())
                    answer(pending);
                stopPresence();
                return;
            }
            // Everything already pending holds no LF, so only the new bytes need searching.
            const std::size_t searchFrom = pending.size();
            pending.append(chunk.data(), static_cast<std::size_t>(n));
            const bool newLine = std::memchr(pending.data() + searchFrom, '\n', pending.size() - searchFrom);
            if (pending.size() > requestLimit && !newLine) {
                if (auto reply = errorResponse(nullptr, -32600, std::string(oversizedRequest)).wireText())
                    write(*reply, output);
                if (outputFailed_)
                    return; // write() has already stopped the presence reporter
                pending.clear();
                continue;
            }
            std::size_t start = 0;
            while (true) {
                const auto lf = pending.find('\n', std::max(start, searchFrom));
                if (lf == std::string::npos)
                    break;
                // A copy of its own, so the line never shares storage with the pending bytes.
                const std::string line = pending.substr(start, lf - start);
                start = lf + 1;
                if (!isBlankLine(line))
                    answer(line);
                if (outputFailed_)
                    return;
            }
            pending.erase(0, start);
        }
    } catch (...) {
        // Only allocation can fail here; end serving as a failed read would.
        diagnostic("stdin read failed: out of memory");
        stopPresence();
    }
}

} // namespace drevan
