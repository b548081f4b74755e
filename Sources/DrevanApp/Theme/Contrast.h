#pragma once

#include <QColor>

namespace drevan {

// WCAG 2's relative luminance of a colour (sRGB, 0 for black, 1 for white) and the contrast ratio of two
// colours (1 to 21: the lighter's luminance over the darker's, each plus 0.05). Alpha is left out: a colour
// is measured as it shows once painted. The one measure of what stands out, for the gallery's check and the
// tests alike.
double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);

} // namespace drevan
