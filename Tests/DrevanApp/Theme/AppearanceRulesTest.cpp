#include "DrevanApp/Theme/AppearanceRules.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(AppearanceRulesTest, WindowSchemeFollowsTheChoiceOrTheDesktop) {
    struct Row {
        AppearancePreference preference;
        std::optional<std::uint32_t> desktop;
        std::optional<QString> theme;
        ColorScheme expected;
    };
    const Row rows[] = {
        {AppearancePreference::light, 1u, std::nullopt, ColorScheme::light},
        {AppearancePreference::light, std::nullopt, QStringLiteral("Adwaita-dark"), ColorScheme::light},
        {AppearancePreference::dark, 2u, std::nullopt, ColorScheme::dark},
        {AppearancePreference::dark, std::nullopt, std::nullopt, ColorScheme::dark},
        {AppearancePreference::dark, 0u, QStringLiteral("Adwaita"), ColorScheme::dark},
        {AppearancePreference::system, 1u, std::nullopt, ColorScheme::dark},
        {AppearancePreference::system, 2u, std::nullopt, ColorScheme::light},
        {AppearancePreference::system, 0u, std::nullopt, ColorScheme::light},
        {AppearancePreference::system, 7u, std::nullopt, ColorScheme::light},
        {AppearancePreference::system, std::nullopt, std::nullopt, ColorScheme::light},
        // Xfce's portal says "no preference", or there is no portal: the theme name decides.
        {AppearancePreference::system, 0u, QStringLiteral("Adwaita-dark"), ColorScheme::dark},
        {AppearancePreference::system, std::nullopt, QStringLiteral("Adwaita-dark"), ColorScheme::dark},
        {AppearancePreference::system, 0u, QStringLiteral("Adwaita"), ColorScheme::light},
        // A portal that says light or dark wins over the theme name.
        {AppearancePreference::system, 2u, QStringLiteral("Adwaita-dark"), ColorScheme::light},
        {AppearancePreference::system, 1u, QStringLiteral("Adwaita"), ColorScheme::dark},
    };
    for (const Row& row : rows) {
        DesktopSettings desktop;
        desktop.colorScheme = row.desktop;
        EXPECT_EQ(windowScheme(row.preference, desktop, row.theme), row.expected)
            << static_cast<int>(row.preference) << " " << row.desktop.value_or(99) << " "
            << row.theme.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(AppearanceRulesTest, TrayInkFollowsTheBestSignalAndIsLightWhereNoneSays) {
    struct Row {
        std::optional<std::uint32_t> portal;
        std::optional<QString> theme;
        TrayInk expected;
    };
    const Row rows[] = {
        // The portal's light or dark wins over any theme name.
        {1u, QStringLiteral("Adwaita"), {ColorScheme::dark}},
        {2u, QStringLiteral("Adwaita-dark"), {ColorScheme::light}},
        // "No preference", or no portal: the theme name, a word "dark" meaning a dark panel.
        {0u, QStringLiteral("Adwaita-dark"), {ColorScheme::dark}},
        {std::nullopt, QStringLiteral("Arc-Dark"), {ColorScheme::dark}},
        {0u, QStringLiteral("Greybird"), {ColorScheme::light}},
        {std::nullopt, QStringLiteral("Darkness"), {ColorScheme::light}},
        {7u, QStringLiteral("Breeze"), {ColorScheme::light}},
        // Nothing known: ink for the light panels most desktops ship.
        {0u, std::nullopt, {ColorScheme::light}},
        {std::nullopt, std::nullopt, {ColorScheme::light}},
        {std::nullopt, QString(), {ColorScheme::light}},
    };
    for (const Row& row : rows) {
        DesktopSettings desktop;
        desktop.colorScheme = row.portal;
        EXPECT_EQ(trayInk(desktop, row.theme), row.expected)
            << row.portal.value_or(99) << " " << row.theme.value_or(QStringLiteral("(none)")).toStdString();
        // "System" windows take the same decision as the ink, so the app and its item never disagree.
        EXPECT_EQ(windowScheme(AppearancePreference::system, desktop, row.theme), row.expected.panel);
    }
}

// Theme names as users meet them in Xfce's, MATE's and GNOME's theme lists, with no portal preference.
TEST(AppearanceRulesTest, DarkThemesAreKnownByAWordOfTheirNameOrAsInverseHighContrast) {
    struct Row {
        const char* theme;
        ColorScheme expected;
    };
    const Row rows[] = {
        // "dark" as a word of the name, in any case, between any of the separators names use.
        {"Adwaita-dark", ColorScheme::dark},
        {"Materia-dark-compact", ColorScheme::dark},
        {"Mint-Y-Dark-Aqua", ColorScheme::dark},
        {"Arc-Dark", ColorScheme::dark},
        {"Yaru_dark", ColorScheme::dark},
        {"Orchis.DARK", ColorScheme::dark},
        {"Breeze Dark", ColorScheme::dark},
        {"Dark", ColorScheme::dark},
        {"Numix-dark-", ColorScheme::dark},
        // Inverse high-contrast themes: light on black.
        {"HighContrastInverse", ColorScheme::dark},
        {"ContrastHighInverse", ColorScheme::dark},
        {"High-Contrast-Inverse", ColorScheme::dark},
        // A word that only begins or holds "dark" says nothing: Arc-Darker's windows are light.
        {"Darkness", ColorScheme::light},
        {"Darkmint", ColorScheme::light},
        {"Arc-Darker", ColorScheme::light},
        {"Greybird-darkish", ColorScheme::light},
        {"Mint-Y-Aqua", ColorScheme::light},
        {"Materia-light-compact", ColorScheme::light},
        {"HighContrast", ColorScheme::light},
        {"Inverse", ColorScheme::light},
        {"", ColorScheme::light},
        {"-_. ", ColorScheme::light},
    };
    for (const Row& row : rows) {
        const QString theme = QString::fromUtf8(row.theme);
        EXPECT_EQ(desktopScheme({}, theme), row.expected) << row.theme;
        DesktopSettings noPreference;
        noPreference.colorScheme = 0u;
        EXPECT_EQ(desktopScheme(noPreference, theme), row.expected) << row.theme;
        // The windows and the tray item's ink take the same decision.
        EXPECT_EQ(windowScheme(AppearancePreference::system, {}, theme), row.expected) << row.theme;
        EXPECT_EQ(trayInk({}, theme).panel, row.expected) << row.theme;
        // A portal that says light or dark still decides first.
        DesktopSettings light;
        light.colorScheme = 2u;
        EXPECT_EQ(desktopScheme(light, theme), ColorScheme::light) << row.theme;
        DesktopSettings dark;
        dark.colorScheme = 1u;
        EXPECT_EQ(desktopScheme(dark, theme), ColorScheme::dark) << row.theme;
    }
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
