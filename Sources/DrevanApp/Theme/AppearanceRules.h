#pragma once

#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/ThemeLooks.h"
#include "DrevanCore/Model/TimerSettings.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace drevan {

// What the desktop says through its settings portal; none where it says nothing.
struct DesktopSettings final {
    std::optional<std::uint32_t>
        colorScheme;                       // org.freedesktop.appearance color-scheme: 0 none, 1 dark, 2 light
    std::optional<std::uint32_t> contrast; // org.freedesktop.appearance contrast: 0 normal, 1 high
    std::optional<bool> enableAnimations;  // org.gnome.desktop.interface enable-animations
    std::optional<bool> highContrast;      // org.gnome.desktop.a11y.interface high-contrast

    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

// Whether the desktop is light or dark, by the best signal there is: the portal's colour scheme when it says
// light or dark; otherwise the desktop's theme name (`themeName`, from XSettings or the GTK settings file),
// dark when one of its words (between "-", "_", "." or spaces) is "dark" in any case, or when it names an
// inverse high-contrast theme; otherwise light, the stock look of most desktops. The one rule the windows,
// the timer panel and the tray's ink all follow.
ColorScheme desktopScheme(const DesktopSettings& desktop, const std::optional<QString>& themeName);

// The scheme the app's windows draw in: the user's choice, or for `system` the desktop's.
ColorScheme windowScheme(AppearancePreference preference, const DesktopSettings& desktop,
                         const std::optional<QString>& themeName);

// How the tray item is inked on a panel the app cannot see: in the ink for the panel shade the best signal
// points to (the tray faces carry a halo of the other ink on every shade, so a wrong guess still reads).
struct TrayInk final {
    ColorScheme panel = ColorScheme::light;

    friend bool operator==(const TrayInk&, const TrayInk&) = default;
};

// The panel's shade is taken to be the desktop's (desktopScheme), whatever the user chose for the windows.
TrayInk trayInk(const DesktopSettings& desktop, const std::optional<QString>& themeName);

// Reduce Motion when animations are off; increased contrast from the portal's contrast or, where it is
// silent, the high-contrast setting; Reduce Transparency is never on.
AccessibilitySettings accessibilitySettings(const DesktopSettings& desktop) noexcept;

} // namespace drevan
