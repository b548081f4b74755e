#include "DrevanApp/Theme/AppearanceRules.h"

#include <QRegularExpression>

namespace drevan {

namespace {

// Theme names spell their dark variant as a word of the name in any case and between any of the usual
// separators ("Adwaita-dark", "Mint-Y-Dark-Aqua", "Materia-dark-compact", "Yaru_dark"); a word that only
// begins with it ("Darkness", "Arc-Darker", whose windows are light) says nothing. Inverse high-contrast
// themes ("HighContrastInverse", "ContrastHighInverse") are white on black, whatever they are called.
bool isDarkThemeName(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[-_. ]"));
    const QStringList words = name.split(separators, Qt::SkipEmptyParts);
    if (words.contains(QLatin1String("dark"), Qt::CaseInsensitive))
        return true;
    const QString joined = words.join(QString()).toLower();
    return joined.endsWith(QLatin1String("inverse")) &&
           (joined.contains(QLatin1String("highcontrast")) || joined.contains(QLatin1String("contrasthigh")));
}

} // namespace

ColorScheme desktopScheme(const DesktopSettings& desktop, const std::optional<QString>& themeName) {
    if (desktop.colorScheme == 1u)
        return ColorScheme::dark;
    if (desktop.colorScheme == 2u)
        return ColorScheme::light;
    if (themeName && isDarkThemeName(*themeName))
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
