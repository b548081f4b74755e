#include "DrevanApp/Platform/Linux/GtkThemeName.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

namespace drevan {

namespace {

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
    // name padded to 4, last-change serial, then its value: an integer (4 bytes), a string (its length and
    // the bytes padded to 4) or a colour (four 16-bit channels).
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    if (size < 12 || bytes[0] > 1) // LSBFirst or MSBFirst
        return std::nullopt;
    const bool bigEndian = bytes[0] == 1;
    const auto read16 = [&](qsizetype at) {
        return bigEndian ? qFromBigEndian<quint16>(bytes + at) : qFromLittleEndian<quint16>(bytes + at);
    };
    const auto read32 = [&](qsizetype at) {
        return bigEndian ? qFromBigEndian<quint32>(bytes + at) : qFromLittleEndian<quint32>(bytes + at);
    };
    qsizetype at = 12;
    // Whether `length` bytes are left after `at`; lengths are compared with what is left, never added to a
    // position, so that no length, however large, wraps around.
    const auto left = [&](quint64 length) { return length <= quint64(size - at); };
    const auto skipPadded = [&](quint64 length) {
        const quint64 padded = (length + 3) & ~quint64(3);
        if (!left(padded))
            return false;
        at += qsizetype(padded);
        return true;
    };
    const quint32 count = read32(8);
    // Each setting takes at least 8 bytes, so a count larger than the data ends at its end.
    for (quint32 i = 0; i < count; ++i) {
        if (!left(4))
            return std::nullopt;
        const quint8 type = bytes[at];
        const quint16 nameLength = read16(at + 2);
        at += 4;
        const QByteArrayView settingName(data.constData() + at, std::min<qsizetype>(nameLength, size - at));
        if (!skipPadded(nameLength) || !skipPadded(4)) // the name, the last-change serial
            return std::nullopt;
        switch (type) {
        case 0: // integer
            if (!skipPadded(4))
                return std::nullopt;
            break;
        case 1: { // string
            if (!left(4))
                return std::nullopt;
            const quint32 length = read32(at);
            at += 4;
            // The last string may go without its padding.
            if (!left(length))
                return std::nullopt;
            if (settingName == name)
                return QString::fromUtf8(data.constData() + at, qsizetype(length));
            if (!skipPadded(length))
                return std::nullopt;
            break;
        }
        case 2: // colour
            if (!skipPadded(8))
                return std::nullopt;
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

GtkThemeName::GtkThemeName(QObject* parent) : DesktopTheme(parent) {
    connect(&xsettings_, &XSettingsWatcher::changed, this, [this] {
        const std::optional<QByteArray>& settings = xsettings_.settings();
        QString name = settings ? xsettingsString(*settings, "Net/ThemeName").value_or(QString()) : QString();
        // An empty name says nothing, as none does.
        if (name.isEmpty() ? !xsettingsName_ : name == xsettingsName_)
            return;
        xsettingsName_ = name.isEmpty() ? std::nullopt : std::optional<QString>(std::move(name));
        emit changed();
    });
}

void GtkThemeName::start() {
    xsettings_.start();
}

std::optional<QString> GtkThemeName::themeName() {
    if (xsettingsName_)
        return xsettingsName_;
    return settingsFileThemeName();
}

} // namespace drevan
