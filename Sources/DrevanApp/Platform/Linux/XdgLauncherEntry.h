#pragma once

#include "DrevanApp/Platform/LauncherEntry.h"

#include <QString>

#include <functional>

namespace drevan {

// The app's entry in the desktop's application launcher and search: a desktop entry in
// $XDG_DATA_HOME/applications, written at every launch.
class XdgLauncherEntry final : public LauncherEntry {
public:
    // `launchPath`: the program the entry starts; `icon`: its Icon value. `errorLine` receives the one
    // line written when registration fails (standard error when not given).
    XdgLauncherEntry(QString launchPath, QString icon, std::function<void(const QByteArray&)> errorLine = {});

    // Removes the entry of the app's former name, then writes the current one. Never throws.
    void registerApplication() override;

    static QString applicationsFolder();
    // The entry's name without ".desktop". The app takes it as its desktop file name, which is also its
    // Wayland app id, so that docks match its windows to the entry.
    static QString desktopFileName();
    // The name of the app's icon, which the app installs in the user's icon theme and the entry names as
    // its Icon; notifications name it too.
    static QString iconName();
    // The X11 class of the app's windows, which Qt takes from the application name; the entry names it as
    // StartupWMClass, the key docks match X11 windows by.
    static QString windowClass();

private:
    QString launchPath_;
    QString icon_;
    std::function<void(const QByteArray&)> errorLine_;
};

} // namespace drevan
