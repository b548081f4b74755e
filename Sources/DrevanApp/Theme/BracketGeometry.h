#pragma once

#include <QPointF>

#include <array>

namespace drevan {

// The application's mark: two opposite corner brackets, in coordinates from the top-left corner with y
// growing downwards. The mark fills the square of the smaller side and is not centred.
struct BracketPath final {
    double inset = 0;
    std::array<QPointF, 3> topLeft{};
    std::array<QPointF, 3> bottomRight{};
};

BracketPath bracketPath(double width, double height, double lineWidth) noexcept;

// The tray glyph: the mark at 18 by 18 with a 2.25 line.
namespace GlyphMetrics {
inline constexpr int side = 18;
inline constexpr double lineWidth = 2.25;
} // namespace GlyphMetrics

BracketPath glyphPath() noexcept;

} // namespace drevan
