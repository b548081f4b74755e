// The built DrevanApp in real desktop panels (RealPanel.h): the item read off the screen as a user sees it,
// its contrast against the panel, light and dark, idle and counting, and the height of the countdown's
// digits.

#include "RealPanel.h"
#include "FakePortal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace drevan {
namespace {

using testing::grabScreen;
using testing::PanelReading;
using testing::readPanel;
using testing::RealPanelTest;
using testing::runUntil;

TEST_F(RealPanelTest, IdleGlyphAndCountdownReadOnLightAndDarkPanels) {
    struct Case {
        const char* name;
        std::optional<QString> gtkTheme;
        bool darkPanel;
    };
    // The stock light panel with nothing telling the app its shade, and a dark GTK theme.
    const Case cases[] = {{"stock light panel", std::nullopt, false},
                          {"Adwaita-dark panel", QStringLiteral("Adwaita-dark"), true}};
    // The settings portal answers "no preference", as on stock Xfce, LXQt and MATE.
    testing::FakePortal portal;
    portal.set(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
               QVariant::fromValue(0u));
    ASSERT_TRUE(portal.publish());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startXfcePanel(c.gtkTheme);
        // The bare panel, before any item shows.
        PanelReading empty;
        ASSERT_TRUE(runUntil([&] { return (empty = readPanel(grabScreen())).ink.isEmpty(); }, 20000));
        ASSERT_EQ(relativeLuminance(empty.background) < 0.2, c.darkPanel) << std::hex << empty.background;

        QProcess& app = launch();
        const PanelReading idle = waitForItem();
        ASSERT_TRUE(idle.showsItem()) << "the item never showed on the panel";
        EXPECT_GE(idle.strongest, 3.0);
        EXPECT_GE(idle.legiblePixels, 20);
        EXPECT_LE(idle.ink.height(), 24);

        startRun();
        const PanelReading counting = waitForItem(idle.ink);
        ASSERT_NE(counting.ink, idle.ink) << "the countdown never showed";
        EXPECT_GE(counting.strongest, 3.0);
        EXPECT_GE(counting.legiblePixels, 20);
        // "25": two digits at least 10 px tall.
        EXPECT_GE(counting.ink.height(), 10);
        EXPECT_LE(counting.ink.height(), 16);

        // The figures, for whoever reads the log of a run.
        std::printf("%s (panel %06x): idle %.2f:1 over %d px, counting %.2f:1 over %d px, %d px tall\n",
                    c.name, unsigned(empty.background), idle.strongest, idle.legiblePixels,
                    counting.strongest, counting.legiblePixels, counting.ink.height());

        app.kill();
        app.waitForFinished(5000);
        stopPanel();
        // The next case starts from no run.
        stopRun();
    }
}

// lxqt-panel draws the item from its pixmaps in a Qt panel of its own, at the icon size its settings give.
// Its stock theme is translucent, which without a compositor shows as a near-black panel; nothing tells the
// app the panel's shade.
TEST_F(RealPanelTest, IdleGlyphAndCountdownReadOnTheStockLxqtPanel) {
    struct Case {
        int iconSize;
        int shortestDigits;
    };
    const Case cases[] = {{16, 8}, {22, 10}};
    testing::FakePortal portal;
    portal.set(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
               QVariant::fromValue(0u));
    ASSERT_TRUE(portal.publish());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconSize);
        startLxqtPanel(c.iconSize);
        QProcess& app = launch();
        const PanelReading idle = waitForItem();
        ASSERT_TRUE(idle.showsItem()) << "the item never showed on the panel";
        EXPECT_GE(idle.strongest, 3.0);
        EXPECT_GE(idle.legiblePixels, 20);
        EXPECT_LE(idle.ink.height(), c.iconSize + 2);

        startRun();
        const PanelReading counting = waitForItem(idle.ink);
        ASSERT_NE(counting.ink, idle.ink) << "the countdown never showed";
        EXPECT_GE(counting.strongest, 3.0);
        EXPECT_GE(counting.legiblePixels, 20);
        EXPECT_GE(counting.ink.height(), c.shortestDigits);
        EXPECT_LE(counting.ink.height(), c.iconSize);

        std::printf(
            "lxqt-panel, %d px icons (panel %06x): idle %.2f:1 over %d px, counting %.2f:1 over %d px, "
            "%d px tall\n",
            c.iconSize, unsigned(counting.background), idle.strongest, idle.legiblePixels, counting.strongest,
            counting.legiblePixels, counting.ink.height());

        app.kill();
        app.waitForFinished(5000);
        stopPanel();
        stopRun();
    }
}

} // namespace
} // namespace drevan
