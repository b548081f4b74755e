#pragma once

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/System/FileDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {

// What one MCP server process publishes about its client: one small JSON file per process in the presence
// folder, rewritten while the client is connected, so the app can tell whether any client is connected.
struct MCPConnectionPresence final {
    UUID instanceID;
    std::int32_t processID = 0;
    std::uint64_t processStartedSeconds = 0;
    std::uint64_t processStartedMicroseconds = 0;
    std::string protocolVersion;
    std::optional<std::string> clientName;
    bool initialized = true;
    Instant updatedAt = 0; // seconds since 1970, as everywhere in the core

    friend bool operator==(const MCPConnectionPresence&, const MCPConnectionPresence&) = default;

    // The file's JSON: keys in field order, the identifier in upper case, `updatedAt` as seconds since
    // 2001-01-01, `clientName` left out when absent. Throws std::bad_alloc only.
    std::string encoded() const;
    // Reads a presence file's JSON; nothing when a required key is missing or of the wrong type.
    static std::optional<MCPConnectionPresence> decode(std::string_view json) noexcept;
};

// The presence folder's rules, shared by the writer and the reader.
namespace MCPPresence {

// How often a connected server rewrites its file.
inline constexpr double heartbeatInterval = 5.0;
// A file older than this no longer counts as a connection and may be deleted.
inline constexpr double expiryInterval = 15.0;
// The largest presence file a reader opens.
inline constexpr std::uintmax_t maximumFileSize = 4096;
inline constexpr std::string_view folderName = "MCPPresence";

// The presence folder beside a database file. Throws std::bad_alloc.
std::filesystem::path directoryBeside(const std::filesystem::path& databasePath);
// The presence folder beside the default database (whose folder is created when missing).
// Throws std::filesystem::filesystem_error.
std::filesystem::path defaultDirectory();
// The file name of one writer's presence: its lower-case identifier and ".json". Throws std::bad_alloc.
std::string fileName(const UUID& instanceID);
// The presence folder opened for reading and writing the files inside it, or nothing (errno set) when it
// cannot be opened. A symbolic link in the folder's place is never followed, by the writer or the reader:
// it fails with ENOTDIR. Everything that follows works through the descriptor, so the folder cannot be
// swapped for a link halfway.
FileDescriptor openFolder(const std::filesystem::path& directory) noexcept;

// The connections whose writer is provably still running and whose file is at most `expiryInterval` old,
// sorted by upper-case identifier. Deletes files that passed every check but are older than
// `expiryInterval` and not live. No folder, or a symbolic link in its place, means no connections (and
// nothing deleted). `directory` absent: the default folder.
// Throws std::filesystem::filesystem_error when the default folder cannot be worked out or the folder
// cannot be listed; a problem with one file only leaves that file out.
std::vector<MCPConnectionPresence> liveConnections(const std::optional<std::filesystem::path>& directory,
                                                   Instant now);

} // namespace MCPPresence

} // namespace drevan
