// Tests run all in one process share its desktop's buses and display, but each finds the HOME, XDG and
// runtime folders and the display's X resources as fresh as a test run alone: what one test leaves there
// never reaches the next; and the display stays up between them.

#include "DesktopSession.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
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
        {"XDG_CACHE_HOME", [](const DesktopSession& desktop) { return desktop.cacheHome(); }},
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

// The display's X resources (the root window's RESOURCE_MANAGER, where xfsettingsd puts Xft.dpi) are empty
// at each test's start, though the display is shared.
TEST_P(DesktopSessionTest, EachTestFindsTheXResourcesEmpty) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_intern_atom_reply_t* name =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 16, "RESOURCE_MANAGER"), nullptr);
    ASSERT_NE(name, nullptr);
    const xcb_atom_t resources = name->atom;
    std::free(name);
    xcb_get_property_reply_t* found = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, resources, XCB_ATOM_STRING, 0, 1024), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(xcb_get_property_value_length(found), 0)
        << std::string(static_cast<const char*>(xcb_get_property_value(found)),
                       std::size_t(xcb_get_property_value_length(found)));
    std::free(found);
    const std::string left = "Xft.dpi:\t144\n";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, resources, XCB_ATOM_STRING, 8,
                        std::uint32_t(left.size()), left.data());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

INSTANTIATE_TEST_SUITE_P(Twice, DesktopSessionTest, ::testing::Values(1, 2));

// A test's last X client going must not make the display start over: one that did would refuse or drop
// the next test's first connection while it reset.
TEST(DesktopDisplayTest, ConnectsRightAfterTheLastClientLeft) {
    for (int n = 0; n < 20; ++n) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const int error = xcb_connection_has_error(connection);
        if (error == 0)
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
        ASSERT_EQ(error, 0) << "connection " << n << " refused";
    }
}

} // namespace
