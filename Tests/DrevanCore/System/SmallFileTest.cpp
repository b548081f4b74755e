/*
 * Checks `readSmallFile`, which returns a file's whole contents when they fit within a byte limit.
 * It returns nothing for a file over the limit, a missing path or a directory. Symbolic links are
 * read only with `SymbolicLinks::follow`. A FIFO with no writer gives an empty string instead of
 * blocking, and a `/proc` file is read to its end.
 */
#include "DrevanCore/System/SmallFile.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace drevan {
namespace {

namespace fs = std::filesystem;

class SmallFileTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;

    // The temporary `ofstream` is flushed and closed at the end of the statement, so the file is
    // complete before it is read.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

struct SizeCase {
    std::size_t size;
    std::size_t maximum;
    bool read;
};

TEST_F(SmallFileTest, ReadsAWholeFileUpToTheLimitAndNothingBeyondIt) {
    // 20,000 bytes take several reads; one byte past the limit refuses the whole file.
    for (const SizeCase c : {SizeCase{0, 10, true}, SizeCase{10, 10, true}, SizeCase{11, 10, false},
                             SizeCase{20'000, 20'000, true}, SizeCase{20'001, 20'000, false}}) {
        std::string bytes(c.size, 'x');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i % 251);
        const auto path = write("file", bytes);
        const auto contents = readSmallFile(path, c.maximum, SymbolicLinks::follow);
        SCOPED_TRACE(::testing::Message() << c.size << " bytes, limit " << c.maximum);
        ASSERT_EQ(contents.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*contents, bytes);
        }
    }
}

TEST_F(SmallFileTest, WhatCannotBeOpenedOrReadIsNothing) {
    EXPECT_FALSE(readSmallFile(folder.file("missing"), 100, SymbolicLinks::follow));
    // A directory opens but cannot be read as a file, so it also yields nothing.
    EXPECT_FALSE(readSmallFile(folder.path().string(), 100, SymbolicLinks::follow));
}

TEST_F(SmallFileTest, ALinkIsFollowedOnlyWhenAsked) {
    const auto target = write("target", "zone");
    fs::create_symlink(target, folder.path() / "link");
    EXPECT_EQ(readSmallFile(folder.file("link"), 100, SymbolicLinks::follow), "zone");
    EXPECT_FALSE(readSmallFile(folder.file("link"), 100, SymbolicLinks::refuse));
}

TEST_F(SmallFileTest, AFifoWithoutAWriterDoesNotHoldTheReader) {
    const auto path = folder.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // An empty string, not `nullopt`: with no writer the FIFO reads as an empty file.
    EXPECT_EQ(readSmallFile(path, 100, SymbolicLinks::refuse), "");
}

TEST_F(SmallFileTest, AProcFileReportingNoSizeIsReadToItsEnd) {
    // The limit is `1 << 20`, that is 1,048,576 bytes, far above what this file holds.
    const auto stat = readSmallFile("/proc/self/stat", 1 << 20, SymbolicLinks::follow);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->back(), '\n');
}

} // namespace
} // namespace drevan
