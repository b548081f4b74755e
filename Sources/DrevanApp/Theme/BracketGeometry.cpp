/*
 * Computes the mark's two corner brackets in the square of the smaller side, and the tray glyph's
 * copy at its fixed size.
 */
#include "DrevanApp/Theme/BracketGeometry.h"

#include <algorithm>

namespace drevan {

BracketPath bracketPath(double width, double height, double lineWidth) noexcept {
    const double s = std::min(width, height);
    // The inset keeps the stroke inside the square: for the glyph, max(1.125, 0.13 × 18 = 2.34) =
    // 2.34.
    const double i = std::max(lineWidth * 0.5, s * 0.13);
    BracketPath path;
    path.inset = i;
    // Each bracket runs from one arm's end through its corner to the other arm's end.
    path.topLeft = {QPointF(i, 0.58 * s), QPointF(i, i), QPointF(0.58 * s, i)};
    path.bottomRight = {QPointF(0.42 * s, s - i), QPointF(s - i, s - i), QPointF(s - i, 0.42 * s)};
    return path;
}

BracketPath glyphPath() noexcept {
    return bracketPath(GlyphMetrics::side, GlyphMetrics::side, GlyphMetrics::lineWidth);
}

} // namespace drevan
