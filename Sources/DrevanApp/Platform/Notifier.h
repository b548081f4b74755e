#pragma once

#include <QString>

#include <functional>

namespace drevan {

// Whether the desktop shows this app's notifications. Linux has no permission model: a notification server
// that answers counts as authorised, none as denied.
enum class NotificationAuthorization { notDetermined, denied, authorized, provisional, ephemeral, unknown };

// One notification, shown at once.
struct NotificationRequest final {
    QString identifier; // a later post with the same identifier replaces this one
    QString title;
    QString body;
    bool silent = true; // the app plays its own sounds

    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

// The desktop's notification service. Nothing here blocks: answers arrive later on the main thread, each
// reply called exactly once.
class Notifier {
public:
    using StatusReply = std::function<void(NotificationAuthorization)>;
    using PermissionReply = std::function<void(bool granted)>;

    virtual ~Notifier() = default;

    // Posts the notification; a refusal or a missing server is dropped silently.
    virtual void post(const NotificationRequest& request) = 0;
    // Reads the current authorisation.
    virtual void authorizationStatus(StatusReply reply) = 0;
    // Asks for permission to show alerts.
    virtual void requestAuthorization(PermissionReply reply) = 0;
    // Whether the desktop has notification settings that openSettings() can show.
    virtual bool canOpenSettings() = 0;
    // Opens the desktop's notification settings where it has some; otherwise nothing happens.
    virtual void openSettings() = 0;
};

} // namespace drevan
