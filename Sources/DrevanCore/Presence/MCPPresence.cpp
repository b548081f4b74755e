/*
 * Reads and writes presence records and lists the live connections. liveConnections opens the
 * folder once and reaches every entry through that descriptor. Each entry passes through
 * acceptedRecord, which checks its name, file type, size, contents and that the file name matches
 * the record's identifier. A record is live when its process's start time, read afresh, equals the
 * recorded one and its age is within expiryInterval; expired files are deleted. encoded and decode
 * are the two halves of the file format, with updatedAt stored as seconds since the reference
 * date.
 */
#include "DrevanCore/Presence/MCPPresence.h"

#include "DrevanCore/Presence/ProcessIdentity.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/System/SmallFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace drevan {

namespace {

namespace fs = std::filesystem;

// Reads an integer member as T, giving nothing when it is missing, not an integer, or outside T's
// range. For T = uint64_t, -1 fails the minimum check, and 2.5 fails both integer tests.
template <class T> std::optional<T> unsignedMember(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(value);
    }
    if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        // The `value > 0` guard keeps negatives away from the unsigned cast; they were already
        // caught by the minimum check.
        if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (value > 0 &&
             static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return std::nullopt;
        return static_cast<T>(value);
    }
    return std::nullopt;
}

// Everything a reader asks of one entry of the open presence folder before it looks at the writer's
// process.
std::optional<MCPConnectionPresence> acceptedRecord(int folder, const std::string& name) {
    const fs::path path(name);
    // Checked first. It also skips the reporter's temporaries, which are named like ".x.json.<id>"
    // and so do not end in ".json".
    if (path.extension() != ".json")
        return std::nullopt;
    struct stat info {};
    // The folder descriptor plus AT_SYMLINK_NOFOLLOW stats the entry itself, never what a link
    // points to.
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return std::nullopt;
    // Oversized files are refused before any byte is read.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > MCPPresence::maximumFileSize)
        return std::nullopt;
    // A link is refused at the open too: the entry may have been replaced since it was looked at.
    const auto contents = readSmallFile(folder, name, MCPPresence::maximumFileSize, SymbolicLinks::refuse);
    if (!contents)
        return std::nullopt;
    auto record = MCPConnectionPresence::decode(*contents);
    if (!record)
        return std::nullopt;
    // The stem must equal the identifier in lower case, exactly. A record filed under another
    // identifier's name, or under an upper-case name, is ignored.
    if (path.stem().string() != record->instanceID.lowercased())
        return std::nullopt;
    // A process ID below 1, or a record not marked initialized, never counts.
    if (record->processID < 1 || !record->initialized)
        return std::nullopt;
    return record;
}

[[noreturn]] void throwUnreadableFolder(const fs::path& folder, int error) {
    throw fs::filesystem_error("Couldn't read the MCP presence folder", folder,
                               std::error_code(error, std::generic_category()));
}

} // namespace

std::string MCPConnectionPresence::encoded() const {
    // ordered_json keeps keys in insertion order, so the file lists them in field order.
    nlohmann::ordered_json json;
    json["instanceID"] = instanceID.uppercased();
    json["processID"] = processID;
    json["processStartedSeconds"] = processStartedSeconds;
    json["processStartedMicroseconds"] = processStartedMicroseconds;
    json["protocolVersion"] = protocolVersion;
    if (clientName)
        json["clientName"] = *clientName;
    json["initialized"] = initialized;
    json["updatedAt"] = secondsSinceReferenceDate(updatedAt);
    // Invalid UTF-8 cannot reach here (names are cleaned by the writer), but never let it throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<MCPConnectionPresence> MCPConnectionPresence::decode(std::string_view text) noexcept {
    try {
        // Parsing with exceptions off yields a discarded value for malformed text instead of
        // throwing.
        const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return std::nullopt;
        MCPConnectionPresence record;

        const auto id = json.find("instanceID");
        if (id == json.end() || !id->is_string())
            return std::nullopt;
        const auto uuid = UUID::parse(id->get_ref<const std::string&>());
        if (!uuid)
            return std::nullopt;
        record.instanceID = *uuid;

        const auto pid = json.find("processID");
        if (pid == json.end() || !pid->is_number_integer())
            return std::nullopt;
        // Unsigned values above INT64_MAX are clamped, then fail the int32 range check below.
        // Negative IDs pass here and are rejected later by acceptedRecord.
        const auto pidValue =
            pid->is_number_unsigned()
                ? static_cast<std::int64_t>(std::min<std::uint64_t>(pid->get<std::uint64_t>(), INT64_MAX))
                : pid->get<std::int64_t>();
        if (pidValue < std::numeric_limits<std::int32_t>::min() ||
            pidValue > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        record.processID = static_cast<std::int32_t>(pidValue);

        const auto seconds = unsignedMember<std::uint64_t>(json, "processStartedSeconds");
        const auto micros = unsignedMember<std::uint64_t>(json, "processStartedMicroseconds");
        if (!seconds || !micros)
            return std::nullopt;
        record.processStartedSeconds = *seconds;
        record.processStartedMicroseconds = *micros;

        const auto version = json.find("protocolVersion");
        if (version == json.end() || !version->is_string())
            return std::nullopt;
        record.protocolVersion = version->get<std::string>();

        const auto name = json.find("clientName");
        // A null clientName is treated like a missing one.
        if (name != json.end() && !name->is_null()) {
            if (!name->is_string())
                return std::nullopt;
            record.clientName = name->get<std::string>();
        }

        const auto initialized = json.find("initialized");
        if (initialized == json.end() || !initialized->is_boolean())
            return std::nullopt;
        record.initialized = initialized->get<bool>();

        const auto updated = json.find("updatedAt");
        // updatedAt may be written as an integer or a float; both are read as double.
        if (updated == json.end() || !updated->is_number())
            return std::nullopt;
        const double sinceReference = updated->get<double>();
        if (!std::isfinite(sinceReference))
            return std::nullopt;
        record.updatedAt = instantFromReferenceDate(sinceReference);
        return record;
    } catch (...) {
        return std::nullopt;
    }
}

namespace MCPPresence {

fs::path directoryBeside(const fs::path& databasePath) {
    return databasePath.parent_path() / folderName;
}

fs::path defaultDirectory() {
    return directoryBeside(SQLiteStore::defaultDatabasePath());
}

std::string fileName(const UUID& instanceID) {
    return instanceID.lowercased() + ".json";
}

FileDescriptor openFolder(const fs::path& directory) noexcept {
    return FileDescriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::vector<MCPConnectionPresence> liveConnections(const std::optional<fs::path>& directory, Instant now) {
    const fs::path folder = directory ? *directory : defaultDirectory();
    FileDescriptor opened = openFolder(folder);
    // A missing folder, or a link in its place, means no connections. Any other failure throws
    // with the saved errno, saved because lstat may overwrite it.
    if (!opened) {
        const int error = errno;
        struct stat info {};
        if (error == ENOENT || (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)))
            return {};
        throwUnreadableFolder(folder, error);
    }
    // On success fdopendir takes over the descriptor. `opened` is released only after that, so the
    // descriptor is closed exactly once.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(opened.get()), &::closedir);
    if (!listing)
        throwUnreadableFolder(folder, errno);
    opened.release();
    // The listing's own descriptor is used for fstatat and unlinkat, so every check and deletion
    // stays inside the folder that was opened.
    const int descriptor = ::dirfd(listing.get());

    std::vector<MCPConnectionPresence> live;
    for (;;) {
        // readdir returns null both at the end and on error; errno, cleared first, tells them
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            if (errno != 0)
                throwUnreadableFolder(folder, errno);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const auto record = acceptedRecord(descriptor, name);
        if (!record)
            continue;
        // Age in seconds; it is negative when the record's time is ahead of `now`.
        const double age = now - record->updatedAt;
        // A reused process ID fails here, because the new process's start time differs from the
        // recorded one.
        const auto started = processStartTime(record->processID);
        const bool sameProcess = started && started->seconds == record->processStartedSeconds &&
                                 started->microseconds == record->processStartedMicroseconds;
        // With expiryInterval 15: age 10 with a matching process is live. Age 20 is deleted
        // whether or not the process still runs. Age 10 with a dead process, or a negative age, is
        // neither listed nor deleted.
        if (sameProcess && age >= 0 && age <= expiryInterval)
            live.push_back(*record);
        else if (age > expiryInterval)
            ::unlinkat(descriptor, name.c_str(), 0); // a failure leaves the file for the next reader
    }
    // Identifiers order by their bytes exactly as their upper-case texts do.
    std::sort(live.begin(), live.end(),
              [](const auto& a, const auto& b) { return a.instanceID < b.instanceID; });
    return live;
}

} // namespace MCPPresence

} // namespace drevan
