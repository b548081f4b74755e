#pragma once

// A real XSettings manager on the test's own display and session bus: Debian's xfsettingsd, over xfconfd
// (which the session bus starts on demand), set as a user's Appearance dialog sets it, through xfconf.

#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "Linux/DesktopSession.h"
#include "Linux/EventLoopWait.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace drevan::testing {

class XfceSettingsDaemon final {
public:
    ~XfceSettingsDaemon() { stop(); }

    // Lets the session bus start xfconfd, where xfsettingsd and xfconf-query keep the settings.
    static bool offerXfconf() {
        QFile service(QStringLiteral("/usr/share/dbus-1/services/org.xfce.Xfconf.service"));
        if (!service.open(QIODevice::ReadOnly))
            return false;
        QFile copy(QString::fromStdString(DesktopSession::current()->serviceFolder()) +
                   QStringLiteral("/org.xfce.Xfconf.service"));
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        copy.write(service.readAll());
        copy.close();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Sets the theme as Xfce's Appearance dialog does: xfconf's xsettings /Net/ThemeName.
    static bool setThemeName(const QString& name) {
        return setProperty(QStringLiteral("/Net/ThemeName"), QStringLiteral("string"), name);
    }

    // Sets the fonts' resolution as the Appearance dialog's "Custom DPI setting" does: xfconf's xsettings
    // /Xft/DPI, which the manager publishes as Xft/DPI in 1024ths of a dot per inch.
    static bool setDotsPerInch(int dpi) {
        return setProperty(QStringLiteral("/Xft/DPI"), QStringLiteral("int"), QString::number(dpi));
    }

    // Sets the window manager's theme as Xfce's Window Manager dialog does: xfconf's xfwm4 /general/theme,
    // which xfwm4 follows at once, framing every window in the theme's frame.
    static bool setWindowManagerTheme(const QString& name) {
        return setProperty(QStringLiteral("/general/theme"), QStringLiteral("string"), name,
                           QStringLiteral("xfwm4"));
    }

    // Starts xfsettingsd and waits until it publishes settings naming `themeName`.
    bool start(const QString& themeName) {
        return start([&] { return publishes(themeName); });
    }

    // Starts xfsettingsd and waits until the settings it publishes are `published`.
    template <typename Published>
    bool start(Published published) {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->start(QStringLiteral("xfsettingsd"),
                        {QStringLiteral("--replace"), QStringLiteral("--disable-wm-check")});
        if (!process_->waitForStarted(10000))
            return false;
        return runUntil(published, 20000);
    }

    void stop() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(5000);
        }
        process_.reset();
    }

    // Whether the manager of screen 0 publishes a string setting whose value is `value` (a theme name):
    // the value's bytes after its length, in either byte order.
    static bool publishes(const QString& value) {
        const std::optional<QByteArray> settings = publishedSettings();
        if (!settings)
            return false;
        const QByteArray bytes = value.toUtf8();
        char little[4], big[4];
        qToLittleEndian(quint32(bytes.size()), little);
        qToBigEndian(quint32(bytes.size()), big);
        return settings->contains(QByteArray(little, 4) + bytes) ||
               settings->contains(QByteArray(big, 4) + bytes);
    }

    // The integer setting `name` the manager of screen 0 publishes; none where it publishes none.
    static std::optional<qint32> publishedInteger(const QByteArray& name) {
        const std::optional<QByteArray> settings = publishedSettings();
        // Byte order, 3 bytes, serial, count; then each setting: type, a byte, the name's length (2), the
        // name padded to 4, the serial of its last change, its value (an integer: 4 bytes).
        if (!settings || settings->size() < 12)
            return std::nullopt;
        const bool bigEndian = settings->at(0) != 0;
        const auto number = [&](qsizetype at, int bytes) -> quint32 {
            const auto* data = reinterpret_cast<const uchar*>(settings->constData()) + at;
            if (bytes == 2)
                return bigEndian ? qFromBigEndian<quint16>(data) : qFromLittleEndian<quint16>(data);
            return bigEndian ? qFromBigEndian<quint32>(data) : qFromLittleEndian<quint32>(data);
        };
        const auto padded = [](qsizetype length) { return (length + 3) / 4 * 4; };
        const quint32 count = number(8, 4);
        qsizetype at = 12;
        for (quint32 i = 0; i < count && at + 4 <= settings->size(); ++i) {
            const int type = settings->at(at);
            const qsizetype nameLength = number(at + 2, 2);
            const qsizetype value = at + 4 + padded(nameLength) + 4;
            if (value > settings->size())
                return std::nullopt;
            const bool named = settings->mid(at + 4, nameLength) == name;
            if (type == 0) { // an integer
                if (value + 4 > settings->size())
                    return std::nullopt;
                if (named)
                    return qint32(number(value, 4));
                at = value + 4;
            } else if (type == 1) { // a string: its length, then its bytes padded to 4
                if (value + 4 > settings->size())
                    return std::nullopt;
                at = value + 4 + padded(number(value, 4));
            } else if (type == 2) { // a colour: four 16-bit channels
                at = value + 8;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // The settings blob the screen's manager publishes; none without a manager.
    static std::optional<QByteArray> publishedSettings() {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection,
                                                                                   xcb_disconnect);
        const xcb_window_t owner = managerWindow(connection);
        if (owner == XCB_WINDOW_NONE)
            return std::nullopt;
        const xcb_atom_t settings = atom(connection, "_XSETTINGS_SETTINGS");
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, owner, settings, XCB_ATOM_ANY, 0, 1u << 16), nullptr);
        std::optional<QByteArray> data;
        if (property && property->format == 8)
            data = QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                              xcb_get_property_value_length(property));
        std::free(property);
        return data;
    }

    // Writes `data` as the manager's settings, as any client of the X server may.
    static bool overwriteSettings(const QByteArray& data, std::uint8_t format = 8) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection,
                                                                                   xcb_disconnect);
        const xcb_window_t owner = managerWindow(connection);
        if (owner == XCB_WINDOW_NONE)
            return false;
        const xcb_atom_t settings = atom(connection, "_XSETTINGS_SETTINGS");
        xcb_generic_error_t* error = xcb_request_check(
            connection,
            xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, owner, settings, settings, format,
                                        std::uint32_t(data.size() / (format / 8)), data.constData()));
        std::free(error);
        return error == nullptr;
    }

private:
    static bool setProperty(const QString& property, const QString& type, const QString& value,
                            const QString& channel = QStringLiteral("xsettings")) {
        QProcess query;
        query.start(QStringLiteral("xfconf-query"),
                    {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-n"),
                     QStringLiteral("-t"), type, QStringLiteral("-s"), value});
        return query.waitForFinished(10000) && query.exitStatus() == QProcess::NormalExit &&
               query.exitCode() == 0;
    }

    static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
        return X11Session::internAtom(connection, name);
    }

    static xcb_window_t managerWindow(xcb_connection_t* connection) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom(connection, "_XSETTINGS_S0")), nullptr);
        const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(owner);
        return window;
    }

    std::unique_ptr<QProcess> process_;
};

} // namespace drevan::testing
