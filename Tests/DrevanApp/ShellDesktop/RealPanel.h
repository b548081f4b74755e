#pragma once

// The built DrevanApp in a real desktop panel on the test's own X display and session bus: Debian's
// xfce4-panel with its status tray (a GTK host) or lxqt-panel with its status-notifier plugin (a Qt host),
// each hosting status-notifier items with a watcher of its own. A test reads the item off the screen as a
// user sees it and drives the host's menu of the item with the pointer and the keyboard.

#include "DesktopApp.h"

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "DrevanApp/Theme/Contrast.h"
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
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace drevan::testing {

// Both hosts' panels are this tall, along the top of the screen.
constexpr int kPanelHeight = 32;

// A part of the screen as the X server holds it (the panel strip when none is named).
inline QImage grabScreen(std::optional<QRect> area = std::nullopt) {
    return screenImage(area.value_or(QRect(0, 0, screenSize().width(), kPanelHeight)));
}

// The colour most of `image` has, its outermost `margin` pixels left out (borders).
inline QRgb dominantColour(const QImage& image, int margin) {
    std::map<QRgb, int> counts;
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    if (counts.empty())
        return 0;
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// What the panel shows besides its own background: the pixels that stand out from it.
struct PanelReading final {
    QRgb background = 0;
    double strongest = 1;  // the best contrast of any pixel against the background
    int legiblePixels = 0; // pixels at 3:1 or more
    QRect ink;             // the box of the pixels that are clearly ink (1.5:1 or more)

    // Whether the ink is an item. A panel being laid out shows a border line for a moment; an item is at
    // least 8 px each way.
    bool showsItem() const { return ink.width() >= 8 && ink.height() >= 8; }
};

inline PanelReading readPanel(const QImage& strip) {
    PanelReading reading;
    reading.background = dominantColour(strip, 2);
    for (int y = 2; y < strip.height() - 2; ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const double c = contrastRatio(strip.pixel(x, y), reading.background);
            reading.strongest = std::max(reading.strongest, c);
            if (c >= 3)
                ++reading.legiblePixels;
            if (c >= 1.5)
                reading.ink |= QRect(x, y, 1, 1);
        }
    return reading;
}

// The pop-up windows on the screen (mapped, override-redirect, larger than a stray helper window): where
// both hosts draw an item's menu.
inline std::vector<QRect> popupWindows() {
    std::vector<QRect> popups;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection, xcb_disconnect);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (!tree)
        return popups;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
        if (attributes && geometry && attributes->override_redirect &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->width >= 60 &&
            geometry->height >= 40)
            popups.emplace_back(geometry->x, geometry->y, geometry->width, geometry->height);
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return popups;
}

// The entries of a menu on the screen, top to bottom, as the middle of each line of text: rows of ink
// against the menu's own colour, separators (a line or two) left out.
inline std::vector<QPoint> menuEntries(const QRect& menu) {
    const QImage image = grabScreen(menu);
    const QRgb background = dominantColour(image, 3);
    std::vector<QPoint> entries;
    int bandStart = -1;
    int lastInk = -10;
    const auto close = [&] {
        if (bandStart >= 0 && lastInk - bandStart + 1 >= 5)
            entries.emplace_back(menu.x() + menu.width() / 2, menu.y() + (bandStart + lastInk) / 2);
    };
    for (int y = 3; y < image.height() - 3; ++y) {
        bool ink = false;
        for (int x = 4; x < image.width() - 4 && !ink; ++x)
            ink = contrastRatio(image.pixel(x, y), background) >= 2;
        if (!ink)
            continue;
        // Letters leave a gap of a row or two inside a line (the dots of "i", accents).
        if (y - lastInk > 2) {
            close();
            bandStart = y;
        }
        lastInk = y;
    }
    close();
    return entries;
}

// Which of a menu's `entries` shows the menu's highlight (its line in a colour other than the menu's own).
inline std::optional<std::size_t> highlightedEntry(const QRect& menu, const std::vector<QPoint>& entries) {
    const QImage image = grabScreen(menu);
    const QRgb background = dominantColour(image, 3);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QImage line = image.copy(4, entries[i].y() - menu.y() - 1, image.width() - 8, 3);
        if (contrastRatio(dominantColour(line, 0), background) >= 1.2)
            return i;
    }
    return std::nullopt;
}

// The deepest top strut any window on the X screen reserves over the column `x`.
inline int topStrutOver(int x) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection, xcb_disconnect);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t strut = X11Session::internAtom(connection, "_NET_WM_STRUT_PARTIAL", true);
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    int deepest = 0;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, xcb_query_tree_children(tree)[i], strut,
                                                    XCB_ATOM_CARDINAL, 0, 12),
                                   nullptr);
        if (property && property->format == 32 && property->value_len >= 12) {
            const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
            if (int(values[8]) <= x && x <= int(values[9]))
                deepest = std::max(deepest, int(values[2]));
        }
        std::free(property);
    }
    std::free(tree);
    return deepest;
}

enum class PanelHost { xfce, lxqt };

class RealPanelTest : public DesktopAppTest {
protected:
    RealPanelTest() { withTrayHost = false; }

    void TearDown() override {
        DesktopAppTest::TearDown();
        stopPanel();
    }

    // Starts xfce4-panel in the theme the GTK settings file names (the stock one where none), `size` pixels
    // tall, with the status tray alone and its icons at 22 px, and waits until its tray runs. With
    // `trayAtTheRight`, an expanding separator before the tray puts it at the panel's right end, as Xfce's
    // own panel has it.
    void startXfcePanel(const std::optional<QString>& gtkTheme, int size = kPanelHeight,
                        bool trayAtTheRight = false) {
        const QString config = QString::fromStdString(DesktopSession::current()->configHome());
        QDir().mkpath(config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml"));
        QByteArray configuration =
            QByteArray(kXfcePanelConfiguration).replace("PANEL_SIZE", QByteArray::number(size));
        if (trayAtTheRight)
            configuration
                .replace("<value type=\"int\" value=\"1\"/>\n      </property>",
                         "<value type=\"int\" value=\"2\"/>\n        <value type=\"int\" value=\"1\"/>\n     "
                         " </property>")
                .replace("  </property>\n</channel>",
                         "    <property name=\"plugin-2\" type=\"string\" value=\"separator\">\n"
                         "      <property name=\"expand\" type=\"bool\" value=\"true\"/>\n"
                         "      <property name=\"style\" type=\"uint\" value=\"0\"/>\n"
                         "    </property>\n  </property>\n</channel>");
        writeFile(config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"),
                  configuration);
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
        startPanel(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
    }

    // Starts lxqt-panel in its stock theme with its status-notifier plugin alone, icons `iconSize` pixels
    // tall, and waits until the plugin's watcher runs.
    void startLxqtPanel(int iconSize) {
        const QString config = QString::fromStdString(DesktopSession::current()->configHome());
        QDir().mkpath(config + QStringLiteral("/lxqt"));
        writeFile(config + QStringLiteral("/lxqt/panel.conf"),
                  QByteArray(kLxqtPanelConfiguration).replace("ICON_SIZE", QByteArray::number(iconSize)));
        startPanel(QStringLiteral("lxqt-panel"), {});
    }

    void startPanel(PanelHost host) {
        if (host == PanelHost::xfce)
            startXfcePanel(std::nullopt);
        else
            startLxqtPanel(22);
    }

    void stopPanel() {
        if (panel_ && panel_->state() != QProcess::NotRunning) {
            panel_->kill();
            panel_->waitForFinished(5000);
        }
        // The next panel's watcher must be its own: wait until this one's name is gone.
        runUntil([] { return !watcherRuns(); }, 10000);
    }

    // Waits until the panel shows an item whose ink differs from `before` (none: any item).
    PanelReading waitForItem(const std::optional<QRect>& before = std::nullopt) {
        PanelReading reading;
        runUntil(
            [&] {
                reading = readPanel(grabScreen());
                return reading.showsItem() && (!before || reading.ink != *before);
            },
            30000);
        return reading;
    }

    // Opens the host's menu of the item at `item` with a right click, as a user does, and returns its
    // window once it shows its `entries` entries. Until the host has read the item's menu, a right click
    // falls through to the panel's own menu: that one is closed and the click made again.
    std::optional<QRect> openItemMenu(QPoint item, std::size_t entries) {
        std::optional<QRect> menu;
        for (int tries = 0; tries < 5; ++tries) {
            xdotool({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y()),
                     QStringLiteral("click"), QStringLiteral("3")});
            std::size_t shown = 0;
            runUntil(
                [&] {
                    const auto popups = popupWindows();
                    if (popups.empty())
                        return false;
                    // The host draws the menu before it fills in the entries.
                    menu = popups.front();
                    shown = menuEntries(*menu).size();
                    return shown >= entries;
                },
                10000);
            if (shown == entries)
                return menu;
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            runUntil([] { return popupWindows().empty(); });
        }
        return std::nullopt;
    }

    void startRun() {
        SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        TimerService timer(store);
        timer.startFocus();
    }

    void stopRun() {
        SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        TimerService(store).stop();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    std::unique_ptr<QProcess> panel_;

private:
    static bool watcherRuns() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    void startPanel(const QString& program, const QStringList& arguments) {
        panel_ = std::make_unique<QProcess>();
        // The test process itself draws offscreen; a Qt panel must draw on the display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        panel_->setProcessEnvironment(environment);
        panel_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        panel_->setStandardOutputFile(QProcess::nullDevice());
        panel_->start(program, arguments);
        ASSERT_TRUE(panel_->waitForStarted(10000)) << program.toStdString() << " is not installed";
        ASSERT_TRUE(runUntil(&RealPanelTest::watcherRuns, 20000))
            << program.toStdString() << "'s status tray never started";
    }

    // One panel along the top of the screen with the status tray alone, its icons at 22 px.
    static constexpr const char* kXfcePanelConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="PANEL_SIZE"/>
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

    // One panel along the top of the screen with the status-notifier plugin alone.
    static constexpr const char* kLxqtPanelConfiguration = R"([General]
__userfile__=true

[panel1]
plugins=statusnotifier
position=Top
desktop=0
panelSize=32
iconSize=ICON_SIZE
lineCount=1
width=100
width-percent=true

[statusnotifier]
type=statusnotifier
alignment=Right
)";
};

} // namespace drevan::testing
