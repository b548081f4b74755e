// A notification server for tests: owns org.freedesktop.Notifications on the session bus, records every
// Notify call and answers it, or with --hold keeps the answers until told to release them. Tests read the
// record and release answers through dev.tarnwick.Test.NotificationRecorder on the same object. Prints
// "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

#include <csignal>
#include <sys/prctl.h>

namespace {

class Server final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit Server(bool hold) : hold_(hold) {}

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

    uint Notify(const QString& appName, uint replacesID, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout,
                const QDBusMessage& message) {
        QJsonObject hintValues;
        for (auto it = hints.begin(); it != hints.end(); ++it)
            hintValues.insert(it.key(), it.value().typeId() == QMetaType::UChar
                                            ? QJsonValue(it.value().toInt())
                                            : QJsonValue::fromVariant(it.value()));
        QJsonObject record{{"app_name", appName},
                           {"replaces_id", qint64(replacesID)},
                           {"app_icon", appIcon},
                           {"summary", summary},
                           {"body", body},
                           {"actions", QJsonArray::fromStringList(actions)},
                           {"hints", hintValues},
                           {"expire_timeout", expireTimeout},
                           {"urgency_type", hints.value("urgency").typeName()}};
        calls_.append(record);
        const uint id = replacesID != 0 && replacesID < next_ ? replacesID : next_++;
        if (hold_) {
            message.setDelayedReply(true);
            held_.append(message.createReply(id));
        }
        return id;
    }

    void CloseNotification(uint) {}

public:
    QString Calls() { return QString::fromUtf8(QJsonDocument(calls_).toJson(QJsonDocument::Compact)); }

    void Release() {
        for (const QDBusMessage& reply : held_)
            QDBusConnection::sessionBus().send(reply);
        held_.clear();
    }

private:
    bool hold_;
    uint next_ = 1;
    QJsonArray calls_;
    QList<QDBusMessage> held_;
};

// The test-facing half, an interface of its own so the notification interface stays as servers have it.
class Recorder final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.tarnwick.Test.NotificationRecorder")
public:
    explicit Recorder(Server* server) : server_(server) {}
public slots:
    QString Calls() { return server_->Calls(); }
    void Release() { server_->Release(); }

private:
    Server* server_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Goes with the test that started it, or with the bus that activated it.
    if (application.arguments().contains(QStringLiteral("--die-with-parent")))
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &application, [&application] {
        if (!QDBusConnection::sessionBus().isConnected())
            application.quit();
    });
    busCheck.start(1000);
    const bool hold = application.arguments().contains(QStringLiteral("--hold"));
    Server server(hold);
    Recorder recorder(&server);
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject("/dev/tarnwick/Test", &recorder, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fprintf(stderr, "fake notification server: cannot register\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "FakeNotificationServer.moc"
