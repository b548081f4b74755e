#include "DrevanCore/Presence/MCPPresenceReporter.h"

#include "DrevanCore/Presence/ProcessIdentity.h"

#include "DrevanCore/Model/TextRules.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace drevan {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throwErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// The first `limit` user-perceived characters (extended grapheme clusters) of the text.
std::string prefixCharacters(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t count = 0;
    for (const auto character : text::graphemeClusters(text)) {
        if (count++ == limit)
            break;
        out.append(character);
    }
    return out;
}

// Drops every character that is a line break (CR LF included) or a single ASCII control code point, then
// keeps the first 80 characters.
std::string cleanedClientName(std::string_view name) {
    std::string kept;
    for (const auto character : text::graphemeClusters(name)) {
        const auto first = static_cast<unsigned char>(character.front());
        const bool asciiControl = character.size() == 1 && (first < 0x20 || first == 0x7F);
        if (asciiControl || text::isLineBreak(text::codePoints(character).front()))
            continue;
        kept.append(character);
    }
    return prefixCharacters(kept, 80);
}

// Creates the folder and any missing parents, each owner-only.
void createPrivateDirectories(const fs::path& directory) {
    std::vector<fs::path> missing;
    for (fs::path p = directory; !p.empty(); p = p.parent_path()) {
        struct stat info {};
        if (::stat(p.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throwErrno(ENOTDIR, "Couldn't create the folder " + p.string());
            break;
        }
        if (errno != ENOENT)
            throwErrno(errno, "Couldn't create the folder " + p.string());
        missing.push_back(p);
        if (p == p.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            throwErrno(errno, "Couldn't create the folder " + it->string());
    }
}

// The presence folder, open for writing the file inside it; a symbolic link in its place is refused.
FileDescriptor openPresenceFolder(const fs::path& directory) {
    FileDescriptor folder = MCPPresence::openFolder(directory);
    if (!folder) {
        const int error = errno;
        struct stat info {};
        const bool link = ::lstat(directory.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        throwErrno(error, "Couldn't open the folder " + directory.string() +
                              (link ? " (a symbolic link stands in its place)" : ""));
    }
    return folder;
}

// Replaces the entry `name` of the open folder in one step by a complete new file. The temporary file is
// created owner-only, so the record is never readable by anyone else, not even for a moment, and the
// rename keeps that mode.
void writeAtomically(int folder, const fs::path& target, const std::string& bytes) {
    const std::string name = target.filename().string();
    std::string temporary;
    FileDescriptor file;
    for (int attempt = 0; !file; ++attempt) {
        temporary = "." + name + "." + UUID::random().lowercased();
        file.reset(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR));
        if (!file && (errno != EEXIST || attempt == 3))
            throwErrno(errno, "Couldn't write " + target.string());
    }
    auto fail = [&](int error) {
        file.reset();
        ::unlinkat(folder, temporary.c_str(), 0);
        throwErrno(error, "Couldn't write " + target.string());
    };
    if (::fchmod(file.get(), 0600) != 0)
        fail(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(file.get()) != 0)
        fail(errno);
    if (::close(file.release()) != 0)
        fail(errno);
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        fail(errno);
}

} // namespace

MCPPresenceReporter::MCPPresenceReporter(fs::path directory, Clock now, Interval heartbeat,
                                         StartTimeReader startTime)
    : instanceID_(UUID::random()), directory_(std::move(directory)), now_(std::move(now)),
      heartbeat_(heartbeat),
      startTime_(startTime ? std::move(startTime)
                           : StartTimeReader([] { return processStartTime(::getpid()); })) {}

MCPPresenceReporter::~MCPPresenceReporter() {
    stop();
}

fs::path MCPPresenceReporter::filePath() const {
    return directory_ / MCPPresence::fileName(instanceID_);
}

void MCPPresenceReporter::start(std::string_view protocolVersion,
                                const std::optional<std::string>& clientName) {
    std::lock_guard lifecycle(lifecycle_);
    std::unique_lock state(state_);
    if (connection_)
        return;

    const auto started = startTime_();
    if (!started)
        throw std::runtime_error("Couldn't read this process's start time from /proc.");
    createPrivateDirectories(directory_);

    MCPConnectionPresence record;
    record.instanceID = instanceID_;
    record.processID = static_cast<std::int32_t>(::getpid());
    record.processStartedSeconds = started->seconds;
    record.processStartedMicroseconds = started->microseconds;
    record.protocolVersion = prefixCharacters(protocolVersion, 32);
    if (clientName)
        record.clientName = cleanedClientName(*clientName);
    record.initialized = true;
    record.updatedAt = now_();
    connection_ = record;
    try {
        publishLocked();
    } catch (...) {
        connection_.reset();
        throw;
    }
    stopping_ = false;
    heartbeatThread_ = std::thread([this] { heartbeatLoop(); });
}

void MCPPresenceReporter::stop() noexcept {
    std::lock_guard lifecycle(lifecycle_);
    {
        std::lock_guard state(state_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (heartbeatThread_.joinable())
        heartbeatThread_.join();
    std::lock_guard state(state_);
    connection_.reset();
    stopping_ = false;
    if (const FileDescriptor folder = MCPPresence::openFolder(directory_))
        ::unlinkat(folder.get(), MCPPresence::fileName(instanceID_).c_str(), 0);
}

std::optional<MCPConnectionPresence> MCPPresenceReporter::connection() const {
    std::lock_guard state(state_);
    return connection_;
}

void MCPPresenceReporter::publishLocked() {
    if (!connection_)
        return;
    MCPConnectionPresence next = *connection_;
    next.updatedAt = now_();
    next.initialized = true;
    // Linux keeps a process's start as time since boot; its date moves whenever the system clock is set
    // (readers work it out afresh from /proc), so every write states it as it reads now.
    if (const auto started = startTime_()) {
        next.processStartedSeconds = started->seconds;
        next.processStartedMicroseconds = started->microseconds;
    }
    const FileDescriptor folder = openPresenceFolder(directory_);
    writeAtomically(folder.get(), filePath(), next.encoded());
    connection_ = std::move(next);
}

void MCPPresenceReporter::heartbeatLoop() {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(heartbeat_);
    std::unique_lock state(state_);
    auto deadline = std::chrono::steady_clock::now() + period;
    while (!stopping_) {
        if (wake_.wait_until(state, deadline, [this] { return stopping_; }))
            break;
        try {
            publishLocked();
        } catch (...) {
            // A missed beat only ages the file; the next one refreshes it, and readers drop it if none do.
        }
        deadline = std::max(deadline + period, std::chrono::steady_clock::now());
    }
}

} // namespace drevan
