// The panels' struts read off the test's own X server (1280x800, no window manager): a window that sets a
// strut as a panel does, with values any client may set, well-formed or not.

#include "DrevanApp/Platform/Linux/X11PanelStruts.h"
#include "DrevanApp/Platform/Linux/X11Atoms.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace drevan {

// Found by gtest beside the type; of this file alone.
static void PrintTo(const PanelStrut& strut, std::ostream* out) {
    constexpr const char* edges[] = {"left", "right", "top", "bottom"};
    *out << edges[int(strut.edge)] << " " << strut.depth << " over " << strut.start << ".." << strut.end;
}

namespace {

using Edge = PanelStrut::Edge;

constexpr std::uint32_t k2To31 = 0x80000000u;
constexpr std::uint32_t kMax = 0xFFFFFFFFu;

// A mapped top-level window with a strut property, on a connection of its own; gone with it.
class StrutWindow final {
public:
    StrutWindow(const char* property, const std::vector<std::uint32_t>& values)
        : x11_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
        if (xcb_connection_has_error(x11_.get()))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_.get())).data;
        const xcb_window_t window = xcb_generate_id(x11_.get());
        xcb_create_window(x11_.get(), XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (const xcb_atom_t atom = X11Session::internAtom(x11_.get(), property); atom != XCB_ATOM_NONE)
            xcb_change_property(x11_.get(), XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32,
                                std::uint32_t(values.size()), values.data());
        // Checked, so the window is on screen before any other client asks.
        std::free(xcb_request_check(x11_.get(), xcb_map_window_checked(x11_.get(), window)));
    }

private:
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x11_;
};

struct StrutCase final {
    const char* name;
    const char* property;
    std::vector<std::uint32_t> values;
    std::vector<PanelStrut> expected;
};

void PrintTo(const StrutCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::uint32_t> partial(int edge, std::uint32_t depth, std::uint32_t start, std::uint32_t end) {
    std::vector<std::uint32_t> values(12, 0);
    values[std::size_t(edge)] = depth;
    values[std::size_t(4 + 2 * edge)] = start;
    values[std::size_t(5 + 2 * edge)] = end;
    return values;
}

constexpr int kLeft = 0, kRight = 1, kTop = 2, kBottom = 3;

class X11PanelStrutsTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(X11PanelStrutsTest, EveryStrutLiesOnTheScreen) {
    const StrutCase& c = GetParam();
    X11PanelStruts panels;
    const auto before = panels.read();
    ASSERT_TRUE(before.has_value()) << "no X server";
    ASSERT_EQ(before->screen, QSize(1280, 800));
    const StrutWindow window(c.property, c.values);
    const auto reading = panels.read();
    ASSERT_TRUE(reading.has_value());
    std::vector<PanelStrut> expected = before->struts;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(reading->struts, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Struts, X11PanelStrutsTest,
    ::testing::Values(
        StrutCase{
            "TopPanel", "_NET_WM_STRUT_PARTIAL", partial(kTop, 27, 0, 1279), {{Edge::top, 27, 0, 1279}}},
        StrutCase{"PlainStrut", "_NET_WM_STRUT", {0, 0, 0, 40}, {{Edge::bottom, 40, 0, 1279}}},
        // Values of 2^31 and more are no int: a depth is at most the screen, a span at most the edge.
        StrutCase{"DepthOf2To31",
                  "_NET_WM_STRUT_PARTIAL",
                  partial(kTop, k2To31, 0, 1279),
                  {{Edge::top, 800, 0, 1279}}},
        StrutCase{
            "LargestDepthOfAPlainStrut", "_NET_WM_STRUT", {0, kMax, 0, 0}, {{Edge::right, 1280, 0, 799}}},
        StrutCase{"DepthPastTheScreen",
                  "_NET_WM_STRUT_PARTIAL",
                  partial(kLeft, 5000, 0, 799),
                  {{Edge::left, 1280, 0, 799}}},
        StrutCase{"SpanEndingPast2To31",
                  "_NET_WM_STRUT_PARTIAL",
                  partial(kTop, 27, 100, kMax),
                  {{Edge::top, 27, 100, 1279}}},
        StrutCase{"SpanEndingPastTheEdge",
                  "_NET_WM_STRUT_PARTIAL",
                  partial(kRight, 30, 700, 900),
                  {{Edge::right, 30, 700, 799}}},
        // A span that starts past 2^31 ends before it starts, and one past the edge covers none of it.
        StrutCase{"SpanStartingPast2To31", "_NET_WM_STRUT_PARTIAL", partial(kTop, 27, kMax - 255, 100), {}},
        StrutCase{"SpanStartingPastTheEdge", "_NET_WM_STRUT_PARTIAL", partial(kBottom, 30, 2000, 2100), {}},
        StrutCase{"SpanEndingBeforeItStarts", "_NET_WM_STRUT_PARTIAL", partial(kTop, 27, 500, 100), {}},
        StrutCase{"TooFewValues", "_NET_WM_STRUT_PARTIAL", {0, 0, 27}, {}}),
    [](const ::testing::TestParamInfo<StrutCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
