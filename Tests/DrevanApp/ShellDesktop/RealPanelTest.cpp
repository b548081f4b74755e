// The built DrevanApp in a real desktop panel: Debian's xfce4-panel with its status tray (which hosts
// status-notifier items) on the test's own X display and session bus. The test reads the item off the screen
// as a user sees it: its contrast against the panel, light and dark, idle and counting, and the height of
// the countdown's digits.

#include "DesktopApp.h"
#include "FakePortal.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace drevan {
namespace {

using testing::DesktopSession;
using testing::runUntil;

constexpr int kPanelHeight = 32;

// One panel along the top of the screen with the status tray alone, its icons at 22 px.
const char* const kPanelConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="icon-size" type="int" value="22"/>
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
)";

double luminance(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The top of the screen as the X server holds it.
QImage grabPanel() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection, xcb_disconnect);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, kPanelHeight, ~0u),
                            nullptr);
    if (!reply)
        return {};
    const QImage image(xcb_get_image_data(reply), screen->width_in_pixels, kPanelHeight,
                       QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

// What the panel shows besides its own background: the pixels that stand out from it.
struct PanelReading final {
    QRgb background = 0;
    double strongest = 1;  // the best contrast of any pixel against the background
    int legiblePixels = 0; // pixels at 3:1 or more
    QRect ink;             // the box of the pixels that are clearly ink (1.5:1 or more)
};

PanelReading readPanel(const QImage& strip) {
    PanelReading reading;
    // The panel's own colour is the one most of the strip has; its edge rows are left out (borders).
    std::map<QRgb, int> counts;
    for (int y = 2; y < strip.height() - 2; ++y)
        for (int x = 0; x < strip.width(); ++x)
            ++counts[strip.pixel(x, y) & 0xFFFFFF];
    reading.background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                         })->first;
    for (int y = 2; y < strip.height() - 2; ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const double c = contrast(strip.pixel(x, y), reading.background);
            reading.strongest = std::max(reading.strongest, c);
            if (c >= 3)
                ++reading.legiblePixels;
            if (c >= 1.5)
                reading.ink |= QRect(x, y, 1, 1);
        }
    return reading;
}

class RealPanelTest : public testing::DesktopAppTest {
protected:
    RealPanelTest() { withTrayHost = false; }

    void TearDown() override {
        DesktopAppTest::TearDown();
        if (panel_ && panel_->state() != QProcess::NotRunning) {
            panel_->kill();
            panel_->waitForFinished(5000);
        }
    }

    // Starts the panel in the theme the GTK settings file names (the stock one where none), and waits until
    // its status tray runs.
    void startPanel(const std::optional<QString>& gtkTheme) {
        const QString config = QString::fromStdString(DesktopSession::current()->configHome());
        QDir().mkpath(config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml"));
        writeFile(config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"),
                  kPanelConfiguration);
        QDir().mkpath(config + QStringLiteral("/gtk-3.0"));
        QFile::remove(config + QStringLiteral("/gtk-3.0/settings.ini"));
        if (gtkTheme)
            writeFile(config + QStringLiteral("/gtk-3.0/settings.ini"),
                      "[Settings]\ngtk-theme-name=" + gtkTheme->toUtf8() + "\n");
        // The panel keeps its settings in xfconfd, which the session bus starts on demand.
        QFile service(QStringLiteral("/usr/share/dbus-1/services/org.xfce.Xfconf.service"));
        ASSERT_TRUE(service.open(QIODevice::ReadOnly)) << "xfconf is not installed";
        writeFile(QString::fromStdString(DesktopSession::current()->serviceFolder()) +
                      QStringLiteral("/org.xfce.Xfconf.service"),
                  service.readAll());
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));

        panel_ = std::make_unique<QProcess>();
        panel_->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        panel_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        panel_->setStandardOutputFile(QProcess::nullDevice());
        panel_->start(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
        ASSERT_TRUE(panel_->waitForStarted(10000)) << "xfce4-panel is not installed";
        ASSERT_TRUE(runUntil(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.kde.StatusNotifierWatcher"));
            },
            20000))
            << "the panel's status tray never started";
        // The bare panel, before any item shows.
        ASSERT_TRUE(runUntil([this] { return (empty_ = readPanel(grabPanel())).ink.isEmpty(); }, 20000));
    }

    // Waits until the panel shows an item whose ink differs from `before` (none: any item).
    PanelReading waitForItem(const std::optional<QRect>& before = std::nullopt) {
        PanelReading reading;
        runUntil(
            [&] {
                reading = readPanel(grabPanel());
                return !reading.ink.isEmpty() && (!before || reading.ink != *before);
            },
            30000);
        return reading;
    }

    void startRun() {
        SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        TimerService timer(store);
        timer.startFocus();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    std::unique_ptr<QProcess> panel_;
    PanelReading empty_;
};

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
        startPanel(c.gtkTheme);
        ASSERT_EQ(luminance(empty_.background) < 0.2, c.darkPanel) << std::hex << empty_.background;

        QProcess& app = launch();
        const PanelReading idle = waitForItem();
        ASSERT_FALSE(idle.ink.isEmpty()) << "the item never showed on the panel";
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
                    c.name, unsigned(empty_.background), idle.strongest, idle.legiblePixels,
                    counting.strongest, counting.legiblePixels, counting.ink.height());

        app.kill();
        app.waitForFinished(5000);
        panel_->kill();
        panel_->waitForFinished(5000);
        // The next case starts from no run.
        SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        TimerService(store).stop();
    }
}

} // namespace
} // namespace drevan
