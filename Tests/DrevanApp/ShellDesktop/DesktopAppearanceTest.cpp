#include "FakePortal.h"
#include "Fakes/FakeDesktopTheme.h"
#include "Linux/EventLoopWait.h"

#include "DrevanApp/Platform/Linux/DesktopAppearance.h"
#include "DrevanApp/Platform/Linux/PortalSettings.h"
#include "DrevanApp/Theme/Theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::FakePortal;
using testing::runUntil;

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

TEST(DesktopAppearanceTest, ReadsThePortalAndFollowsItsChanges) {
    FakePortal portal;
    portal.set(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(1u));
    portal.set(kAppearance, QStringLiteral("contrast"), QVariant::fromValue(0u));
    portal.set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    ASSERT_TRUE(portal.publish());

    PortalSettings settings(QDBusConnection::sessionBus());
    DesktopAppearance appearance(settings);
    appearance.install();
    EXPECT_EQ(appearance.windowScheme(), ColorScheme::light); // nothing read yet: the light values
    settings.start();
    ASSERT_TRUE(runUntil([&] { return appearance.windowScheme() == ColorScheme::dark; }));
    ASSERT_TRUE(runUntil([&] { return appearance.accessibility().reduceMotion; }));
    EXPECT_EQ(Theme::scheme(nullptr), ColorScheme::dark);
    QWidget window;
    EXPECT_EQ(Theme::scheme(&window), ColorScheme::dark);
    EXPECT_TRUE(Theme::accessibility(&window).reduceMotion);
    EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::dark}));

    QSignalSpy repainted(&appearance, &DesktopAppearance::windowSchemeChanged);
    portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(2u));
    ASSERT_TRUE(runUntil([&] { return appearance.windowScheme() == ColorScheme::light; }));
    EXPECT_EQ(repainted.count(), 1);
    EXPECT_EQ(Theme::scheme(&window), ColorScheme::light);
    EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::light}));

    portal.change(kAppearance, QStringLiteral("contrast"), QVariant::fromValue(1u));
    ASSERT_TRUE(runUntil([&] { return appearance.accessibility().increasedContrast; }));

    // The user's own choice wins over the desktop's.
    appearance.apply(AppearancePreference::dark);
    EXPECT_EQ(appearance.windowScheme(), ColorScheme::dark);
    portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(1u));
    appearance.apply(AppearancePreference::light);
    EXPECT_EQ(appearance.windowScheme(), ColorScheme::light);
    portal.unpublish();
}

TEST(DesktopAppearanceTest, WithoutAPortalSystemIsLightAndTheTrayInkForALightPanel) {
    PortalSettings settings(QDBusConnection::sessionBus());
    DesktopAppearance appearance(settings);
    appearance.install();
    settings.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(appearance.windowScheme(), ColorScheme::light);
    EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::light}));
    EXPECT_EQ(appearance.accessibility(), AccessibilitySettings{});
}

// "No preference" from the portal, as stock Xfce, LXQt and MATE answer: the theme name tells the panel's
// shade, and is read again when the portal's settings change.
TEST(DesktopAppearanceTest, WithNoPreferenceTheTrayInkFollowsTheThemeName) {
    FakePortal portal;
    portal.set(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(0u));
    portal.set(kAppearance, QStringLiteral("contrast"), QVariant::fromValue(0u));
    ASSERT_TRUE(portal.publish());
    testing::FakeDesktopTheme theme;
    theme.name = QStringLiteral("Adwaita-dark");

    PortalSettings settings(QDBusConnection::sessionBus());
    DesktopAppearance appearance(settings, &theme);
    appearance.install();
    EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::dark}));
    settings.start();
    ASSERT_TRUE(runUntil([&] { return settings.settings().colorScheme.has_value(); }));
    EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::dark}));

    QSignalSpy inkChanged(&appearance, &DesktopAppearance::trayInkChanged);
    theme.name = QStringLiteral("Adwaita");
    portal.change(kAppearance, QStringLiteral("contrast"), QVariant::fromValue(1u));
    ASSERT_TRUE(runUntil([&] { return appearance.trayInk() == TrayInk{ColorScheme::light}; }));
    EXPECT_EQ(inkChanged.count(), 1);

    // A portal that says dark wins over the theme name.
    portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(1u));
    ASSERT_TRUE(runUntil([&] { return appearance.trayInk() == TrayInk{ColorScheme::dark}; }));
    portal.unpublish();
}

// Xfce: the portal says "no preference", or there is no portal; the theme name decides "System" for the
// windows as for the tray's ink, and a new name announced by the desktop reaches both at once.
TEST(DesktopAppearanceTest, SystemFollowsTheThemeNameWhereThePortalHasNoPreference) {
    for (const bool withPortal : {true, false}) {
        SCOPED_TRACE(withPortal ? "portal with no preference" : "no portal");
        FakePortal portal;
        if (withPortal) {
            portal.set(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(0u));
            ASSERT_TRUE(portal.publish());
        }
        testing::FakeDesktopTheme theme;
        theme.name = QStringLiteral("Adwaita-dark");

        PortalSettings settings(QDBusConnection::sessionBus());
        DesktopAppearance appearance(settings, &theme);
        appearance.install();
        settings.start();
        if (withPortal) {
            ASSERT_TRUE(runUntil([&] { return settings.settings().colorScheme.has_value(); }));
        }
        EXPECT_EQ(appearance.windowScheme(), ColorScheme::dark);
        EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::dark}));
        QWidget window;
        EXPECT_EQ(Theme::scheme(&window), ColorScheme::dark);

        QSignalSpy repainted(&appearance, &DesktopAppearance::windowSchemeChanged);
        QSignalSpy inkChanged(&appearance, &DesktopAppearance::trayInkChanged);
        theme.change(QStringLiteral("Adwaita"));
        EXPECT_EQ(appearance.windowScheme(), ColorScheme::light);
        // The window hears of the new palette through the event loop.
        EXPECT_TRUE(runUntil([&] { return Theme::scheme(&window) == ColorScheme::light; }));
        EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::light}));
        EXPECT_EQ(repainted.count(), 1);
        EXPECT_EQ(inkChanged.count(), 1);

        // The user's own choice holds the windows whatever the theme; the ink still follows the panel.
        appearance.apply(AppearancePreference::light);
        theme.change(QStringLiteral("Greybird-dark"));
        EXPECT_EQ(appearance.windowScheme(), ColorScheme::light);
        EXPECT_EQ(appearance.trayInk(), (TrayInk{ColorScheme::dark}));
        appearance.apply(AppearancePreference::system);
        EXPECT_EQ(appearance.windowScheme(), ColorScheme::dark);

        // The theme name gone (the manager ended, no settings file): light, the stock look.
        theme.change(std::nullopt);
        EXPECT_EQ(appearance.windowScheme(), ColorScheme::light);
        if (withPortal)
            portal.unpublish();
    }
}

} // namespace
} // namespace drevan
