/*
 * Keeps the user defaults in an INI file through QSettings. Every read syncs first, so it sees
 * what another process has written. Every write or remove syncs straight after, so other processes
 * see the change without waiting for QSettings to save it later.
 */
#include "DrevanApp/Platform/Linux/SettingsUserDefaults.h"

#include "DrevanApp/Platform/Linux/UserFolders.h"

namespace drevan {

SettingsUserDefaults::SettingsUserDefaults() : SettingsUserDefaults(defaultPath()) {}

SettingsUserDefaults::SettingsUserDefaults(const QString& path) : settings_(path, QSettings::IniFormat) {}

QString SettingsUserDefaults::defaultPath() {
    // The tarnwick folder under the config home that UserFolders gives.
    return UserFolders::configHome() + QStringLiteral("/tarnwick/tarnwick.conf");
}

QVariant SettingsUserDefaults::value(const QString& key) const {
    // Another process (a second instance, an update) may have written the file meanwhile.
    settings_.sync();
    return settings_.value(key);
}

void SettingsUserDefaults::setValue(const QString& key, const QVariant& value) {
    settings_.setValue(key, value);
    // Writes the file now rather than at QSettings' own later time.
    settings_.sync();
}

void SettingsUserDefaults::remove(const QString& key) {
    settings_.remove(key);
    settings_.sync();
}

} // namespace drevan
