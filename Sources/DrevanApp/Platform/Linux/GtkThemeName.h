#pragma once

#include "DrevanApp/Platform/DesktopTheme.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace drevan {

// The desktop's theme name as GTK programs (and so most panels) read it: the XSettings manager's
// Net/ThemeName on the X display, else gtk-theme-name in the user's GTK 3 or GTK 4 settings file. Read
// afresh at each call: a round trip to the local X server and a small file.
class GtkThemeName final : public DesktopTheme {
public:
    std::optional<QString> themeName() override;
};

// The string setting `name` in an _XSETTINGS_SETTINGS property, none when it is missing, not a string or the
// data is cut short.
std::optional<QString> xsettingsString(const QByteArray& data, const QByteArray& name);

// gtk-theme-name in the [Settings] group of a GTK settings.ini, none when it is missing or empty.
std::optional<QString> gtkSettingsThemeName(const QByteArray& text);

} // namespace drevan
