/*
 * Tests presence records for MCP connections across three parts: the JSON record with its encoding
 * and strict decoding, the reporter that writes one owner-only file per instance and keeps
 * rewriting it on a heartbeat, and the reader liveConnections. The reader lists a folder and
 * counts a record only if its process still runs with the recorded start time and its update is at
 * most fifteen seconds old. It deletes records that are stale, and it skips and keeps any file
 * that fails a check. Helpers build records for the test process itself, so its start time always
 * matches and the update time alone decides freshness. Clocks and start-time sources are injected
 * so writes are predictable.
 */
#include "DrevanCore/Presence/MCPPresence.h"
#include "DrevanCore/Presence/MCPPresenceReporter.h"
#include "DrevanCore/Presence/ProcessIdentity.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drevan {
namespace {

namespace fs = std::filesystem;

// One fixed instant feeds every injected clock and reader call, so no result depends on the wall
// clock.
const Instant now = 1'800'000'000.0;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned permissions(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // Only the permission bits are kept so they can be compared with 0600 and 0700.
    return info.st_mode & 0777;
}

std::size_t fileCount(const fs::path& folder) {
    std::size_t count = 0;
    // Counts every entry, directories and links included.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// Uses this process's real id and start time so the reader's process check passes; a test then
// changes one field to make that check fail.
MCPConnectionPresence recordOfThisProcess(Instant updatedAt) {
    const auto started = processStartTime(::getpid());
    EXPECT_TRUE(started.has_value());
    MCPConnectionPresence record;
    record.instanceID = UUID::random();
    record.processID = ::getpid();
    record.processStartedSeconds = started->seconds;
    record.processStartedMicroseconds = started->microseconds;
    record.protocolVersion = "2025-06-18";
    record.clientName = "client";
    record.updatedAt = updatedAt;
    return record;
}

fs::path writeRecord(const fs::path& folder, const MCPConnectionPresence& record) {
    // Named through MCPPresence::fileName so the reader takes the file up as a record.
    const auto path = folder / MCPPresence::fileName(record.instanceID);
    writeFile(path, record.encoded());
    return path;
}

// ---- The record ----

TEST(MCPConnectionPresenceTest, EncodesInTheDefaultCodingAndReadsBack) {
    MCPConnectionPresence record;
    // Parsed in lower case but encoded in upper case, as the expected text shows.
    record.instanceID = *UUID::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    record.processID = 4242;
    record.processStartedSeconds = 1'700'000'000;
    record.processStartedMicroseconds = 123456;
    record.protocolVersion = "2025-06-18";
    record.clientName = "a/b";
    // The encoding subtracts kReferenceDateOffset, so this instant is written as 810000000.25.
    record.updatedAt = kReferenceDateOffset + 810'000'000.25;
    EXPECT_EQ(
        record.encoded(),
        R"({"instanceID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","processID":4242,"processStartedSeconds":1700000000,)"
        R"("processStartedMicroseconds":123456,"protocolVersion":"2025-06-18","clientName":"a/b",)"
        R"("initialized":true,"updatedAt":810000000.25})");
    EXPECT_EQ(MCPConnectionPresence::decode(record.encoded()), record);

    // An absent client name leaves the key out of the text rather than writing null, and it still
    // decodes to an equal record.
    record.clientName.reset();
    EXPECT_EQ(record.encoded().find("clientName"), std::string::npos);
    EXPECT_EQ(MCPConnectionPresence::decode(record.encoded()), record);
}

TEST(MCPConnectionPresenceTest, RefusesRecordsWithAMissingOrMistypedKey) {
    const std::string good =
        R"({"instanceID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","processID":1,"processStartedSeconds":2,)"
        R"("processStartedMicroseconds":3,"protocolVersion":"v","initialized":true,"updatedAt":4})";
    ASSERT_TRUE(MCPConnectionPresence::decode(good));
    // Each pair breaks one key of the good record: a bad id, a fractional id, 4294967296 (one past
    // the 32-bit range), a negative start, a missing key, or a value of the wrong type.
    const std::pair<std::string, std::string> replacements[] = {
        {R"("instanceID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")", R"("instanceID":"not-a-uuid")"},
        {R"("processID":1)", R"("processID":1.5)"},
        {R"("processID":1)", R"("processID":4294967296)"},
        {R"("processStartedSeconds":2)", R"("processStartedSeconds":-2)"},
        {R"("processStartedMicroseconds":3,)", ""},
        {R"("protocolVersion":"v")", R"("protocolVersion":7)"},
        {R"("initialized":true)", R"("initialized":1)"},
        {R"("updatedAt":4)", R"("updatedAt":"4")"},
    };
    for (const auto& [from, to] : replacements) {
        auto text = good;
        // Each pattern appears once in the good text, so only that key changes.
        text.replace(text.find(from), from.size(), to);
        EXPECT_FALSE(MCPConnectionPresence::decode(text)) << text;
    }
    // Text that is not an object, or is cut off, is refused too.
    EXPECT_FALSE(MCPConnectionPresence::decode("[]"));
    EXPECT_FALSE(MCPConnectionPresence::decode("{"));
    auto named = good;
    // Inserted just after the opening brace: an optional client name must still be a string when
    // present.
    named.insert(1, R"("clientName":5,)");
    EXPECT_FALSE(MCPConnectionPresence::decode(named));
}

// ---- The writer ----

class MCPPresenceReporterTest : public ::testing::Test {
protected:
    testing::TemporaryFolder temporary;
    // Two levels below the temporary folder, so start must create both and give each mode 0700.
    fs::path folder = temporary.path() / "tarnwick" / "MCPPresence";
};

TEST_F(MCPPresenceReporterTest, StartWritesOneOwnerOnlyFileAndStopDeletesIt) {
    MCPPresenceReporter reporter(folder, [] { return now; });
    // Building a reporter creates nothing on disk; only start does.
    EXPECT_FALSE(fs::exists(folder));
    reporter.start("2025-06-18", std::string("Claude"));

    ASSERT_EQ(fileCount(folder), 1u);
    // The file name is the lower-case instance id plus .json.
    const auto file = folder / (reporter.instanceID().lowercased() + ".json");
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(permissions(folder.parent_path()), 0700u);

    const auto record = MCPConnectionPresence::decode(readFile(file));
    ASSERT_TRUE(record);
    const auto started = processStartTime(::getpid());
    ASSERT_TRUE(started);
    EXPECT_EQ(record->instanceID, reporter.instanceID());
    EXPECT_EQ(record->processID, ::getpid());
    EXPECT_EQ(record->processStartedSeconds, started->seconds);
    EXPECT_EQ(record->processStartedMicroseconds, started->microseconds);
    EXPECT_EQ(record->protocolVersion, "2025-06-18");
    EXPECT_EQ(record->clientName, "Claude");
    EXPECT_TRUE(record->initialized);
    EXPECT_EQ(record->updatedAt, now);
    EXPECT_EQ(reporter.connection(), record);

    reporter.stop();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(reporter.connection());
    // A second stop after the file is gone does nothing and does not throw.
    reporter.stop();
}

TEST_F(MCPPresenceReporterTest, CleansTheClientNameAndCutsBothTexts) {
    std::string thumbs;
    // 81 copies are stored as 80 whole copies, so the cut never splits a copy.
    for (int i = 0; i < 81; ++i)
        thumbs +=
            "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"; // thumbs up with a skin tone: one character, two code points
    std::string eighty;
    for (int i = 0; i < 80; ++i)
        eighty += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
    const struct {
        std::optional<std::string> given;
        std::optional<std::string> stored;
    } cases[] = {
        {std::string("a\r\nb\tc\x7f"
                     "d\xC2\x85"
                     "e\xE2\x80\xA8"
                     "f\xE2\x80\xA9"
                     "g\x01h\x0bi\x0cj k"),
         std::string("abcdefghij k")},
        {std::string("\r\n\t\x1f"), std::string("")},
        {std::nullopt, std::nullopt},
        {thumbs, eighty},
        {std::string(" e\xCC\x81 "), std::string(" e\xCC\x81 ")},
    };
    for (const auto& c : cases) {
        MCPPresenceReporter reporter(folder, [] { return now; });
        // A 40-character protocol version is cut to its first 32.
        reporter.start(std::string(40, 'v'), c.given);
        const auto record = MCPConnectionPresence::decode(readFile(reporter.filePath()));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->clientName, c.stored);
        // Both texts are cut independently.
        EXPECT_EQ(record->protocolVersion, std::string(32, 'v'));
        if (!c.stored) {
            EXPECT_EQ(readFile(reporter.filePath()).find("clientName"), std::string::npos);
        }
    }
    EXPECT_EQ(fileCount(folder), 0u); // every reporter removed its file when it went
}

TEST_F(MCPPresenceReporterTest, ASecondStartKeepsTheFirstRecordAndARestartWritesAfresh) {
    // The clock is read through a reference so the test can move it between starts.
    Instant clock = now;
    MCPPresenceReporter reporter(folder, [&] { return clock; });
    reporter.start("2025-06-18", std::string("first"));
    const auto first = readFile(reporter.filePath());
    clock += 1;
    // A start while already running is ignored: the file keeps the first name and time.
    reporter.start("2025-06-18", std::string("second"));
    EXPECT_EQ(readFile(reporter.filePath()), first);

    reporter.stop();
    // After a stop, a new start writes with the new name and the advanced clock.
    reporter.start("2025-06-18", std::string("second"));
    const auto record = MCPConnectionPresence::decode(readFile(reporter.filePath()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->instanceID, reporter.instanceID());
    EXPECT_EQ(record->clientName, "second");
    EXPECT_EQ(record->updatedAt, now + 1);
}

TEST_F(MCPPresenceReporterTest, StopWithoutStartTouchesNothing) {
    fs::create_directories(folder);
    writeFile(folder / "other.json", "{}");
    {
        // A reporter that never started removes nothing on stop or destruction, leaving the
        // unrelated file.
        MCPPresenceReporter reporter(folder);
        reporter.stop();
    }
    EXPECT_EQ(fileCount(folder), 1u);
}

TEST_F(MCPPresenceReporterTest, AFolderThatCannotBeMadeFailsStartAndLeavesItStopped) {
    // A plain file where the parent folder belongs makes folder creation fail with
    // std::system_error, and the reporter stays without a connection.
    writeFile(temporary.path() / "tarnwick", "a file where the folder should be");
    MCPPresenceReporter reporter(folder);
    EXPECT_THROW(reporter.start("2025-06-18", std::nullopt), std::system_error);
    EXPECT_FALSE(reporter.connection());
}

TEST_F(MCPPresenceReporterTest, ALinkInPlaceOfTheFolderIsNeverWrittenThrough) {
    const auto elsewhere = temporary.path() / "elsewhere";
    fs::create_directories(folder.parent_path());
    // Runs once with a link to an existing folder and once with a dangling link; start refuses
    // both, creates no target and writes nothing into one.
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists);
        if (targetExists)
            fs::create_directory(elsewhere);
        fs::create_directory_symlink(elsewhere, folder);
        MCPPresenceReporter reporter(folder);
        EXPECT_THROW(reporter.start("2025-06-18", std::nullopt), std::system_error);
        EXPECT_FALSE(reporter.connection());
        EXPECT_EQ(fs::exists(elsewhere), targetExists);
        EXPECT_TRUE(!targetExists || fs::is_empty(elsewhere));
        EXPECT_TRUE(fs::is_symlink(folder));
        // Both are removed so the next pass starts from the same state.
        fs::remove(folder);
        fs::remove_all(elsewhere);
    }
}

TEST_F(MCPPresenceReporterTest, StopDeletesNothingThroughALinkThatReplacedTheFolder) {
    MCPPresenceReporter reporter(folder);
    reporter.start("2025-06-18", std::nullopt);
    const auto elsewhere = temporary.path() / "elsewhere";
    // The folder is moved and a link is put in its place after start; stop does not follow the
    // link, so the file survives at the moved path.
    fs::rename(folder, elsewhere);
    fs::create_directory_symlink(elsewhere, folder);
    reporter.stop();
    EXPECT_TRUE(fs::exists(elsewhere / MCPPresence::fileName(reporter.instanceID())));
}

TEST_F(MCPPresenceReporterTest, TheHeartbeatRewritesTheFileWithTheClocksTime) {
    std::atomic<int> calls{0};
    std::promise<void> secondWrite;
    MCPPresenceReporter reporter(
        folder,
        [&] {
            // Call 1 comes from start and gives now, call 2 from the heartbeat gives now + 5, and
            // each later call is 5 later, which is why the checks use at least now + 5.
            const int call = ++calls;
            if (call == 2)
                secondWrite.set_value();
            return now + 5.0 * (call - 1);
        },
        std::chrono::milliseconds(1));
    reporter.start("2025-06-18", std::nullopt);
    // The 30-second bound keeps a stalled heartbeat from hanging the test.
    ASSERT_EQ(secondWrite.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The record is replaced only after its file is written, under the same lock.
    const auto held = reporter.connection();
    ASSERT_TRUE(held);
    EXPECT_GE(held->updatedAt, now + 5.0);
    const auto record = MCPConnectionPresence::decode(readFile(reporter.filePath()));
    ASSERT_TRUE(record);
    EXPECT_GE(record->updatedAt, now + 5.0);
    // Rewrites keep the file owner-only.
    EXPECT_EQ(permissions(reporter.filePath()), 0600u);
    reporter.stop();
    EXPECT_FALSE(fs::exists(reporter.filePath()));
}

TEST_F(MCPPresenceReporterTest, EveryWriteStatesTheStartTimeAsTheKernelGivesItThen) {
    // /proc gives a start as time since boot, so its date moves when the system clock is set; a heartbeat
    // after such a step must write the date that readers now work out.
    std::atomic<std::uint64_t> startSeconds{1000};
    std::atomic<int> calls{0};
    // Set to the largest int so the promise cannot fire until the test picks a real target.
    std::atomic<int> target{std::numeric_limits<int>::max()};
    std::atomic<bool> reached{false};
    std::promise<void> rewritten;
    MCPPresenceReporter reporter(
        folder,
        [&] {
            // exchange lets set_value run only once, since a promise may be satisfied just once
            // while the heartbeat keeps calling.
            if (++calls >= target.load() && !reached.exchange(true))
                rewritten.set_value();
            return now;
        },
        std::chrono::milliseconds(1),
        [&] {
            // The injected start-time source stands in for the kernel's answer and always reports
            // 7 microseconds.
            return std::optional<ProcessStartTime>(ProcessStartTime{startSeconds.load(), 7});
        });
    reporter.start("2025-06-18", std::nullopt);
    auto record = MCPConnectionPresence::decode(readFile(reporter.filePath()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->processStartedSeconds, 1000u);
    EXPECT_EQ(record->processStartedMicroseconds, 7u);

    // Moves the reported start as a clock step would.
    startSeconds = 1001;
    // The clock is read first in every write, so two more reads mean a whole write began after the step.
    target = calls.load() + 2;
    ASSERT_EQ(rewritten.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    record = MCPConnectionPresence::decode(readFile(reporter.filePath()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->processStartedSeconds, 1001u);
    EXPECT_EQ(record->processStartedMicroseconds, 7u);
    reporter.stop();
}

// ---- The reader ----

class MCPPresenceReaderTest : public ::testing::Test {
protected:
    testing::TemporaryFolder temporary;
    fs::path folder = temporary.path() / "MCPPresence";
    // Each reader test starts with an empty, existing folder.
    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(MCPPresenceReaderTest, NoFolderMeansNoConnectionsAndNoFolderIsMade) {
    const auto missing = temporary.path() / "missing";
    // A missing folder yields no connections rather than an error.
    EXPECT_TRUE(MCPPresence::liveConnections(missing, now).empty());
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(MCPPresenceReaderTest, ALinkInPlaceOfTheFolderIsNeitherListedNorCleaned) {
    const auto elsewhere = temporary.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const auto live = writeRecord(elsewhere, recordOfThisProcess(now));
    // 100 seconds old, so the reader would delete it if it read this folder.
    const auto stale = writeRecord(elsewhere, recordOfThisProcess(now - 100));
    const auto link = temporary.path() / "linked";
    fs::create_directory_symlink(elsewhere, link);
    EXPECT_TRUE(MCPPresence::liveConnections(link, now).empty());
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(stale));
    // The same folder under its own name is read and cleaned as usual.
    EXPECT_EQ(MCPPresence::liveConnections(elsewhere, now).size(), 1u);
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(MCPPresenceReaderTest, ALiveWriterCountsUpToFifteenSeconds) {
    // Exactly fifteen seconds old still counts: the limit is inclusive.
    const auto fresh = recordOfThisProcess(now - 15.0);
    const auto path = writeRecord(folder, fresh);
    auto live = MCPPresence::liveConnections(folder, now);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.front(), fresh);

    // From the future: not counted, kept.
    EXPECT_TRUE(MCPPresence::liveConnections(folder, now - 16.0).empty());
    EXPECT_TRUE(fs::exists(path));

    // Now 15.5 seconds old: past the limit, so not counted and deleted.
    EXPECT_TRUE(MCPPresence::liveConnections(folder, now + 0.5).empty());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MCPPresenceReaderTest, AReusedProcessIDDoesNotCount) {
    auto record = recordOfThisProcess(now);
    // Adding one microsecond, wrapping at a million, keeps the id but breaks the start time, as
    // when an id is reused.
    record.processStartedMicroseconds = (record.processStartedMicroseconds + 1) % 1'000'000;
    const auto path = writeRecord(folder, record);
    // One second old: not live, but kept until it goes stale.
    EXPECT_TRUE(MCPPresence::liveConnections(folder, now + 1).empty());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(MCPPresence::liveConnections(folder, now + 15.5).empty());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MCPPresenceReaderTest, AKilledWritersFileIsNotLiveAndGoesOnceStale) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child waits until it is killed.
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    // The start time is taken while the child still runs.
    const auto started = processStartTime(child);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started);
    auto record = recordOfThisProcess(now);
    record.processID = child;
    record.processStartedSeconds = started->seconds;
    record.processStartedMicroseconds = started->microseconds;
    const auto path = writeRecord(folder, record);
    EXPECT_FALSE(processStartTime(child).has_value());
    EXPECT_TRUE(MCPPresence::liveConnections(folder, now + 1).empty());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(MCPPresence::liveConnections(folder, now + 15.5).empty());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MCPPresenceReaderTest, FilesThatFailAnyCheckAreSkippedAndKept) {
    // Every record is 100 seconds old, so a file that passed all checks would be deleted as stale;
    // surviving shows each was skipped.
    const Instant old = now - 100;
    std::vector<fs::path> kept;

    auto upper = recordOfThisProcess(old);
    kept.push_back(folder / (upper.instanceID.uppercased() + ".json"));
    writeFile(kept.back(), upper.encoded());

    auto capitals = recordOfThisProcess(old);
    kept.push_back(folder / (capitals.instanceID.lowercased() + ".JSON"));
    writeFile(kept.back(), capitals.encoded());

    auto target = recordOfThisProcess(old);
    const auto targetPath = temporary.path() / "target.json";
    writeFile(targetPath, target.encoded());
    kept.push_back(folder / MCPPresence::fileName(target.instanceID));
    fs::create_symlink(targetPath, kept.back());

    auto big = recordOfThisProcess(old);
    // The long client name makes an oversized file.
    big.clientName = std::string(4097, 'x');
    kept.push_back(writeRecord(folder, big));

    kept.push_back(folder / (UUID::random().lowercased() + ".json"));
    writeFile(kept.back(), "not json");

    auto noProcess = recordOfThisProcess(old);
    noProcess.processID = 0;
    kept.push_back(writeRecord(folder, noProcess));

    auto notInitialized = recordOfThisProcess(old);
    notInitialized.initialized = false;
    kept.push_back(writeRecord(folder, notInitialized));

    // A folder with a record-like name is skipped too.
    fs::create_directory(folder / (UUID::random().lowercased() + ".json"));

    EXPECT_TRUE(MCPPresence::liveConnections(folder, now).empty());
    for (const auto& path : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
}

TEST_F(MCPPresenceReaderTest, AFileOfExactlyTheLimitIsRead) {
    auto record = recordOfThisProcess(now);
    record.clientName = "";
    // Measured with an empty client name, so filling with one-byte x characters brings the text to
    // exactly maximumFileSize.
    const auto base = record.encoded().size();
    record.clientName = std::string(MCPPresence::maximumFileSize - base, 'x');
    ASSERT_EQ(record.encoded().size(), MCPPresence::maximumFileSize);
    writeRecord(folder, record);
    EXPECT_EQ(MCPPresence::liveConnections(folder, now).size(), 1u);
}

TEST_F(MCPPresenceReaderTest, LiveConnectionsComeBackInOrderOfTheirUpperCaseIdentifiers) {
    std::vector<MCPConnectionPresence> records;
    for (int i = 0; i < 5; ++i)
        records.push_back(recordOfThisProcess(now));
    for (const auto& record : records)
        writeRecord(folder, record);
    const auto live = MCPPresence::liveConnections(folder, now);
    ASSERT_EQ(live.size(), records.size());
    for (std::size_t i = 1; i < live.size(); ++i)
        EXPECT_LT(live[i - 1].instanceID.uppercased(), live[i].instanceID.uppercased());
}

TEST(MCPPresenceDefaultsTest, TheDefaultFolderLiesBesideTheDefaultDatabase) {
    testing::TemporaryFolder home;
    // HOME is saved, pointed at a temporary folder and restored right after both calls, before any
    // check.
    const char* saved = std::getenv("HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("HOME", home.path().c_str(), 1);
    const auto folder = MCPPresence::defaultDirectory();
    // No folder means the default one; reading it creates the parent but not the presence folder,
    // as the last two checks show.
    const auto empty = MCPPresence::liveConnections(std::nullopt, now);
    if (saved)
        ::setenv("HOME", previous.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(folder, home.path() / ".local/share/tarnwick/MCPPresence");
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(fs::is_directory(folder.parent_path()));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(ProcessIdentityTest, ReadsThisProcessAndRefusesNoProcess) {
    const auto own = processStartTime(::getpid());
    ASSERT_TRUE(own);
    // Microseconds stay below a million; seconds are not in the future and, for a process just
    // started, within the last year.
    EXPECT_LT(own->microseconds, 1'000'000u);
    EXPECT_LE(static_cast<double>(own->seconds), systemNow());
    EXPECT_GT(static_cast<double>(own->seconds), systemNow() - 86400.0 * 365);
    // A second read gives the same value, so records compare equal across reads.
    EXPECT_EQ(processStartTime(::getpid()), own);
    // Ids 0 and -1 name no single process and give nothing.
    EXPECT_FALSE(processStartTime(0));
    EXPECT_FALSE(processStartTime(-1));
}

} // namespace
} // namespace drevan
