/*
 * Checks how ExecutableBundle, given a folder, finds the DrevanMCP program beside it: a file
 * counts only when its permissions let it run, and a missing file or a folder of that name gives
 * no path. Without configuration, both update values are absent.
 */
#include "DrevanApp/Platform/Linux/ExecutableBundle.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace drevan::testing {
namespace {

namespace fs = std::filesystem;

class ExecutableBundleTest : public ::testing::Test {
protected:
    // Must stay first: members are initialized in declaration order, and both program and bundle
    // are built from this folder's path.
    TemporaryFolder folder;
    fs::path program = folder.path() / "DrevanMCP";
    ExecutableBundle bundle{QString::fromStdString(folder.path().string())};

    void writeProgram(fs::perms permissions) {
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, permissions);
    }
};

TEST_F(ExecutableBundleTest, FindsAnExecutableFileBesideTheProgram) {
    writeProgram(fs::perms::owner_all);
    EXPECT_EQ(bundle.mcpExecutablePath(), QString::fromStdString(program.string()));
}

TEST_F(ExecutableBundleTest, AFileThatCannotRunCountsAsAbsent) {
    writeProgram(fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bundle.mcpExecutablePath(), std::nullopt);
}

TEST_F(ExecutableBundleTest, AFolderOrNothingCountsAsAbsent) {
    EXPECT_EQ(bundle.mcpExecutablePath(), std::nullopt);
    fs::create_directory(program);
    EXPECT_EQ(bundle.mcpExecutablePath(), std::nullopt);
}

TEST_F(ExecutableBundleTest, UpdatesAreOffWithoutConfiguration) {
    EXPECT_EQ(bundle.updateFeedAddress(), std::nullopt);
    EXPECT_EQ(bundle.updatePublicKey(), std::nullopt);
}

} // namespace
} // namespace drevan::testing
