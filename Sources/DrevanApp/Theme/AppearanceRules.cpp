#include "DrevanApp/Theme/AppearanceRules.h"

namespace drevan {

ColorScheme desktopScheme(const DesktopSettings& desktop, const std::optional<QString>& themeName) {
    if (desktop.colorScheme == 1u)
        return ColorScheme::dark;
    if (desktop.colorScheme == 2u)
        return ColorScheme::light;
    if (themeName && themeName->endsWith(QLatin1String("-dark"), Qt::CaseInsensitive))
        return ColorScheme::dark;
    return ColorScheme::light;
}

ColorScheme windowScheme(AppearancePreference preference, const DesktopSettings& desktop,
                         const std::optional<QString>& themeName) {
    switch (preference) {
    case AppearancePreference::light:
        return ColorScheme::light;
    case AppearancePreference::dark:
        return ColorScheme::dark;
    case AppearancePreference::system:
        break;
    }
    return desktopScheme(desktop, themeName);
}

TrayInk trayInk(const DesktopSettings& desktop, const std::optional<QString>& themeName) {
    return {desktopScheme(desktop, themeName)};
}

AccessibilitySettings accessibilitySettings(const DesktopSettings& desktop) noexcept {
    AccessibilitySettings settings;
    settings.reduceMotion = desktop.enableAnimations == false;
    settings.increasedContrast =
        desktop.contrast ? *desktop.contrast == 1u : desktop.highContrast.value_or(false);
    settings.reduceTransparency = false;
    return settings;
}

} // namespace drevan
