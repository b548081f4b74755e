#pragma once

#include <QString>

#include <optional>

namespace drevan {

// The name of the desktop's widget theme (such as "Adwaita" or "Adwaita-dark"), which panels are drawn in
// on desktops whose settings portal does not say light or dark. None where the desktop does not say.
class DesktopTheme {
public:
    virtual ~DesktopTheme() = default;
    virtual std::optional<QString> themeName() = 0;
};

} // namespace drevan
