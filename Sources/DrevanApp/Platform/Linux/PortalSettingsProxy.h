#pragma once

#include <QDBusAbstractInterface>
#include <QDBusVariant>

namespace drevan {

// The settings portal's change signal as a Qt signal (QtDBus subscribes when something connects to it).
class PortalSettingsProxy final : public QDBusAbstractInterface {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";

    PortalSettingsProxy(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(QString::fromLatin1(kService), QString::fromLatin1(kPath), kInterface, bus,
                                 parent) {}

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

} // namespace drevan
