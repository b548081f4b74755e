/*
 * Works out where the tray image puts the countdown text and the glyph, and formats that countdown
 * and the tray item's accessible label from a count of seconds.
 */
#include "DrevanApp/Shell/MenuBarLayout.h"

#include "DrevanApp/Theme/BracketGeometry.h"

#include <algorithm>
#include <cmath>

namespace drevan {

MenuBarImageLayout menuBarImageLayout(std::optional<QSizeF> textSize) noexcept {
    constexpr int glyph = GlyphMetrics::side;
    MenuBarImageLayout layout;
    // A zero or negative width counts as no text, so the image shrinks to the glyph's square.
    if (!textSize || textSize->width() <= 0) {
        layout.size = QSize(glyph, glyph);
        layout.glyphRect = QRectF(0, 0, glyph, glyph);
        return layout;
    }
    const int textWidth = static_cast<int>(std::ceil(textSize->width()));
    const double h = textSize->height();
    // Example: text 37.4 by 15.2 gives width 38, height 18, image 64 by 18, text top 1.4, glyph at
    // x 46.
    const int height = std::max(glyph, static_cast<int>(std::ceil(h)));
    layout.size = QSize(textWidth + MenuBarMetrics::gap + glyph, height);
    layout.textTopLeft = QPointF(0, (height - h) * 0.5);
    layout.glyphRect = QRectF(textWidth + MenuBarMetrics::gap, (height - glyph) * 0.5, glyph, glyph);
    return layout;
}

QString countdownText(long long seconds) {
    const long long s = std::max(0LL, seconds);
    // The width of 2 is only a minimum: 3725 seconds reads "62:05", and 6000 reads "100:00".
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString trayAccessibilityLabel(bool running, long long remainingSeconds) {
    if (!running)
        return QStringLiteral("tarnwick");
    return QStringLiteral("tarnwick, ") + countdownText(remainingSeconds) + QStringLiteral(" remaining");
}

} // namespace drevan
