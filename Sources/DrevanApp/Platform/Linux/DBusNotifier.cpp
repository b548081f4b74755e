#include "DrevanApp/Platform/Linux/DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace drevan {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Servers hand out ids per session; a long-running app keeps only the recent ones.
constexpr qsizetype rememberedIDs = 64;

QDBusMessage notifyCall(const NotificationRequest& request, uint replacesID) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("dev.tarnwick.app.launch")},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
        {QStringLiteral("x-tarnwick-id"), request.identifier},
    };
    if (request.silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    call << QStringLiteral("tarnwick") << replacesID << QString() << request.title << request.body
         << QStringList() << hints << qint32(-1);
    return call;
}

// The notification settings of the desktops that have a program for them, the more common first; on a
// machine with several desktops installed the first found opens.
const struct {
    const char* program;
    const char* page; // the first argument, if the program needs one
} kSettingsPrograms[] = {
    {"gnome-control-center", "notifications"}, // GNOME
    {"systemsettings", "kcm_notifications"},   // KDE Plasma
    {"xfce4-notifyd-config", nullptr},         // Xfce
    {"lxqt-config-notificationd", nullptr},    // LXQt
    {"mate-notification-properties", nullptr}, // MATE
};

} // namespace

std::optional<SettingsProgram> notificationSettingsProgram() {
    for (const auto& candidate : kSettingsPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
        if (path.isEmpty())
            continue;
        QStringList arguments;
        if (candidate.page)
            arguments << QString::fromLatin1(candidate.page);
        return SettingsProgram{path, arguments};
    }
    return std::nullopt;
}

DBusNotifier::DBusNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

void DBusNotifier::post(const NotificationRequest& request) {
    const auto flight = inFlight_.find(request.identifier);
    if (flight != inFlight_.end()) {
        // The server has not said which id the first one got: send this one once it has, as its
        // replacement.
        flight.value() = request;
        return;
    }
    send(request);
}

void DBusNotifier::send(const NotificationRequest& request) {
    const QString identifier = request.identifier;
    inFlight_.insert(identifier, std::nullopt);
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(notifyCall(request, serverIDs_.value(identifier, 0u))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (!reply.isError()) {
                    if (serverIDs_.size() >= rememberedIDs && !serverIDs_.contains(identifier))
                        serverIDs_.erase(serverIDs_.begin());
                    serverIDs_.insert(identifier, reply.value());
                }
                const std::optional<NotificationRequest> next = inFlight_.take(identifier);
                if (next)
                    send(*next);
            });
}

bool DBusNotifier::postAndWait(const NotificationRequest& request, int timeoutMs) {
    const QDBusMessage reply = bus_.call(notifyCall(request, 0), QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void DBusNotifier::checkAvailability(std::function<void(bool available)> done) {
    // Calling the server by name also starts one the bus knows how to activate.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                done(!w->isError());
            });
}

void DBusNotifier::authorizationStatus(StatusReply reply) {
    checkAvailability([reply = std::move(reply)](bool available) {
        reply(available ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
    });
}

void DBusNotifier::requestAuthorization(PermissionReply reply) {
    checkAvailability(std::move(reply));
}

bool DBusNotifier::canOpenSettings() {
    return notificationSettingsProgram().has_value();
}

void DBusNotifier::openSettings() {
    // Looked up again at each click: a settings program may have come or gone since the page showed.
    if (const auto program = notificationSettingsProgram())
        QProcess::startDetached(program->path, program->arguments);
}

} // namespace drevan
