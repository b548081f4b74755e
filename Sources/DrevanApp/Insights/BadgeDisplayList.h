#pragma once

#include <vector>

namespace drevan {

// A point of the 100 × 100 badge design space: origin at the top left, y growing downward.
struct BadgePoint final {
    double x = 0;
    double y = 0;

    friend bool operator==(const BadgePoint&, const BadgePoint&) = default;
};

// One shape of a rank insignia, ready to paint in metal.
struct BadgeShape final {
    enum class Kind {
        plane, // a filled polygon through `points`, with facets when `facets` holds
        line,  // an open polyline of `width`, flat ends and mitred joins, painted as the outline of its stroke
        ring,  // a closed polygon of `width`, painted as the outline of its stroke
    };
    Kind kind = Kind::plane;
    std::vector<BadgePoint> points; // in badge space, the shape's drawing space already applied
    double width = 0;               // line and ring: the stroke width in badge space
    bool facets = false;            // plane: a highlight and a shade triangle over it
    double scale = 1; // the drawing space's scale: the metal gradient and the hairline edge follow it
    BadgePoint gradientStart{20, 10};
    BadgePoint gradientEnd{78, 92};

    friend bool operator==(const BadgeShape&, const BadgeShape&) = default;
};

// Miter limit of the shapes' joins, as the ratio of miter length to line width: beyond it a join is bevelled.
inline constexpr double kBadgeMiterLimit = 10;

// The 18 ranks, Newcomer (0) to Titan (17); anything outside is clamped.
inline constexpr int kBadgeRankCount = 18;
int clampedRankIndex(int rankIndex) noexcept;

// Badges are drawn in solid metal without facets or fine rings when small or when the desktop asks for more
// contrast.
inline bool badgeHighContrast(double size, bool increasedContrast) noexcept {
    return size <= 32 || increasedContrast;
}

// The shapes of a rank badge in painting order (later ones cover earlier ones): the hexagon frame of ranks
// 0 to 5, then the insignia. Never throws.
std::vector<BadgeShape> rankBadgeShapes(int rankIndex, bool highContrast);

// The facet triangles of a plane: highlight (first, second, centroid) and shade (last, first, centroid).
struct BadgeFacets final {
    BadgePoint highlight[3];
    BadgePoint shade[3];
};
BadgeFacets badgeFacets(const BadgeShape& plane);

} // namespace drevan
