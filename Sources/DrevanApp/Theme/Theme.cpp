/*
 * Turns the theme's adaptive colours into Qt colours for a light or dark scheme, builds a whole
 * palette from them, and keeps accessibility settings as an integer dynamic property on any
 * QObject. The scheme is read back from a palette's window colour, so `scheme(widget)` matches
 * `palette(scheme)` only while the widget carries that palette. `accessibility` looks from the
 * widget up through its parents, then at the application, and returns all-false settings when
 * nothing was set through `setAccessibility`.
 */
#include "DrevanApp/Theme/Theme.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace drevan::Theme {

namespace {

constexpr const char* kAccessibilityProperty = "drevanAccessibility";

// One bit per flag: reduceMotion is 1, reduceTransparency 2, increasedContrast 4, so motion plus
// contrast stores 5; `decode` reads the same bits and must change with it.
int encode(const AccessibilitySettings& settings) {
    return (settings.reduceMotion ? 1 : 0) | (settings.reduceTransparency ? 2 : 0) |
           (settings.increasedContrast ? 4 : 0);
}

AccessibilitySettings decode(int bits) {
    return AccessibilitySettings{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

} // namespace

ColorScheme scheme(const QWidget* widget) {
    // A null widget reads the application palette instead.
    const QColor window =
        widget ? widget->palette().color(QPalette::Window) : QApplication::palette().color(QPalette::Window);
    // Lightness runs 0 to 255, so a window of lightness 128 or more counts as light.
    return window.lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

QColor color(const AdaptiveColor& adaptive, ColorScheme scheme) {
    const RGB rgb = adaptive.resolved(scheme);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QColor color(const AdaptiveColor& adaptive, const QWidget* widget) {
    return color(adaptive, scheme(widget));
}

QPalette palette(ColorScheme scheme) {
    const auto c = [scheme](const AdaptiveColor& adaptive) { return color(adaptive, scheme); };
    QPalette p;
    p.setColor(QPalette::Window, c(IceSilver::canvas));
    p.setColor(QPalette::WindowText, c(IceSilver::ink));
    p.setColor(QPalette::Base, c(IceSilver::surface));
    p.setColor(QPalette::AlternateBase, c(IceSilver::elevated));
    p.setColor(QPalette::Text, c(IceSilver::ink));
    p.setColor(QPalette::PlaceholderText, c(IceSilver::secondaryInk));
    p.setColor(QPalette::Button, c(IceSilver::elevated));
    p.setColor(QPalette::ButtonText, c(IceSilver::ink));
    p.setColor(QPalette::BrightText, c(IceSilver::actionInk));
    p.setColor(QPalette::ToolTipBase, c(IceSilver::elevated));
    p.setColor(QPalette::ToolTipText, c(IceSilver::ink));
    p.setColor(QPalette::Highlight, c(IceSilver::action));
    p.setColor(QPalette::HighlightedText, c(IceSilver::actionInk));
    p.setColor(QPalette::Link, c(IceSilver::action));
    p.setColor(QPalette::LinkVisited, c(IceSilver::action));
    p.setColor(QPalette::Light, c(IceSilver::surface));
    p.setColor(QPalette::Midlight, c(IceSilver::elevated));
    p.setColor(QPalette::Mid, c(IceSilver::outline));
    p.setColor(QPalette::Dark, c(IceSilver::outline));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // `setColor` without a group sets every group, so only these three text roles get a separate
    // disabled colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        QColor disabled = c(IceSilver::secondaryInk);
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

AccessibilitySettings accessibility(const QWidget* widget) {
    // The nearest widget with the property wins even when it stores 0 (all flags off), because a
    // stored 0 is still a valid value and ends the walk.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kAccessibilityProperty);
        if (value.isValid())
            return decode(value.toInt());
    }
    if (qApp) {
        const QVariant value = qApp->property(kAccessibilityProperty);
        if (value.isValid())
            return decode(value.toInt());
    }
    // No holder found, or no application yet: every flag off.
    return AccessibilitySettings{};
}

void setAccessibility(QObject* holder, const AccessibilitySettings& settings) {
    // Overwrites any earlier settings on this holder; widgets below it pick up the new value on
    // their next lookup.
    holder->setProperty(kAccessibilityProperty, encode(settings));
}

QFont font(int pixelSize, QFont::Weight weight) {
    // Starts from the application font so the family and other attributes carry over; the pixel
    // size replaces any point size.
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

} // namespace drevan::Theme
