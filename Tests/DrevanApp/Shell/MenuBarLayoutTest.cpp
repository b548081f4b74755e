/*
 * Checks the menu-bar image layout and the tray's spoken label as plain values: a countdown text
 * size goes in, and the image size, text origin and glyph rectangle come out.
 */
#include "DrevanApp/Shell/MenuBarLayout.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(MenuBarLayoutTest, NoCountdownIsTheGlyphAlone) {
    // A text of zero width lays out like no text: the 18 px glyph alone.
    for (const auto& text : {std::optional<QSizeF>{}, std::optional<QSizeF>{QSizeF(0, 15)}}) {
        const MenuBarImageLayout layout = menuBarImageLayout(text);
        EXPECT_EQ(layout.size, QSize(18, 18));
        EXPECT_FALSE(layout.textTopLeft);
        EXPECT_EQ(layout.glyphRect, QRectF(0, 0, 18, 18));
    }
}

TEST(MenuBarLayoutTest, CountdownThenGapThenGlyphCentredVertically) {
    // 36.2 rounds up to 37, an 8 px gap puts the glyph at 45, and 26 is that gap plus the glyph.
    const MenuBarImageLayout layout = menuBarImageLayout(QSizeF(36.2, 15.3));
    EXPECT_EQ(layout.size, QSize(37 + 26, 18));
    ASSERT_TRUE(layout.textTopLeft);
    EXPECT_DOUBLE_EQ(layout.textTopLeft->x(), 0);
    EXPECT_NEAR(layout.textTopLeft->y(), (18 - 15.3) / 2, 1e-9);
    EXPECT_EQ(layout.glyphRect, QRectF(45, 0, 18, 18));
}

TEST(MenuBarLayoutTest, TallTextSetsTheHeight) {
    // Text 20.5 high makes the image 21 high, centring the glyph at (21 - 18) / 2 = 1.5.
    const MenuBarImageLayout layout = menuBarImageLayout(QSizeF(40, 20.5));
    EXPECT_EQ(layout.size, QSize(66, 21));
    EXPECT_NEAR(layout.glyphRect.top(), 1.5, 1e-9);
    EXPECT_NEAR(layout.textTopLeft->y(), 0.25, 1e-9);
}

TEST(MenuBarLayoutTest, AccessibilityLabelFollowsTheRunState) {
    struct Row {
        bool running;
        long long remaining;
        const char* label;
    };
    // Minutes past 59 are kept (7500 s reads 125:00), a negative count reads 00:00, and a stopped
    // timer reads the name alone.
    const Row rows[] = {{false, 1500, "tarnwick"},
                        {true, 65, "tarnwick, 01:05 remaining"},
                        {true, 0, "tarnwick, 00:00 remaining"},
                        {true, -5, "tarnwick, 00:00 remaining"},
                        {true, 7500, "tarnwick, 125:00 remaining"},
                        {true, 1499, "tarnwick, 24:59 remaining"}};
    for (const Row& row : rows)
        EXPECT_EQ(trayAccessibilityLabel(row.running, row.remaining), QString::fromUtf8(row.label));
}

} // namespace
} // namespace drevan
