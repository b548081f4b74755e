#pragma once

#include "DrevanApp/Platform/LoginItem.h"

#include <QString>

namespace drevan {

// Starting the app at login through an XDG autostart entry, $XDG_CONFIG_HOME/autostart/tarnwick.desktop.
class XdgLoginItem final : public LoginItem {
public:
    XdgLoginItem(QString launchPath, QString icon);

    // On when the entry exists and neither hides nor disables itself.
    bool isEnabled() const override;
    // Writes or removes the entry when its state differs from `enabled`; throws std::runtime_error with
    // the system's reason when that fails.
    void setEnabled(bool enabled) override;

    static QString entryPath();

private:
    QString launchPath_;
    QString icon_;
};

} // namespace drevan
