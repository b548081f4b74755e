#pragma once

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Presence/MCPPresence.h"
#include "DrevanCore/Presence/ProcessIdentity.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace drevan {

// Publishes this process's presence file while an MCP client is connected: written on `start`, rewritten
// on a heartbeat thread, deleted on `stop` and on destruction. `start` and `stop` are serialised, so the
// file exists when `start` returns and is gone when `stop` returns.
class MCPPresenceReporter final {
public:
    using Interval = std::chrono::duration<double>;
    // This process's start time as the kernel reports it now; nothing when it cannot be read.
    using StartTimeReader = std::function<std::optional<ProcessStartTime>()>;

    // Makes a stopped reporter with a fresh random identifier; touches no file. `now` stamps each write,
    // `heartbeat` is the rewrite period and `startTime` reads this process's start time (tests replace
    // all three; the default reads /proc).
    explicit MCPPresenceReporter(std::filesystem::path directory, Clock now = systemNow,
                                 Interval heartbeat = Interval(MCPPresence::heartbeatInterval),
                                 StartTimeReader startTime = {});
    ~MCPPresenceReporter();
    MCPPresenceReporter(const MCPPresenceReporter&) = delete;
    MCPPresenceReporter& operator=(const MCPPresenceReporter&) = delete;

    const UUID& instanceID() const noexcept { return instanceID_; }
    const std::filesystem::path& directory() const noexcept { return directory_; }
    std::filesystem::path filePath() const;

    // Writes the presence file and starts the heartbeat; does nothing while already started (the first
    // client's record stays). The protocol version is cut to 32 characters; the client name loses line
    // breaks and ASCII control characters and is cut to 80 characters.
    // Throws std::system_error (folder or file) or std::runtime_error (this process's start time cannot be
    // read); the reporter then stays stopped.
    void start(std::string_view protocolVersion, const std::optional<std::string>& clientName);

    // Stops the heartbeat and deletes the file. Harmless when not started, and when called again.
    void stop() noexcept;

    // The record last written, while started.
    std::optional<MCPConnectionPresence> connection() const;

private:
    void publishLocked();
    void heartbeatLoop();

    const UUID instanceID_;
    const std::filesystem::path directory_;
    const Clock now_;
    const Interval heartbeat_;
    const StartTimeReader startTime_;

    // Serialises start and stop, the two operations that change whether the reporter runs.
    std::mutex lifecycle_;
    // Guards the fields below; the heartbeat thread takes it for each rewrite.
    mutable std::mutex state_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<MCPConnectionPresence> connection_;
    std::thread heartbeatThread_;
};

} // namespace drevan
