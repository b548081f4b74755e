#include "DrevanApp/Platform/Linux/GtkThemeName.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace drevan {

namespace {

struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<QByteArray> xsettingsProperty() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return std::nullopt;
    const xcb_atom_t selection = atom(connection, "_XSETTINGS_S" + QByteArray::number(screen));
    const xcb_atom_t settings = atom(connection, "_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return std::nullopt;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    // The whole property: its size is far below this bound, counted in 32-bit units.
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, owner->owner, settings, settings, 0, 1u << 20), nullptr));
    if (!property || property->format != 8)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}

std::optional<QString> settingsFileThemeName() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const char* folder : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
        QFile file(config + QLatin1String(folder));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (auto name = gtkSettingsThemeName(file.read(1 << 16)))
            return name;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> xsettingsString(const QByteArray& data, const QByteArray& name) {
    // Header: byte order, 3 unused, serial, count. Each setting: type, unused, name length (16 bit), the
    // name padded to 4, last-change serial, then for a string its length and the bytes padded to 4.
    if (data.size() < 12)
        return std::nullopt;
    const bool bigEndian = data.at(0) == 1; // MSBFirst
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    const auto read16 = [&](qsizetype at) {
        return bigEndian ? qFromBigEndian<quint16>(bytes + at) : qFromLittleEndian<quint16>(bytes + at);
    };
    const auto read32 = [&](qsizetype at) {
        return bigEndian ? qFromBigEndian<quint32>(bytes + at) : qFromLittleEndian<quint32>(bytes + at);
    };
    const auto padded = [](qsizetype length) { return (length + 3) & ~qsizetype(3); };
    const quint32 count = read32(8);
    qsizetype at = 12;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > size)
            return std::nullopt;
        const quint8 type = bytes[at];
        const qsizetype nameLength = read16(at + 2);
        at += 4;
        if (at + padded(nameLength) + 4 > size)
            return std::nullopt;
        const QByteArray settingName(data.constData() + at, nameLength);
        at += padded(nameLength) + 4;
        switch (type) {
        case 0: // integer
            at += 4;
            break;
        case 1: { // string
            if (at + 4 > size)
                return std::nullopt;
            const qsizetype length = read32(at);
            at += 4;
            if (length < 0 || at + length > size)
                return std::nullopt;
            if (settingName == name)
                return QString::fromUtf8(data.constData() + at, length);
            at += padded(length);
            break;
        }
        case 2: // colour: four 16-bit channels
            at += 8;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> gtkSettingsThemeName(const QByteArray& text) {
    bool inSettings = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSettings = line == "[Settings]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSettings || equals <= 0 || line.left(equals).trimmed() != "gtk-theme-name")
            continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if (value.isEmpty())
            return std::nullopt;
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

std::optional<QString> GtkThemeName::themeName() {
    if (const auto data = xsettingsProperty())
        if (auto name = xsettingsString(*data, "Net/ThemeName"); name && !name->isEmpty())
            return name;
    return settingsFileThemeName();
}

} // namespace drevan
