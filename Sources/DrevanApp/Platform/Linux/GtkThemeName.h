#pragma once

#include "DrevanApp/Platform/DesktopTheme.h"
#include "DrevanApp/Platform/Linux/XSettingsWatcher.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace drevan {

// The desktop's theme name as GTK programs (and so most panels) read it: the XSettings manager's
// Net/ThemeName on the X display, kept current as the manager announces changes (`changed` when the name
// changes), else gtk-theme-name in the user's GTK 3 or GTK 4 settings file, a small file read at each call.
class GtkThemeName final : public DesktopTheme {
public:
    explicit GtkThemeName(QObject* parent = nullptr);

    // Starts following the XSettings manager (its first answer is in when this returns, unless the X server
    // is slow to give it); until it answers, and without one, the settings files name the theme.
    void start();

    std::optional<QString> themeName() override;

private:
    XSettingsWatcher xsettings_;
    std::optional<QString> xsettingsName_;
};

// The string setting `name` in an _XSETTINGS_SETTINGS property, none when it is missing or not a string,
// or the data is malformed before it: it comes from whichever client wrote the property, so every length
// in it is checked against what is there.
std::optional<QString> xsettingsString(const QByteArray& data, const QByteArray& name);

// gtk-theme-name in the [Settings] group of a GTK settings.ini, none when it is missing or empty.
std::optional<QString> gtkSettingsThemeName(const QByteArray& text);

} // namespace drevan
