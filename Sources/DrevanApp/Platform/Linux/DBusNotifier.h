#pragma once

#include "DrevanApp/Platform/Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace drevan {

// A program that shows the desktop's notification settings, by its full path, with its arguments.
struct SettingsProgram final {
    QString path;
    QStringList arguments;
};

// The notification settings program of the running desktop (XDG_CURRENT_DESKTOP) when it is installed,
// else the first installed of those of GNOME, KDE Plasma, Xfce, LXQt and MATE, searched on PATH; none when
// no such program is installed.
std::optional<SettingsProgram> notificationSettingsProgram();

// Desktop notifications through the freedesktop notification server (org.freedesktop.Notifications on
// the session bus). Every call is asynchronous: nothing here waits for the server.
class DBusNotifier final : public QObject, public Notifier {
public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Shows the notification without a sound of its own (the app plays its own). A later post with the
    // same identifier replaces the notification still on screen. A server that refuses or fails is not
    // reported.
    void post(const NotificationRequest& request) override;
    // Posts the notification and waits at most `timeoutMs` for the server to take it: for a launch that
    // ends before it has a window or an event loop to hear the answer. Whether a server took it.
    bool postAndWait(const NotificationRequest& request, int timeoutMs);

    // Authorised when a notification server answers, denied when none runs or can be started for the
    // session: the desktop asks no permission of its own.
    void authorizationStatus(StatusReply reply) override;
    // There is nothing to ask: the answer is whether a server answers now.
    void requestAuthorization(PermissionReply reply) override;

    // Whether one of the known notification settings programs is installed.
    bool canOpenSettings() override;
    // Starts `notificationSettingsProgram()`, detached; nothing when none is installed.
    void openSettings() override;

private:
    void send(const NotificationRequest& request);
    // Calls `done` with whether a notification server answers.
    void checkAvailability(std::function<void(bool available)> done);

    QDBusConnection bus_;
    // The server's id of the last notification per identifier, so a repost replaces it.
    QHash<QString, uint> serverIDs_;
    // Identifiers whose Notify call is still unanswered, with the newest post made meanwhile, if any.
    QHash<QString, std::optional<NotificationRequest>> inFlight_;
};

} // namespace drevan
