/*
 * Checks the IceSilver palette against literal values. It covers how an adaptive colour picks its
 * light or dark value by scheme, and that packed colours drop their top byte. It also pins the
 * names, order and values of the named colours, which entries share a value or are the very same
 * object, and the pair each project colour shows as. Changing a palette entry means changing its
 * row here.
 */
#include "DrevanApp/Theme/IceSilver.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(IceSilverTest, AdaptiveResolvesLightForEverythingButDark) {
    const AdaptiveColor color = IceSilver::adaptive(0xF2F4F6, 0x1B1D20);
    EXPECT_EQ(color.resolved(ColorScheme::light), (RGB{242, 244, 246}));
    EXPECT_EQ(color.resolved(ColorScheme::dark), (RGB{27, 29, 32}));
    // A scheme that is neither light nor dark falls back to the light value, never to the dark
    // one.
    EXPECT_EQ(color.resolved(ColorScheme::unknown), (RGB{242, 244, 246}));
}

TEST(IceSilverTest, TopByteIsIgnored) {
    // The pairs differ only in their top byte (0xFF and 0x7F against none), yet they compare
    // equal, so only the low 24 bits count.
    EXPECT_EQ(IceSilver::adaptive(0xFFF2F4F6, 0x7F1B1D20), IceSilver::adaptive(0xF2F4F6, 0x1B1D20));
    EXPECT_EQ(rgbOf(0xAB123456), rgbOf(0x123456));
}

TEST(IceSilverTest, NamedColoursInDeclarationOrder) {
    struct Row {
        const char* name;
        std::uint32_t light;
        std::uint32_t dark;
    };
    const Row rows[] = {{"canvas", 0xF2F4F6, 0x1B1D20},       {"sidebar", 0xE7EBEF, 0x242629},
                        {"surface", 0xFFFFFF, 0x24272B},      {"elevated", 0xE9EEF2, 0x303439},
                        {"ink", 0x151B22, 0xF3F5F7},          {"secondaryInk", 0x515D69, 0xA9B3BD},
                        {"outline", 0xCBD3DB, 0x454B52},      {"action", 0x24303B, 0xDDE5EC},
                        {"actionInk", 0xFFFFFF, 0x11161B},    {"selection", 0xD8E1E9, 0x262E35},
                        {"inactiveRing", 0xD1DAE2, 0x293139}, {"activeRing", 0x34424F, 0xDDE5EC}};
    // namedColors is compared index by index, so inserting or moving a colour shifts every later
    // row; SCOPED_TRACE names the row that fails.
    const auto& named = IceSilver::namedColors();
    ASSERT_EQ(named.size(), std::size(rows));
    for (std::size_t i = 0; i < named.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(named[i].name, rows[i].name);
        EXPECT_EQ(*named[i].color, IceSilver::adaptive(rows[i].light, rows[i].dark));
    }
}

TEST(IceSilverTest, SharedValuesAndAliases) {
    EXPECT_EQ(IceSilver::action.dark, IceSilver::activeRing.dark);
    EXPECT_NE(IceSilver::action.light, IceSilver::activeRing.light);
    EXPECT_EQ(IceSilver::surface.light, IceSilver::actionInk.light);
    // These compare addresses: the aliases refer to the same object as the colour they name, so
    // they follow any change to it.
    EXPECT_EQ(&IceSilver::focusStart, &IceSilver::action);
    EXPECT_EQ(&IceSilver::shortBreakStart, &IceSilver::action);
    EXPECT_EQ(&IceSilver::mcpStatus, &IceSilver::secondaryInk);
    EXPECT_EQ(IceSilver::focusGradient.top, IceSilver::action);
    EXPECT_EQ(IceSilver::focusGradient.bottom, IceSilver::action);
}

TEST(IceSilverTest, ProjectColours) {
    const std::pair<ProjectColor, AdaptiveColor> rows[] = {
        {ProjectColor::blue, {0x2D64A9, 0x6DAAFF}},     {ProjectColor::mint, {0x24775F, 0x67D5B5}},
        {ProjectColor::lavender, {0x6D55AD, 0xAB9BF2}}, {ProjectColor::amber, {0x916819, 0xE3B76A}},
        {ProjectColor::rose, {0xA34D70, 0xE58EAC}},     {ProjectColor::slate, {0x526B81, 0x98A9BA}}};
    // Each project colour must map through displayColor to exactly its listed light and dark pair.
    for (const auto& [color, expected] : rows)
        EXPECT_EQ(displayColor(color), expected);
}

} // namespace
} // namespace drevan
