/*
 * Stands in for the desktop's tray host in tests. publish() exports this object's slots, signals
 * and properties at /StatusNotifierWatcher on a private session-bus connection, then claims the
 * watcher's name, so an app's item registration arrives as a slot call. Each registration is
 * stored in items and re-emitted as StatusNotifierItemRegistered. recordLabel collects labels once
 * a test connects a signal to it.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

namespace drevan::testing {

// The desktop's tray host as the app sees it on the session bus: a StatusNotifierWatcher with a host
// registered, on a connection of its own, that records the items registering with it (service, path).
class FakeStatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    struct Item final {
        QString service;
        QString path;
    };

    FakeStatusNotifierWatcher()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-watcher"))) {}
    ~FakeStatusNotifierWatcher() override {
        bus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        // Disconnects by the same "fake-watcher" name the constructor opened the connection with.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-watcher"));
    }

    // The object is exported before the name is claimed; if the export fails, && skips claiming
    // the name and publish() returns false.
    bool publish() {
        return bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                       QDBusConnection::ExportAllProperties) &&
               bus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const {
        QStringList names;
        for (const Item& item : items)
            names << item.service + item.path;
        return names;
    }

    QDBusConnection& bus() { return bus_; }

    std::vector<Item> items;
    QStringList labels;

public slots:
    // QtDBus fills the trailing QDBusMessage with the incoming call. A path argument is paired
    // with the caller's service; a name argument gets "/StatusNotifierItem".
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message) {
        if (serviceOrPath.startsWith(QLatin1Char('/')))
            items.push_back({message.service(), serviceOrPath});
        else
            items.push_back({serviceOrPath, QStringLiteral("/StatusNotifierItem")});
        emit StatusNotifierItemRegistered(serviceOrPath);
    }
    void RegisterStatusNotifierHost(const QString&) {}
    // The item's label signal, when a test connects it here.
    void recordLabel(const QString& label, const QString&) {
        labels << label;
        emit labelChanged();
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void labelChanged();

private:
    QDBusConnection bus_;
};

} // namespace drevan::testing
