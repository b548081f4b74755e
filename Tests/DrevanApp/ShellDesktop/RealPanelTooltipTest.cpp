// The tray item's tooltip as xfce4-panel's status tray (RealPanel.h) shows it, read off the screen: the
// host's tooltip window while the pointer rests on the item, as the timer panel opens over the place where
// that window shows, and after the panel closed.
//
// What the host does: it fills its tooltip from the item's ToolTip (the item's Title where that is empty)
// and asks again whenever the item says it changed, so a tooltip the pointer rests on follows the seconds.
// But it hides the window only on what the pointer does over its own panel: once the pointer left the item
// for the timer panel, which takes the pointer, the window stayed where it was, over the timer panel's
// header, its time frozen, through the panel's closing and until the pointer came back to the item.

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "Linux/BusMonitor.h"
#include "RealPanel.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace drevan {
namespace {

using testing::runUntil;
using testing::xdotool;

struct TooltipWindow final {
    QRect geometry;
    QImage image; // what it shows

    // Whether its text is drawn: a window just mapped shows its background alone for a moment.
    bool drawn() const {
        const QRgb background = testing::dominantColour(image, 0);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += contrastRatio(image.pixel(x, y), background) >= 3;
        return ink >= 20;
    }
};

// The host's tooltip windows on the screen: mapped windows typed _NET_WM_WINDOW_TYPE_TOOLTIP of the panel's
// status tray, which runs in xfce4-panel's plug-in wrapper (WM_CLASS "wrapper-2.0").
std::vector<TooltipWindow> hostTooltips() {
    std::vector<TooltipWindow> found;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection, xcb_disconnect);
    const auto atom = [connection](const char* name) { return X11Session::internAtom(connection, name); };
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t tooltip = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = xcb_query_tree_children(tree)[i];
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!mapped)
            continue;
        bool isTooltip = false;
        xcb_get_property_reply_t* types = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, type, XCB_ATOM_ATOM, 0, 16), nullptr);
        if (types && types->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(types));
            for (int v = 0; v < xcb_get_property_value_length(types) / 4; ++v)
                isTooltip = isTooltip || values[v] == tooltip;
        }
        std::free(types);
        xcb_get_property_reply_t* windowClass = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr);
        const bool host =
            windowClass && QByteArray(static_cast<const char*>(xcb_get_property_value(windowClass)),
                                      xcb_get_property_value_length(windowClass))
                               .startsWith("wrapper-2.0");
        std::free(windowClass);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (isTooltip && host && geometry) {
            const QRect rect(geometry->x, geometry->y, geometry->width, geometry->height);
            found.push_back({rect, testing::screenImage(rect)});
        }
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

class RealPanelTooltipTest : public testing::RealPanelTest {
protected:
    // How many times the item announced a new label (each whole second of a run).
    int labelsAnnounced() { return int(signals_.output().count("member=XAyatanaNewLabel\n")); }
    int toolTipsAnnounced() { return int(signals_.output().count("member=NewToolTip\n")); }
    bool monitorReady() { return signals_.ready(); }

private:
    testing::BusMonitor signals_{QStringLiteral("type='signal',interface='org.kde.StatusNotifierItem'")};
};

// A click on the item while its tooltip shows, the run's time counting in it: the host's tooltip goes from
// over the timer panel and stays away while the seconds pass; once the panel closed, with the run stopped
// meanwhile, no tooltip is left showing the old time, and the one shown when the pointer comes back to the
// item says what the item says now.
TEST_F(RealPanelTooltipTest, NoTooltipOverTheTimerPanelAndNoneLeftStaleAfterIt) {
    ASSERT_TRUE(runUntil([&] { return monitorReady(); })) << "dbus-monitor did not start";
    startPanel(testing::PanelHost::xfce);
    testing::markOnboardingDone();
    launch();
    const testing::PanelReading idle = waitForItem();
    ASSERT_TRUE(idle.showsItem()) << "the item never showed on the panel";
    const QPoint item = idle.ink.center();

    // The host's own drawing of the idle item's tooltip, "tarnwick", to tell later what a tooltip says.
    xdotool({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y())});
    std::vector<TooltipWindow> tips;
    ASSERT_TRUE(runUntil([&] { return !(tips = hostTooltips()).empty() && tips.front().drawn(); }))
        << "the host showed no tooltip over the item";
    const QImage idleTip = tips.front().image;

    // A run starts while the pointer rests on the item: the host's tooltip follows.
    startRun();
    ASSERT_TRUE(runUntil([&] {
        tips = hostTooltips();
        return !tips.empty() && tips.front().drawn() && tips.front().image != idleTip;
    })) << "the host's tooltip did not follow the run";

    testing::click(item);
    std::optional<QRect> panel;
    ASSERT_TRUE(runUntil([&] { return (panel = testing::panelWindow()).has_value(); }))
        << "a click on the item did not show the timer panel";
    const auto overPanel = [&] {
        for (const TooltipWindow& tip : hostTooltips())
            if (tip.geometry.intersects(*panel))
                return true;
        return false;
    };
    ASSERT_TRUE(runUntil([&] { return !overPanel(); })) << "the host's tooltip stays over the timer panel";
    // Two of the run's seconds later, the pointer still on the item, it has not come back.
    const int labels = labelsAnnounced();
    ASSERT_TRUE(runUntil([&] { return labelsAnnounced() >= labels + 2; }));
    EXPECT_FALSE(overPanel()) << "the host's tooltip came back over the timer panel";

    // The pointer goes to the panel, the run stops meanwhile, and Escape closes the panel.
    xdotool({QStringLiteral("mousemove"), QString::number(panel->center().x()),
             QString::number(panel->center().y())});
    stopRun();
    const int toolTips = toolTipsAnnounced();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([] { return !testing::panelWindow().has_value(); }));
    // The item offers its tooltip again once the panel closed; whatever the host shows then is current.
    ASSERT_TRUE(runUntil([&] { return toolTipsAnnounced() > toolTips; }));
    ASSERT_TRUE(runUntil([&] {
        tips = hostTooltips();
        return std::all_of(tips.begin(), tips.end(),
                           [&](const TooltipWindow& tip) { return tip.image == idleTip; });
    })) << "a tooltip with the stopped run's time stays on the screen";

    // The pointer comes back to the item: the tooltip shows what the item says now, the idle "tarnwick".
    xdotool({QStringLiteral("mousemove"), QString::number(item.x() + 200), QString::number(item.y() + 300)});
    xdotool({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y())});
    ASSERT_TRUE(runUntil([&] {
        tips = hostTooltips();
        return !tips.empty() && tips.front().image == idleTip;
    })) << "the tooltip shown after the panel closed does not say the current time";
}

} // namespace
} // namespace drevan
