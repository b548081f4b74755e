#pragma once

#include "DrevanApp/Platform/UserDefaults.h"

#include <QSettings>
#include <QString>

namespace drevan {

// The user defaults in `$XDG_CONFIG_HOME/tarnwick/tarnwick.conf` (`~/.config` when unset, `~` the home the
// database is in: UserFolders.h), an INI file
// written out after each change.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The file at the usual place.
    SettingsUserDefaults();
    // The file at `path`.
    explicit SettingsUserDefaults(const QString& path);

    // `$XDG_CONFIG_HOME/tarnwick/tarnwick.conf`, or `$HOME/.config/tarnwick/tarnwick.conf`.
    static QString defaultPath();

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable QSettings settings_;
};

} // namespace drevan
