// The built app on "System" appearance under a real XSettings manager (xfsettingsd over xfconfd) and no
// settings portal, as on a stock Xfce desktop: the windows, the timer panel and the tray item's ink take
// the theme's light or dark, at start and as the user switches the theme.

#include "DesktopApp.h"
#include "Linux/XfceSettingsDaemon.h"
#include "RealPanel.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <QDBusArgument>
#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::runUntil;
using testing::XfceSettingsDaemon;

bool isDark(QRgb colour) {
    return relativeLuminance(colour) < 0.2;
}

// The colour most of a window shows, as on the screen: counted on every eighth pixel each way, so that the
// test reads the screen often while it waits.
QRgb background(const QRect& window) {
    const QImage image = testing::screenImage(window);
    return testing::dominantColour(
        image.scaled(image.size() / 8, Qt::IgnoreAspectRatio, Qt::FastTransformation), 1);
}

// Whether a window is drawn in the light or dark scheme. A window not drawn yet shows black, which no scheme
// paints a window in.
bool drawnIn(const QRect& window, bool dark) {
    const QRgb colour = background(window);
    return colour != 0 && isDark(colour) == dark;
}

struct ThemeSwitch {
    const char* first;
    bool firstDark;
    const char* then;
};

void PrintTo(const ThemeSwitch& row, std::ostream* out) {
    *out << row.first << " to " << row.then;
}

class SystemAppearanceDesktopTest : public testing::DesktopAppTest,
                                    public ::testing::WithParamInterface<ThemeSwitch> {
protected:
    void TearDown() override {
        DesktopAppTest::TearDown();
        daemon.stop();
    }

    // The user's appearance choice, as the Settings page stores it.
    static void chooseSystemAppearance() {
        SQLiteStore store(testing::DesktopSession::current()->home() +
                              "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        TimerSettings settings = store.settings();
        settings.appearance = AppearancePreference::system;
        store.updateSettings(settings);
    }

    // The ink of the item's 22 px face as the host gets it (IconPixmap): the colour deepest inside the
    // shape, since the halo of the other ink runs along the shape's edge.
    std::optional<QRgb> trayInk() {
        const QVariant value = itemProperty("IconPixmap");
        if (!value.canConvert<QDBusArgument>())
            return std::nullopt;
        const QDBusArgument pixmaps = qvariant_cast<QDBusArgument>(value);
        QImage face;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int w = 0, h = 0;
            QByteArray bytes;
            pixmaps.beginStructure();
            pixmaps >> w >> h >> bytes;
            pixmaps.endStructure();
            if (w != 22 || h != 22 || bytes.size() != w * h * 4)
                continue;
            face = QImage(w, h, QImage::Format_ARGB32);
            const auto* pixels = reinterpret_cast<const uchar*>(bytes.constData());
            for (int i = 0; i < w * h; ++i)
                face.setPixel(i % w, i / w, qFromBigEndian<quint32>(pixels + 4 * i));
        }
        pixmaps.endArray();
        if (face.isNull())
            return std::nullopt;
        const auto opaque = [&](int x, int y) {
            return face.rect().contains(x, y) && qAlpha(face.pixel(x, y)) == 255;
        };
        int deepest = 0;
        std::optional<QRgb> ink;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                int depth = 0;
                const auto ringOpaque = [&](int r) {
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            if (!opaque(x + dx, y + dy))
                                return false;
                    return true;
                };
                while (ringOpaque(depth))
                    ++depth;
                if (depth > deepest) {
                    deepest = depth;
                    ink = face.pixel(x, y);
                }
            }
        return ink;
    }

    XfceSettingsDaemon daemon;
};

// Started on a dark theme and switched to a light one and back, and the other way round: at start and
// after each switch the windows, the open panel and the tray item's ink take the theme's shade.
TEST_P(SystemAppearanceDesktopTest, SystemTakesTheXfceThemeAtStartAndFollowsASwitch) {
    const ThemeSwitch& row = GetParam();
    ASSERT_TRUE(XfceSettingsDaemon::offerXfconf());
    ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QString::fromLatin1(row.first)));
    ASSERT_TRUE(daemon.start(QString::fromLatin1(row.first))) << "xfsettingsd published no settings";
    testing::markOnboardingDone();
    chooseSystemAppearance();

    launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    std::optional<testing::DesktopWindow> window;
    ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }, 20000));
    ASSERT_TRUE(runUntil([&] { return drawnIn(window->geometry, row.firstDark); }))
        << std::hex << background(window->geometry);
    const std::optional<QRect> panel = openPanel(QPoint(320, 10));
    ASSERT_TRUE(panel.has_value());
    ASSERT_TRUE(runUntil([&] { return drawnIn(*panel, row.firstDark); })) << std::hex << background(*panel);
    std::optional<QRgb> ink;
    // A light ink on a dark panel, a dark one on a light panel.
    ASSERT_TRUE(runUntil([&] { return (ink = trayInk()) && isDark(*ink) != row.firstDark; }))
        << std::hex << ink.value_or(0);

    // The user picks the other theme in Xfce's Appearance dialog, then the first again: each state is seen
    // after the other was drawn.
    const std::pair<const char*, bool> switches[] = {{row.then, !row.firstDark}, {row.first, row.firstDark}};
    for (const auto& [theme, dark] : switches) {
        QElapsedTimer sinceSwitch;
        sinceSwitch.start();
        ASSERT_TRUE(XfceSettingsDaemon::setThemeName(QString::fromLatin1(theme)));
        ASSERT_TRUE(runUntil([&] { return XfceSettingsDaemon::publishes(QString::fromLatin1(theme)); }));
        const qint64 published = sinceSwitch.elapsed();
        ASSERT_TRUE(runUntil([&] { return drawnIn(window->geometry, dark) && drawnIn(*panel, dark); }))
            << theme << std::hex << " " << background(window->geometry) << " " << background(*panel);
        const qint64 drawn = sinceSwitch.elapsed();
        ASSERT_TRUE(runUntil([&] { return (ink = trayInk()) && isDark(*ink) != dark; }))
            << theme << std::hex << " " << ink.value_or(0);
        // Measured, not asserted: from the xfconf change to the manager's new settings on the X server, and
        // from there to the window and the panel drawn anew on the screen.
        std::printf("[ measure  ] to %s: published after %lld ms; window #%06x and panel #%06x drawn %lld ms "
                    "later\n",
                    theme, static_cast<long long>(published), unsigned(background(window->geometry)),
                    unsigned(background(*panel)), static_cast<long long>(drawn - published));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, SystemAppearanceDesktopTest,
                         ::testing::Values(ThemeSwitch{"Adwaita-dark", true, "Adwaita"},
                                           ThemeSwitch{"Adwaita", false, "Adwaita-dark"}),
                         [](const auto& info) { return info.param.firstDark ? "FromDark" : "FromLight"; });

// Dark themes users pick that are not installed here: xfsettingsd publishes the name xfconf holds whether or
// not the theme is on the disk, and the name alone says dark.
INSTANTIATE_TEST_SUITE_P(DarkThemeNames, SystemAppearanceDesktopTest,
                         ::testing::Values(ThemeSwitch{"Materia-dark-compact", true, "Materia-compact"},
                                           ThemeSwitch{"Mint-Y-Dark-Aqua", true, "Mint-Y-Aqua"},
                                           ThemeSwitch{"HighContrastInverse", true, "HighContrast"}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.first; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
} // namespace drevan
