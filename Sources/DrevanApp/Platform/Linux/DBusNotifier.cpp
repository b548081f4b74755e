#include "DrevanApp/Platform/Linux/DBusNotifier.h"

#include "DrevanApp/Platform/Linux/XdgLauncherEntry.h"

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

// Servers show whose a notification is by its icon, and some find the icon only here, not through the
// launcher entry the hint names (lxqt-notificationd, mako).
QDBusMessage notifyCall(const NotificationRequest& request, uint replacesID) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), XdgLauncherEntry::desktopFileName()},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
        {QStringLiteral("x-tarnwick-id"), request.identifier},
    };
    if (request.silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    call << QStringLiteral("tarnwick") << replacesID << XdgLauncherEntry::iconName() << request.title
         << request.body << QStringList() << hints << qint32(-1);
    return call;
}

// The notification settings program of each desktop that has one, under the name the desktop gives itself
// in XDG_CURRENT_DESKTOP; in this order, the more common first, where the running desktop's is not installed.
const struct SettingsCandidate {
    const char* desktop;
    const char* program;
    const char* page; // the first argument, if the program needs one
} kSettingsPrograms[] = {
    // clang-format off
    {"GNOME", "gnome-control-center",         "notifications"},
    {"KDE",   "systemsettings",               "kcm_notifications"},
    {"XFCE",  "xfce4-notifyd-config",         nullptr},
    {"LXQt",  "lxqt-config-notificationd",    nullptr},
    {"MATE",  "mate-notification-properties", nullptr},
    // clang-format on
};

std::optional<SettingsProgram> installed(const SettingsCandidate& candidate) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
    if (path.isEmpty())
        return std::nullopt;
    QStringList arguments;
    if (candidate.page)
        arguments << QString::fromLatin1(candidate.page);
    return SettingsProgram{path, arguments};
}

} // namespace

std::optional<SettingsProgram> notificationSettingsProgram() {
    // On a machine with several desktops installed, another desktop's dialog speaks of a notification
    // service that is not the one running, so the running desktop's own comes first. The variable names the
    // desktop and those it derives from, most specific first ("ubuntu:GNOME").
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops)
        for (const SettingsCandidate& candidate : kSettingsPrograms)
            if (desktop.compare(QLatin1String(candidate.desktop), Qt::CaseInsensitive) == 0)
                if (auto program = installed(candidate))
                    return program;
    for (const SettingsCandidate& candidate : kSettingsPrograms)
        if (auto program = installed(candidate))
            return program;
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
