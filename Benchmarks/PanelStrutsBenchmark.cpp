// Reading the desktop panels' struts, which the timer panel does each time it opens: on the X display given
// by DISPLAY (run it under `xvfb-run -a`), with `state.range(0)` mapped top-level windows of which two are
// panels, one at the top and one at the bottom. Without a window manager every top-level window is read;
// with one, only the clients it lists. Target: ≤ 2 ms with 200 windows, a small part of showing the panel.

#include "DrevanApp/Platform/Linux/X11PanelStruts.h"
#include "DrevanApp/Platform/Linux/X11Session.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace drevan;

xcb_atom_t atom(xcb_connection_t* x11, const char* name) {
    const X11Session::Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// `count` small mapped windows; the first two reserve 27 px along the top and the bottom of the screen.
class Desktop final {
public:
    explicit Desktop(int count) : x11_(X11Session::connect()) {
        if (!x11_)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data;
        const xcb_atom_t partial = atom(x11_, "_NET_WM_STRUT_PARTIAL");
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = xcb_generate_id(x11_);
            xcb_create_window(x11_, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(i % 50),
                              std::int16_t(i % 40), 20, 20, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, 0, nullptr);
            if (i < 2) {
                const std::uint32_t width = screen->width_in_pixels;
                // left, right, top, bottom, then each edge's span
                std::array<std::uint32_t, 12> strut{};
                strut[i == 0 ? 2 : 3] = 27;
                strut[i == 0 ? 8 : 10] = 0;
                strut[i == 0 ? 9 : 11] = width - 1;
                xcb_change_property(x11_, XCB_PROP_MODE_REPLACE, window, partial, XCB_ATOM_CARDINAL, 32,
                                    std::uint32_t(strut.size()), strut.data());
            }
            xcb_map_window(x11_, window);
        }
        // Made and mapped before the first reading.
        std::free(xcb_get_input_focus_reply(x11_, xcb_get_input_focus(x11_), nullptr));
    }
    ~Desktop() {
        if (x11_)
            xcb_disconnect(x11_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool ready() const { return x11_ != nullptr; }

private:
    xcb_connection_t* x11_;
};

void BM_ReadPanelStruts(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run -a");
        return;
    }
    // One reader for the whole run, as the app keeps one: its connection also keeps a server started without
    // -noreset (xvfb-run's) from resetting, and refusing the next run's connection, when a run's windows go.
    static X11PanelStruts panels;
    Desktop desktop(int(state.range(0)));
    if (!desktop.ready() || !panels.read()) {
        state.SkipWithError("the X display did not answer");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        const auto reading = panels.read();
        found = reading ? reading->struts.size() : 0;
        benchmark::DoNotOptimize(found);
    }
    if (found != 2)
        state.SkipWithError("the two panels' struts were not found");
}
BENCHMARK(BM_ReadPanelStruts)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
