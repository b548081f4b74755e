// The desktop's theme name as a real XSettings manager (xfsettingsd over xfconfd) publishes it on the
// test's own display: read, followed as the user switches themes, as the manager ends and as a new one
// starts, and never taken from settings a client wrote malformed.

#include "Linux/EventLoopWait.h"
#include "Linux/XfceSettingsDaemon.h"

#include "DrevanApp/Platform/Linux/GtkThemeName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>

namespace drevan {
namespace {

using testing::runUntil;
using testing::XfceSettingsDaemon;

// The theme the user's GTK settings file names, read where the display says nothing.
void writeGtkSettings(const QByteArray& themeName) {
    const QString folder =
        QString::fromStdString(testing::DesktopSession::current()->configHome()) + QStringLiteral("/gtk-3.0");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Settings]\ngtk-theme-name=" + themeName + "\n");
}

TEST(GtkThemeNameDesktopTest, FollowsTheManagerThroughChangesItsEndAndANewOne) {
    ASSERT_TRUE(XfceSettingsDaemon::offerXfconf());
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Adwaita-dark")));
    XfceSettingsDaemon daemon;
    ASSERT_TRUE(daemon.start(QStringLiteral("Adwaita-dark"))) << "xfsettingsd published no settings";
    writeGtkSettings("Yaru");

    GtkThemeName theme;
    QSignalSpy changed(&theme, &DesktopTheme::changed);
    theme.start();
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Adwaita-dark"); }))
        << theme.themeName().value_or(QStringLiteral("(none)")).toStdString();
    EXPECT_EQ(changed.count(), 1);

    // A switch in Xfce's Appearance dialog.
    QElapsedTimer sinceSwitch;
    sinceSwitch.start();
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Greybird")));
    ASSERT_TRUE(runUntil([&] { return changed.count() == 2; }));
    std::printf("[ measure  ] new theme name announced %lld ms after the xfconf change\n",
                static_cast<long long>(sinceSwitch.elapsed()));
    EXPECT_EQ(theme.themeName(), QStringLiteral("Greybird"));

    // Another setting changing leaves the name, and says nothing.
    QProcess::execute(QStringLiteral("xfconf-query"),
                      {QStringLiteral("-c"), QStringLiteral("xsettings"), QStringLiteral("-p"),
                       QStringLiteral("/Net/IconThemeName"), QStringLiteral("-s"),
                       QStringLiteral("hicolor")});
    ASSERT_TRUE(runUntil([] { return XfceSettingsDaemon::publishes(QStringLiteral("hicolor")); }));
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Greybird-dark")));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Greybird-dark"); }));
    EXPECT_EQ(changed.count(), 3);

    // Settings any client overwrote with what is no XSettings blob give no name: the file speaks.
    ASSERT_TRUE(XfceSettingsDaemon::overwriteSettings(QByteArray("\x07garbage-dark", 13)));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Yaru"); }));
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Adwaita-dark")));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Adwaita-dark"); }));
    ASSERT_TRUE(XfceSettingsDaemon::overwriteSettings(QByteArray(64, '\xff'), 32));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Yaru"); }));

    // The manager ends: the file names the theme; a new manager is followed from its first settings.
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Adwaita")));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Adwaita"); }));
    daemon.stop();
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Yaru"); }));
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Arc-Dark")));
    ASSERT_TRUE(daemon.start(QStringLiteral("Arc-Dark")));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Arc-Dark"); }));
}

// Without a manager on the display the settings file names the theme, and a manager starting later is
// picked up.
TEST(GtkThemeNameDesktopTest, AManagerStartingLaterIsFollowed) {
    ASSERT_TRUE(runUntil([] { return !XfceSettingsDaemon::publishedSettings(); }))
        << "a manager outlived its test";
    writeGtkSettings("Yaru-dark");
    GtkThemeName theme;
    theme.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(theme.themeName(), QStringLiteral("Yaru-dark"));

    ASSERT_TRUE(XfceSettingsDaemon::offerXfconf());
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Adwaita")));
    XfceSettingsDaemon daemon;
    ASSERT_TRUE(daemon.start(QStringLiteral("Adwaita")));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Adwaita"); }));
}

} // namespace
} // namespace drevan
