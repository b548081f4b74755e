#pragma once

#include <QString>

namespace drevan {

// The texts that name the operating system, in one place, so that another platform's build can change
// them without touching the rest.
namespace PlatformText {
inline const QString systemName = QStringLiteral("Linux");
inline const QString notificationsOff = QStringLiteral("Notifications are off in Linux.");
inline const QString loginItemNotApplied =
    QStringLiteral("Linux did not apply the requested Login Item state.");
inline const QString thisComputer = QStringLiteral("This computer");
inline const QString onThisComputer = QStringLiteral("on this computer");
inline const QString localFocusApp = QStringLiteral("A local focus app.");
inline const QString showInFileManager = QStringLiteral("Show in Files");
inline const QString launcherRegistrationFailed = QStringLiteral("tarnwick launcher registration failed: ");
inline const QString countdownInTray = QStringLiteral("Show countdown in tray");
inline const QString timerAlwaysInTray = QStringLiteral("Your timer is always in the tray.");
// The name of the Meta modifier in every shortcut text (see ShortcutKeyNames.h).
inline const QString metaKey = QStringLiteral("Super");
} // namespace PlatformText

} // namespace drevan
