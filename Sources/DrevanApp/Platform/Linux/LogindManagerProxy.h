#pragma once

#include <QDBusAbstractInterface>

namespace drevan {

// logind's sleep signal as a Qt signal (QtDBus subscribes when something connects to it).
class LogindManagerProxy final : public QDBusAbstractInterface {
    Q_OBJECT
public:
    LogindManagerProxy(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(QStringLiteral("org.freedesktop.login1"),
                                 QStringLiteral("/org/freedesktop/login1"), "org.freedesktop.login1.Manager",
                                 bus, parent) {}

signals:
    void PrepareForSleep(bool start);
};

} // namespace drevan
