#include "DrevanApp/Theme/AppearanceRules.h"

namespace drevan {

ColorScheme windowScheme(AppearancePreference preference, const DesktopSettings& desktop) noexcept {
    switch (preference) {
    case AppearancePreference::light:
        return ColorScheme::light;
    case AppearancePreference::dark:
        return ColorScheme::dark;
    case AppearancePreference::system:
        break;
    }
    return desktop.colorScheme == 1u ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme trayScheme(const DesktopSettings& desktop) noexcept {
    return desktop.colorScheme == 2u ? ColorScheme::light : ColorScheme::dark;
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
