#include "FakePortal.h"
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
    EXPECT_EQ(appearance.trayScheme(), ColorScheme::dark);

    QSignalSpy repainted(&appearance, &DesktopAppearance::windowSchemeChanged);
    portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(2u));
    ASSERT_TRUE(runUntil([&] { return appearance.windowScheme() == ColorScheme::light; }));
    EXPECT_EQ(repainted.count(), 1);
    EXPECT_EQ(Theme::scheme(&window), ColorScheme::light);
    EXPECT_EQ(appearance.trayScheme(), ColorScheme::light);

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

TEST(DesktopAppearanceTest, WithoutAPortalSystemIsLightAndTheTrayInkDark) {
    PortalSettings settings(QDBusConnection::sessionBus());
    DesktopAppearance appearance(settings);
    appearance.install();
    settings.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(appearance.windowScheme(), ColorScheme::light);
    EXPECT_EQ(appearance.trayScheme(), ColorScheme::dark);
    EXPECT_EQ(appearance.accessibility(), AccessibilitySettings{});
}

} // namespace
} // namespace drevan
