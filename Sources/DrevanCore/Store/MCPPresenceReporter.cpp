/*
 * Publishes this process's connection as an owner-only record file in a folder and rewrites it on
 * a heartbeat until stopped. `start` builds the record from the process id and start time and the
 * trimmed protocol version and client name, writes it, then starts a thread that rewrites it once
 * a period. `stop` wakes and joins that thread, clears the record and deletes the file.
 * `lifecycle_` keeps `start` and `stop` apart, while `state_` guards the record and the stop flag
 * shared with the heartbeat thread, which holds it while writing. Each write replaces the whole
 * file through a temporary one.
 */
#include "DrevanCore/Store/MCPPresenceReporter.h"

#include "DrevanCore/Store/ProcessIdentity.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace drevan {

namespace {

namespace fs = std::filesystem;

// Wraps an errno value in a system_error of the generic category, so callers see the system's
// reason with the text.
[[noreturn]] void throwErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// The first `limit` user-perceived characters (grapheme clusters) of a UTF-8 text.
std::string prefixCharacters(const std::string& text, std::int32_t limit) {
    // Boundaries come from ICU's root-locale character rules, so a base letter and its combining
    // marks count as one character and are never split.
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters)
        throw std::runtime_error("Text rules are unavailable.");
    characters->setText(unicode);
    std::int32_t end = characters->first();
    // Moves forward at most `limit` boundaries: a shorter text stops at DONE with `end` on its
    // last boundary, so it comes back whole, and a limit of 0 leaves `end` at 0, giving an empty
    // text.
    for (std::int32_t count = 0; count < limit; ++count) {
        const std::int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE)
            break;
        end = next;
    }
    std::string out;
    // `end` is a UTF-16 offset from the iterator over this same string, so the cut falls on a
    // character boundary.
    unicode.tempSubString(0, end).toUTF8String(out);
    return out;
}

// Drops line breaks and ASCII control characters. Each of them forms a character of its own (CR LF is
// dropped as a pair), so dropping code points drops exactly those characters.
std::string withoutControlCharacters(const std::string& text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    icu::UnicodeString kept;
    for (std::int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        // Steps two UTF-16 units for a code point above U+FFFF, so surrogate pairs are read as one
        // code point.
        i += U16_LENGTH(c);
        // Takes in tab, CR, LF and the other C0 codes as well as DEL, and separately NEL and the
        // Unicode line and paragraph separators.
        const bool asciiControl = c < 0x20 || c == 0x7F;
        const bool lineBreak = c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!asciiControl && !lineBreak)
            kept.append(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

// Creates the folder and any missing parents, each owner-only.
void createPrivateDirectories(const fs::path& directory) {
    std::vector<fs::path> missing;
    // Walks up from the folder until an ancestor exists, recording each missing one, deepest
    // first.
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
        // The parent of a root path is the root itself, so this ends the walk there. A relative
        // path instead runs out as an empty path.
        if (p == p.parent_path())
            break;
    }
    // Creates the missing folders shallowest first. EEXIST is accepted, so a folder made by
    // someone else in the meantime does not fail the call.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            throwErrno(errno, "Couldn't create the folder " + it->string());
    }
}

// Replaces `target` in one step by a complete new file. The temporary file is created owner-only, so
// the record is never readable by anyone else, not even for a moment.
void writeAtomically(const fs::path& target, const std::string& bytes) {
    // The temporary file sits next to the target, so the rename stays on one file system. Its
    // leading dot and the six X's are replaced by mkostemp with a unique suffix.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, "Couldn't write " + target.string());
    // Every failure after the file exists closes it and removes it before throwing.
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(pattern.c_str());
        throwErrno(error, "Couldn't write " + target.string());
    };
    if (::fchmod(fd, 0600) != 0)
        fail(errno);
    std::size_t written = 0;
    // Loops over short writes and retries a write interrupted by a signal.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // The contents are flushed to disk before the rename, so the new name never points at a file
    // whose bytes were not yet written.
    if (::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        throwErrno(error, "Couldn't write " + target.string());
    }
    // rename replaces the target in one step; readers see either the old file or the new one.
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        throwErrno(error, "Couldn't write " + target.string());
    }
    if (::chmod(target.c_str(), 0600) != 0)
        throwErrno(errno, "Couldn't set the permissions of " + target.string());
}

} // namespace

// A fresh random id per reporter names its file, so each reporter writes a file of its own.
MCPPresenceReporter::MCPPresenceReporter(fs::path directory, Clock now, Interval heartbeat)
    : instanceID_(UUID::random()), directory_(std::move(directory)), now_(std::move(now)),
      heartbeat_(heartbeat) {}

MCPPresenceReporter::~MCPPresenceReporter() {
    stop();
}

fs::path MCPPresenceReporter::filePath() const {
    return directory_ / MCPPresence::fileName(instanceID_);
}

// A second `start` while a record exists does nothing.
void MCPPresenceReporter::start(std::string_view protocolVersion,
                                const std::optional<std::string>& clientName) {
    std::lock_guard lifecycle(lifecycle_);
    std::unique_lock state(state_);
    if (connection_)
        return;

    const auto started = processStartTime(::getpid());
    if (!started)
        throw std::runtime_error("Couldn't read this process's start time from /proc.");
    createPrivateDirectories(directory_);

    MCPConnectionPresence record;
    record.instanceID = instanceID_;
    record.processID = static_cast<std::int32_t>(::getpid());
    record.processStartedSeconds = started->seconds;
    record.processStartedMicroseconds = started->microseconds;
    // The protocol version is cut to 32 characters. The client name first loses its control
    // characters and line breaks, then is cut to 80.
    record.protocolVersion = prefixCharacters(std::string(protocolVersion), 32);
    if (clientName)
        record.clientName = prefixCharacters(withoutControlCharacters(*clientName), 80);
    record.initialized = true;
    record.updatedAt = now_();
    connection_ = record;
    // When the first write fails, the record is cleared and no thread is started, so
    // `connection()` reports none and `start` can be called again.
    try {
        publishLocked();
    } catch (...) {
        connection_.reset();
        throw;
    }
    stopping_ = false;
    // The thread begins while `state_` is still held here, so its first wait starts only after
    // `start` returns.
    heartbeatThread_ = std::thread([this] { heartbeatLoop(); });
}

// The flag is set under `state_` so the thread's wait sees it. The join happens with `state_`
// released, because the thread needs that lock to wake and leave. Removing the file ignores
// failure, also when nothing was started.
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
    ::unlink(filePath().c_str());
}

std::optional<MCPConnectionPresence> MCPPresenceReporter::connection() const {
    std::lock_guard state(state_);
    return connection_;
}

// Callers hold `state_`. The new record is stored only after the write succeeds, so a failed write
// leaves the previous one in place.
void MCPPresenceReporter::publishLocked() {
    if (!connection_)
        return;
    MCPConnectionPresence next = *connection_;
    next.updatedAt = now_();
    next.initialized = true;
    writeAtomically(filePath(), next.encoded());
    connection_ = std::move(next);
}

void MCPPresenceReporter::heartbeatLoop() {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(heartbeat_);
    std::unique_lock state(state_);
    // The first beat comes one period after `start`, which has already written the file.
    auto deadline = std::chrono::steady_clock::now() + period;
    while (!stopping_) {
        // While waiting, `state_` is released, and a true result means `stop` was asked for, so
        // the loop ends without another write.
        if (wake_.wait_until(state, deadline, [this] { return stopping_; }))
            break;
        try {
            publishLocked();
        } catch (...) {
            // A missed beat only ages the file; the next one refreshes it, and readers drop it if none do.
        }
        // Missed beats are not replayed. With a 10 s period, a beat due at 10 that finishes at 35
        // gives max(20, 35) = 35: one immediate beat, then the next at 45.
        deadline = std::max(deadline + period, std::chrono::steady_clock::now());
    }
}

} // namespace drevan
