#pragma once

#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QObject;
class QWidget;

namespace drevan::Theme {

// The scheme a widget draws in, read from its palette: windows carry the palette of `palette(scheme)`, so a
// dark canvas means the dark scheme.
ColorScheme scheme(const QWidget* widget);

QColor color(const AdaptiveColor& adaptive, ColorScheme scheme);
QColor color(const AdaptiveColor& adaptive, const QWidget* widget);

// The Fusion palette for a scheme, built from the palette's colours.
QPalette palette(ColorScheme scheme);

// The accessibility settings a widget follows: those set on its nearest ancestor (a window or a gallery
// page), else those set on the application.
AccessibilitySettings accessibility(const QWidget* widget);
void setAccessibility(QObject* holder, const AccessibilitySettings& settings);

// A widget that paints texts or items of its own (the ring's time, chart bars, badges) lists what it shows
// in this dynamic property (a QStringList): the gallery's text files include them.
inline constexpr const char* kPaintedTextsProperty = "drevanPaintedTexts";

// A label that lays out its own lines under a line limit lists the lines it last painted in this dynamic
// property (a QStringList), the last ending in "…" where the text was cut: the gallery's check measures
// those rather than the whole text.
inline constexpr const char* kShownLinesProperty = "drevanShownLines";

// The application font at a pixel size of the type scale.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace drevan::Theme
