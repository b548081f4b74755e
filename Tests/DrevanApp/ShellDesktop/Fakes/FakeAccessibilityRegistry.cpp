// The desktop's accessibility services for tests, as a screen reader session has them: org.a11y.Bus names
// the session bus itself as the accessibility bus and says accessibility is on; org.a11y.atspi.Registry
// takes the applications' Embed and tells them that someone listens to object events, so they announce
// every control they show. A key event an application hands over is never consumed. Prints "ready" once
// it owns both names.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <utility>

// An object on the bus (so), and an event listener (ss): the registry's two structures.
struct Reference final {
    QString service;
    QDBusObjectPath path;
};
struct Listener final {
    QString service;
    QString event;
};
Q_DECLARE_METATYPE(Reference)
Q_DECLARE_METATYPE(Listener)

QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Listener& listener) {
    argument.beginStructure();
    argument << listener.service << listener.event;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Listener& listener) {
    argument.beginStructure();
    argument >> listener.service >> listener.event;
    argument.endStructure();
    return argument;
}

namespace {

class Services final : public QDBusVirtualObject {
public:
    explicit Services(QString address) : address_(std::move(address)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("GetAddress")) {
            reply << address_;
        } else if (member == QLatin1String("Get") || member == QLatin1String("GetAll")) {
            // org.a11y.Status: IsEnabled, ScreenReaderEnabled.
            if (member == QLatin1String("Get"))
                reply << QVariant::fromValue(QDBusVariant(true));
            else
                reply << QVariantMap{{QStringLiteral("IsEnabled"), true},
                                     {QStringLiteral("ScreenReaderEnabled"), true}};
        } else if (member == QLatin1String("Embed")) {
            reply << QVariant::fromValue(
                Reference{connection.baseService(), QDBusObjectPath("/org/a11y/atspi/accessible/root")});
        } else if (member == QLatin1String("GetRegisteredEvents")) {
            QList<Listener> listeners;
            for (const char* event : {"object:", "window:", "focus:"})
                listeners.append({connection.baseService(), QString::fromLatin1(event)});
            reply << QVariant::fromValue(listeners);
        } else if (member == QLatin1String("NotifyListenersSync")) {
            reply << false;
        } else {
            return false;
        }
        connection.send(reply);
        return true;
    }

private:
    QString address_;
};

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<Listener>();
    qDBusRegisterMetaType<QList<Listener>>();
    auto bus = QDBusConnection::sessionBus();
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &application, [&application] {
        if (!QDBusConnection::sessionBus().isConnected())
            application.quit();
    });
    busCheck.start(1000);
    Services services(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    if (!bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &services) ||
        !bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi"), &services, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.a11y.Bus")) ||
        !bus.registerService(QStringLiteral("org.a11y.atspi.Registry"))) {
        std::fprintf(stderr, "fake accessibility registry: cannot register\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
