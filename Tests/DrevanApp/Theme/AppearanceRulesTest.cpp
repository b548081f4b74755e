#include "DrevanApp/Theme/AppearanceRules.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(AppearanceRulesTest, WindowSchemeFollowsTheChoiceOrTheDesktop) {
    struct Row {
        AppearancePreference preference;
        std::optional<std::uint32_t> desktop;
        ColorScheme expected;
    };
    const Row rows[] = {
        {AppearancePreference::light, 1u, ColorScheme::light},
        {AppearancePreference::dark, 2u, ColorScheme::dark},
        {AppearancePreference::dark, std::nullopt, ColorScheme::dark},
        {AppearancePreference::system, 1u, ColorScheme::dark},
        {AppearancePreference::system, 2u, ColorScheme::light},
        {AppearancePreference::system, 0u, ColorScheme::light},
        {AppearancePreference::system, 7u, ColorScheme::light},
        {AppearancePreference::system, std::nullopt, ColorScheme::light},
    };
    for (const Row& row : rows) {
        DesktopSettings desktop;
        desktop.colorScheme = row.desktop;
        EXPECT_EQ(windowScheme(row.preference, desktop), row.expected)
            << static_cast<int>(row.preference) << " " << row.desktop.value_or(99);
    }
}

TEST(AppearanceRulesTest, TrayInkIsDarkSchemeUnlessTheDesktopPrefersLight) {
    DesktopSettings desktop;
    EXPECT_EQ(trayScheme(desktop), ColorScheme::dark);
    desktop.colorScheme = 0u;
    EXPECT_EQ(trayScheme(desktop), ColorScheme::dark);
    desktop.colorScheme = 1u;
    EXPECT_EQ(trayScheme(desktop), ColorScheme::dark);
    desktop.colorScheme = 2u;
    EXPECT_EQ(trayScheme(desktop), ColorScheme::light);
}

TEST(AppearanceRulesTest, AccessibilityFromTheDesktop) {
    struct Row {
        DesktopSettings desktop;
        AccessibilitySettings expected;
    };
    const Row rows[] = {
        {{}, {false, false, false}},
        {{std::nullopt, std::nullopt, false, std::nullopt}, {true, false, false}},
        {{std::nullopt, std::nullopt, true, std::nullopt}, {false, false, false}},
        {{std::nullopt, 1u, std::nullopt, std::nullopt}, {false, false, true}},
        {{std::nullopt, std::nullopt, std::nullopt, true}, {false, false, true}},
        // The portal's own contrast key wins over the older high-contrast switch.
        {{std::nullopt, 0u, std::nullopt, true}, {false, false, false}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(accessibilitySettings(row.desktop), row.expected);
}

} // namespace
} // namespace drevan
