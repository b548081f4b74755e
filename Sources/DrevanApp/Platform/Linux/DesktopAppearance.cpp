/*
 * Keeps the application's palette, tray ink and accessibility settings in step with the user's
 * choice, the portal's settings and the desktop's theme name. The constructor follows change
 * signals from the portal and the theme, if any. Each change, each apply and install recompute all
 * three values in refresh, which applies and signals only those that differ from the last ones
 * kept. install must run once before the palette is set at all.
 */
#include "DrevanApp/Platform/Linux/DesktopAppearance.h"

#include "DrevanApp/Platform/DesktopTheme.h"
#include "DrevanApp/Platform/Linux/PortalSettings.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeStyle.h"

#include <QApplication>
#include <QWidget>

namespace drevan {

namespace {

void repaintEverything() {
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

} // namespace

DesktopAppearance::DesktopAppearance(PortalSettings& portal, DesktopTheme* theme, QObject* parent)
    : QObject(parent), portal_(portal), theme_(theme) {
    connect(&portal_, &PortalSettings::changed, this, [this] { refresh(false); });
    if (theme_)
        connect(theme_, &DesktopTheme::changed, this, [this] { refresh(false); });
}

void DesktopAppearance::install() {
    // Forcing the first refresh applies all three even where the computed value equals a member's
    // default, such as default accessibility settings, which would otherwise never reach the
    // widgets.
    QApplication::setStyle(new ThemeStyle);
    refresh(true);
}

void DesktopAppearance::apply(AppearancePreference preference) {
    preference_ = preference;
    refresh(false);
}

void DesktopAppearance::refresh(bool force) {
    const DesktopSettings& desktop = portal_.settings();
    const std::optional<QString> themeName = theme_ ? theme_->themeName() : std::nullopt;
    const ColorScheme window = drevan::windowScheme(preference_, desktop, themeName);
    // Comparing with the kept scheme skips resetting the palette and repainting every widget when
    // only the tray or accessibility part of the settings changed.
    if (force || window != windowScheme_) {
        windowScheme_ = window;
        // Every widget without a palette of its own takes this one and is told of the change.
        QApplication::setPalette(Theme::palette(window));
        repaintEverything();
        emit windowSchemeChanged();
    }
    const TrayInk tray = drevan::trayInk(desktop, themeName);
    if (force || tray != trayInk_) {
        trayInk_ = tray;
        emit trayInkChanged();
    }
    const AccessibilitySettings accessibility = accessibilitySettings(desktop);
    if (force || !(accessibility == accessibility_)) {
        accessibility_ = accessibility;
        Theme::setAccessibility(qApp, accessibility);
        repaintEverything();
        emit accessibilityChanged();
    }
}

} // namespace drevan
