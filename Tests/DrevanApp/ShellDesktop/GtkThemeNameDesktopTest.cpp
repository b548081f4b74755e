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

// The app's first windows open in the theme's scheme: the manager's first answer is in before start()
// returns, without the event loop.
TEST(GtkThemeNameDesktopTest, TheManagersNameIsKnownAsSoonAsStartReturns) {
    ASSERT_TRUE(XfceSettingsDaemon::offerXfconf());
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Adwaita-dark")));
    XfceSettingsDaemon daemon;
    ASSERT_TRUE(daemon.start(QStringLiteral("Adwaita-dark")));
    writeGtkSettings("Yaru");
    GtkThemeName theme;
    QSignalSpy changed(&theme, &DesktopTheme::changed);
    theme.start();
    EXPECT_EQ(theme.themeName(), QStringLiteral("Adwaita-dark"));
    EXPECT_EQ(changed.count(), 1);
}

// XSettings with the one string setting Net/ThemeName, least significant byte first.
QByteArray themeSettings(const QByteArray& name) {
    QByteArray data("\0\0\0\0\1\0\0\0\1\0\0\0", 12);                 // byte order, serial 1, one setting
    data += QByteArray("\1\0\x0d\0Net/ThemeName\0\0\0\0\0\0\0", 24); // string, name, serial 0
    const quint32 length = quint32(name.size());
    data += char(length & 0xFF), data += char(length >> 8), data += QByteArray(2, '\0');
    data += name;
    while (data.size() % 4)
        data += '\0';
    return data;
}

// Changes that come faster than the app reads them end on the last, whatever order the answers to the
// older ones would have taken.
TEST(GtkThemeNameDesktopTest, ABurstOfChangesEndsOnTheLast) {
    ASSERT_TRUE(XfceSettingsDaemon::offerXfconf());
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QStringLiteral("Adwaita")));
    XfceSettingsDaemon daemon;
    ASSERT_TRUE(daemon.start(QStringLiteral("Adwaita")));
    GtkThemeName theme;
    theme.start();
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Adwaita"); }));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(XfceSettingsDaemon::overwriteSettings(themeSettings("Burst-" + QByteArray::number(i))));
    ASSERT_TRUE(runUntil([&] { return theme.themeName() == QStringLiteral("Burst-29"); }))
        << theme.themeName().value_or(QStringLiteral("(none)")).toStdString();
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
