// The window manager's frame read off the test's own X server: a window whose frame extents are set as a
// window manager sets them, with values any client may set, well-formed or not.

#include "DrevanApp/Platform/Linux/X11WindowFrames.h"
#include "DrevanApp/Platform/Linux/X11Atoms.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace drevan {
namespace {

// A window with the frame extents `values` (left, right, top, bottom), or none; gone with it.
class FramedWindow final {
public:
    explicit FramedWindow(const std::optional<std::vector<std::uint32_t>>& values)
        : x11_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
        if (xcb_connection_has_error(x11_.get()))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_.get())).data;
        id_ = xcb_generate_id(x11_.get());
        xcb_create_window(x11_.get(), XCB_COPY_FROM_PARENT, id_, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (values) {
            const xcb_atom_t atom = X11Session::internAtom(x11_.get(), "_NET_FRAME_EXTENTS");
            if (atom != XCB_ATOM_NONE)
                xcb_change_property(x11_.get(), XCB_PROP_MODE_REPLACE, id_, atom, XCB_ATOM_CARDINAL, 32,
                                    std::uint32_t(values->size()), values->data());
        }
        // Checked, so the window and its property are there before any other client asks.
        std::free(xcb_request_check(x11_.get(), xcb_map_window_checked(x11_.get(), id_)));
    }

    quintptr id() const { return id_; }

    // Sets the window's property `name` to the 32-bit `values`, as a window manager (or any client) does,
    // and waits for the X server to have done it.
    void set(const char* name, const std::vector<std::uint32_t>& values,
             xcb_atom_t type = XCB_ATOM_CARDINAL) {
        const xcb_atom_t atom = X11Session::internAtom(x11_.get(), name);
        std::free(xcb_request_check(
            x11_.get(), xcb_change_property_checked(x11_.get(), XCB_PROP_MODE_REPLACE, id_, atom, type, 32,
                                                    std::uint32_t(values.size()), values.data())));
    }

private:
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x11_;
    xcb_window_t id_ = 0;
};

struct FrameCase final {
    const char* name;
    std::optional<std::vector<std::uint32_t>> extents;
    std::optional<QMargins> expected;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class X11WindowFramesTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(X11WindowFramesTest, TheFrameAsTheWindowManagerSetsIt) {
    const FrameCase& c = GetParam();
    const FramedWindow window(c.extents);
    X11WindowFrames frames;
    EXPECT_EQ(frames.frameOf(window.id()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, X11WindowFramesTest,
    ::testing::Values(
        // xfwm4's default theme: 5 px borders and a 29 px title bar.
        FrameCase{"Xfwm4", std::vector<std::uint32_t>{5, 5, 29, 5}, QMargins(5, 29, 5, 5)},
        FrameCase{"Undecorated", std::vector<std::uint32_t>{0, 0, 0, 0}, QMargins()},
        FrameCase{"NotFramed", std::nullopt, std::nullopt},
        FrameCase{"TooFewValues", std::vector<std::uint32_t>{5, 5, 29}, std::nullopt},
        // Values no window manager draws, 2^31 and more being no int.
        FrameCase{"SideOf2To31", std::vector<std::uint32_t>{0x80000000u, 5, 29, 5}, std::nullopt},
        FrameCase{"SidesAddingPast2To32", std::vector<std::uint32_t>{5, 5, 0xFFFFFFFFu, 0xFFFFFFFFu},
                  std::nullopt},
        FrameCase{"LargerThanAnXScreen", std::vector<std::uint32_t>{5, 5, 20000, 20000}, std::nullopt}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(X11WindowFramesTest, NoWindowHasNoFrame) {
    X11WindowFrames frames;
    EXPECT_EQ(frames.frameOf(0), std::nullopt);
    EXPECT_EQ(frames.frameOf(0x7FFFFFFF), std::nullopt);
}

// A window about to open most likely gets the frame last read, one the window manager drew.
TEST(X11WindowFramesTest, TheLastFrameReadIsTheLikelyOne) {
    X11WindowFrames frames;
    EXPECT_EQ(frames.likelyFrame(), std::nullopt);
    const FramedWindow framed(std::vector<std::uint32_t>{5, 5, 29, 5});
    const FramedWindow malformed(std::vector<std::uint32_t>{0x80000000u, 5, 29, 5});
    frames.frameOf(framed.id());
    frames.frameOf(malformed.id());
    EXPECT_EQ(frames.likelyFrame(), QMargins(5, 29, 5, 5));
}

// A watched window tells of each frame its window manager sets on it, once the app's events are taken, and
// of nothing else: not of another property of it, nor of another window's frame; a watcher gone is told
// nothing.
TEST(X11WindowFramesTest, AWatchedWindowTellsOfEachNewFrame) {
    FramedWindow window(std::vector<std::uint32_t>{5, 5, 29, 5});
    FramedWindow other(std::vector<std::uint32_t>{5, 5, 29, 5});
    X11WindowFrames frames;
    ASSERT_EQ(frames.frameOf(window.id()), QMargins(5, 29, 5, 5));
    QObject context;
    int told = 0;
    frames.watch(window.id(), &context, [&told] { ++told; });
    int toldGone = 0;
    {
        QObject gone;
        frames.watch(window.id(), &gone, [&toldGone] { ++toldGone; });
    }

    window.set("_NET_WM_PID", {4242});
    other.set("_NET_FRAME_EXTENTS", {5, 5, 40, 5});
    // A taller title bar, as xfwm4 draws once the desktop's DPI has risen.
    window.set("_NET_FRAME_EXTENTS", {5, 5, 40, 5});
    ASSERT_TRUE(QTest::qWaitFor([&] { return told >= 1; })) << "the new frame was not told";
    // The events before it were taken with it, in the order the X server sent them.
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldGone, 0);
    EXPECT_EQ(frames.frameOf(window.id()), QMargins(5, 40, 5, 5));

    window.set("_NET_FRAME_EXTENTS", {0, 0, 0, 0});
    EXPECT_TRUE(QTest::qWaitFor([&] { return told == 2; })) << "the second frame was not told";
    EXPECT_EQ(frames.frameOf(window.id()), QMargins());
}

// A sheet's window destroyed with the sheet sends no more events: its watch goes with the sheet, so that an
// app that opens sheets all day holds none of the windows they had.
TEST(X11WindowFramesTest, AWatchGoesWithItsContext) {
    FramedWindow window(std::vector<std::uint32_t>{5, 5, 29, 5});
    X11WindowFrames frames;
    {
        QObject sheet;
        frames.watch(window.id(), &sheet, [] {});
        EXPECT_EQ(frames.watchedWindows(), 1u);
    }
    EXPECT_EQ(frames.watchedWindows(), 0u);
}

} // namespace
} // namespace drevan
