#pragma once

#include "DrevanApp/Platform/Appearance.h"
#include "DrevanApp/Theme/AppearanceRules.h"

#include <QObject>

namespace drevan {

class DesktopTheme;
class PortalSettings;

// The app's look on Linux: the Fusion style with the palette of the window scheme, which follows the
// user's appearance choice or, for `system`, the desktop's light or dark; and the accessibility settings
// every themed widget reads. The desktop's light or dark, for the windows as for the tray's ink, is the
// portal's colour scheme or, where it says neither light nor dark, the desktop's theme name (`theme`, none:
// unknown); both are followed as they change. A change repaints every window and the panel.
class DesktopAppearance final : public QObject, public Appearance {
    Q_OBJECT
public:
    explicit DesktopAppearance(PortalSettings& portal, DesktopTheme* theme = nullptr,
                               QObject* parent = nullptr);

    // Sets the style and the palette of the present settings once.
    void install();
    // The user's appearance choice (from the timer settings).
    void apply(AppearancePreference preference) override;

    AppearancePreference preference() const noexcept { return preference_; }
    ColorScheme windowScheme() const noexcept { return windowScheme_; }
    TrayInk trayInk() const noexcept { return trayInk_; }
    AccessibilitySettings accessibility() const noexcept { return accessibility_; }

signals:
    void windowSchemeChanged();
    void trayInkChanged();
    void accessibilityChanged();

private:
    void refresh(bool force);

    PortalSettings& portal_;
    DesktopTheme* theme_;
    AppearancePreference preference_ = AppearancePreference::system;
    ColorScheme windowScheme_ = ColorScheme::unknown;
    TrayInk trayInk_;
    AccessibilitySettings accessibility_{};
};

} // namespace drevan
