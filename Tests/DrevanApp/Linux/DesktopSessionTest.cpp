// Tests run all in one process share its desktop's buses and display, but each finds the HOME, XDG and
// runtime folders as fresh as a test run alone: what one test leaves there never reaches the next.

#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using drevan::testing::DesktopSession;

struct Folder final {
    const char* variable;
    std::string (*path)(const DesktopSession&);
};

const std::vector<Folder>& folders() {
    static const std::vector<Folder> all{
        {"HOME", [](const DesktopSession& desktop) { return desktop.home(); }},
        {"XDG_CONFIG_HOME", [](const DesktopSession& desktop) { return desktop.configHome(); }},
        {"XDG_DATA_HOME", [](const DesktopSession& desktop) { return desktop.dataHome(); }},
        {"XDG_RUNTIME_DIR", [](const DesktopSession& desktop) { return desktop.runtimeFolder(); }},
    };
    return all;
}

// Run twice, so that in a whole run the second test follows one that filled every folder.
class DesktopSessionTest : public ::testing::TestWithParam<int> {};

TEST_P(DesktopSessionTest, EachTestFindsItsFoldersEmptyAndTheEnvironmentOnThem) {
    const DesktopSession& desktop = *DesktopSession::current();
    for (const Folder& folder : folders()) {
        SCOPED_TRACE(folder.variable);
        const std::string path = folder.path(desktop);
        ASSERT_NE(std::getenv(folder.variable), nullptr);
        EXPECT_EQ(std::getenv(folder.variable), path);
        ASSERT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path)) << path << " holds what an earlier test left";
        std::ofstream(path + "/left-behind") << "by an earlier test";
    }
}

INSTANTIATE_TEST_SUITE_P(Twice, DesktopSessionTest, ::testing::Values(1, 2));

} // namespace
