/*
 * Turns a rank into a list of vector shapes for a badge, in painting order. `rankBadgeShapes`
 * clamps the rank. Ranks up to 5 get a hexagon frame drawn at full size, followed by an insignia
 * drawn by a second `Builder` whose offset and scale squeeze the insignia's 100-unit space into
 * the frame's inner square. Higher ranks are drawn at full size with no frame. `Builder` maps
 * every point through its offset and scale and records the scale and gradient endpoints, so the
 * painter's gradient and edge follow the insignia. In high contrast it drops facets and some fine
 * rings and thickens the core strokes. `badgeFacets` derives the two shading triangles of a plane.
 */
#include "DrevanApp/Insights/BadgeDisplayList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drevan {

namespace {

using Points = std::vector<BadgePoint>;
constexpr double kPi = std::numbers::pi;

// Builds one insignia in its own drawing space: the full badge, or for framed ranks the 64 × 64 square
// inside the frame.
class Builder final {
public:
    // Maps insignia space by `offset + p * scale`: offset 18 with scale 0.64 sends 0..100 to
    // 18..82, a 64-unit square.
    Builder(bool highContrast, double offset, double scale)
        : highContrast_(highContrast), offset_(offset), scale_(scale) {}

    void plane(const Points& points) {
        BadgeShape shape = base(BadgeShape::Kind::plane, points);
        // Facets need a real polygon; high contrast paints planes as flat metal.
        shape.facets = !highContrast_ && points.size() >= 3;
        shapes_.push_back(std::move(shape));
    }
    void line(double width, const Points& points) {
        BadgeShape shape = base(BadgeShape::Kind::line, points);
        // Only the width is scaled here; the points are mapped in `base`.
        shape.width = width * scale_;
        shapes_.push_back(std::move(shape));
    }
    // A closed stroked polygon centred on `center`, with its first vertex straight up from the
    // centre.
    void polygon(double radius, int sides, double width, BadgePoint center) {
        Points points;
        for (const BadgePoint& p : regularPolygon(sides, radius))
            points.push_back({center.x + p.x, center.y + p.y});
        BadgeShape shape = base(BadgeShape::Kind::ring, points);
        shape.width = width * scale_;
        shapes_.push_back(std::move(shape));
    }
    // `u` points from the centre along the angle, measured clockwise from straight up (0 is up,
    // since y grows downward), and `v` is perpendicular to it. The kite runs: tip at `outer`,
    // flank at `inner` + breadth, a notch 3 units back toward the centre, then the other flank.
    // With angle 0, centre (50, 53), inner 29, outer 44 and breadth 7, the points are (50, 9),
    // (57, 24), (50, 27), (43, 24).
    void ray(double angle, double inner, double outer, double breadth, BadgePoint c) {
        const BadgePoint u{std::sin(angle), -std::cos(angle)};
        const BadgePoint v{std::cos(angle), std::sin(angle)};
        plane({{c.x + outer * u.x, c.y + outer * u.y},
               {c.x + inner * u.x + breadth * v.x, c.y + inner * u.y + breadth * v.y},
               {c.x + (inner - 3) * u.x, c.y + (inner - 3) * u.y},
               {c.x + inner * u.x - breadth * v.x, c.y + inner * u.y - breadth * v.y}});
    }
    // A plane rhombus on the vertical axis x = 50, with vertices `r` above, below, left and right
    // of `y`.
    void diamond(double y, double r) { plane({{50, y - r}, {50 + r, y}, {50, y + r}, {50 - r, y}}); }
    // Two bracket polylines mirrored about x = 50, scaled by `s` about (50, y). With y 54 and s 1,
    // the left bracket is (45, 44), (39, 47), (39, 61), (45, 64).
    void core(double y, double s) {
        const double width = highContrast_ ? 4.5 : 3.5;
        auto map = [&](double x, double py) { return BadgePoint{50 + (x - 50) * s, y + (py - y) * s}; };
        line(width, {map(45, y - 10), map(39, y - 7), map(39, y + 7), map(45, y + 10)});
        line(width, {map(55, y - 10), map(61, y - 7), map(61, y + 7), map(55, y + 10)});
    }
    bool normal() const { return !highContrast_; }
    double contrast(double high, double standard) const { return highContrast_ ? high : standard; }

    // Vertices start at -π/2, so the first one is at the top (0, -radius), and they proceed
    // clockwise on screen. Points are relative to the origin; callers add the centre.
    static Points regularPolygon(int sides, double radius) {
        Points points;
        for (int k = 0; k < sides; ++k) {
            const double a = 2 * kPi * k / sides - kPi / 2;
            points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        return points;
    }

    // Rvalue-qualified, so shapes can be taken only from a builder that is being given up.
    std::vector<BadgeShape> take() && { return std::move(shapes_); }

private:
    BadgeShape base(BadgeShape::Kind kind, const Points& points) const {
        BadgeShape shape;
        shape.kind = kind;
        for (const BadgePoint& p : points)
            shape.points.push_back({offset_ + p.x * scale_, offset_ + p.y * scale_});
        shape.scale = scale_;
        // The gradient endpoints live in the same drawing space as the points, so in a framed
        // badge the metal sweep spans the insignia rather than the whole badge.
        shape.gradientStart = {offset_ + 20 * scale_, offset_ + 10 * scale_};
        shape.gradientEnd = {offset_ + 78 * scale_, offset_ + 92 * scale_};
        return shape;
    }

    bool highContrast_;
    double offset_;
    double scale_;
    std::vector<BadgeShape> shapes_;
};

// Each rank draws its own design; later calls paint over earlier ones. `default` serves the
// highest rank, which is the only one left once the rank has been clamped.
void insignia(Builder& b, int rank) {
    const BadgePoint center53{50, 53};
    switch (rank) {
    case 0:
        b.plane({{45, 23}, {55, 23}, {55, 79}, {45, 79}});
        break;
    case 1:
        for (const double x : {39.5, 60.5})
            b.plane({{x - 5, 23}, {x + 5, 23}, {x + 5, 79}, {x - 5, 79}});
        break;
    case 2:
        for (const double x : {29.0, 50.0, 71.0})
            b.plane({{x - 5, 25}, {x, 20}, {x + 5, 25}, {x + 5, 79}, {x - 5, 79}});
        break;
    case 3:
    case 4: {
        // Ranks 3 and 4 share the same two brackets; rank 4 draws them twice as thick and adds a
        // diamond.
        const double width = rank == 3 ? 3 : 6;
        b.line(width, {{44, 23}, {24, 23}, {24, 77}, {44, 77}});
        b.line(width, {{56, 23}, {76, 23}, {76, 77}, {56, 77}});
        if (rank == 4)
            b.diamond(50, 8);
        break;
    }
    case 5:
        b.line(8, {{45, 23}, {24, 23}, {24, 44}});
        b.line(8, {{55, 23}, {76, 23}, {76, 44}});
        b.line(8, {{24, 56}, {24, 77}, {45, 77}});
        b.line(8, {{76, 56}, {76, 77}, {55, 77}});
        b.diamond(50, 8);
        break;
    case 6:
        // The ring is drawn thicker in high contrast.
        b.polygon(35, 6, b.contrast(5, 4), center53);
        b.core(54, 1.15);
        break;
    case 7:
        b.polygon(37, 6, 4, center53);
        b.polygon(28, 6, 4, center53);
        b.plane({{47, 23}, {50, 18}, {53, 23}, {50, 26}});
        b.core(54, 1);
        break;
    case 8:
        b.polygon(39, 4, 6, center53);
        // Fine inner rings like this one are drawn only in normal contrast, where they stay
        // legible.
        if (b.normal())
            b.polygon(31, 4, 2, center53);
        b.plane({{30, 29}, {35, 31}, {29, 37}, {26, 33}});
        b.plane({{70, 29}, {74, 33}, {71, 37}, {65, 31}});
        b.core(54, 1);
        break;
    case 9:
        b.plane({{42, 17}, {50, 8}, {58, 17}, {58, 43}, {50, 38}, {42, 43}});
        b.line(7, {{38, 27}, {26, 35}, {26, 75}, {39, 84}});
        b.line(7, {{62, 27}, {74, 35}, {74, 75}, {61, 84}});
        b.line(3, {{43, 44}, {35, 49}, {35, 75}, {44, 82}});
        b.line(3, {{57, 44}, {65, 49}, {65, 75}, {56, 82}});
        b.core(61, 0.85);
        break;
    case 10:
        // Four rays at 0°, 90°, 180° and 270°: up, right, down, left.
        for (int k = 0; k < 4; ++k)
            b.ray(k * kPi / 2, 29, 44, 7, center53);
        b.polygon(26, 6, 5, center53);
        b.core(54, 1);
        break;
    case 11:
        b.plane({{50, 7}, {67, 43}, {57, 36}, {50, 24}, {43, 36}, {33, 43}});
        b.line(6, {{31, 45}, {31, 70}, {46, 83}});
        b.line(6, {{69, 45}, {69, 70}, {54, 83}});
        if (b.normal()) {
            b.line(2, {{36, 42}, {36, 68}, {47, 77}});
            b.line(2, {{64, 42}, {64, 68}, {53, 77}});
        }
        b.core(59, 1);
        break;
    case 12:
        b.plane({{50, 12}, {80, 70}, {69, 74}, {50, 33}, {31, 74}, {20, 70}});
        b.plane({{20, 63}, {7, 57}, {12, 67}, {23, 69}});
        b.plane({{80, 63}, {93, 57}, {88, 67}, {77, 69}});
        b.line(5, {{27, 74}, {44, 85}});
        b.line(5, {{73, 74}, {56, 85}});
        b.core(63, 1.1);
        break;
    case 13:
        for (const double y : {47.0, 60.0}) {
            b.plane({{12, y}, {25, y}, {25, y + 6}, {16, y + 6}});
            b.plane({{88, y}, {75, y}, {75, y + 6}, {84, y + 6}});
        }
        b.polygon(34, 6, 7, {50, 57});
        b.plane({{42, 21}, {50, 13}, {58, 21}, {58, 42}, {50, 38}, {42, 42}});
        b.core(60, 1.2);
        break;
    case 14:
        // Six rays 60° apart, the first pointing up.
        for (int k = 0; k < 6; ++k)
            b.ray(k * kPi / 3, 25, 45, 9, center53);
        b.polygon(23, 6, 4, center53);
        b.diamond(32, 6);
        b.core(55, 0.8);
        break;
    case 15:
        for (int k = 0; k < 8; ++k)
            b.ray(k * kPi / 4, 26, k % 2 == 0 ? 45 : 39, 7, center53);
        b.polygon(24, 6, 5, center53);
        if (b.normal())
            b.polygon(19, 6, 1.5, center53);
        b.core(54, 0.85);
        break;
    case 16:
        b.plane({{17, 23}, {28, 30}, {31, 52}, {22, 55}});
        b.plane({{83, 23}, {72, 30}, {69, 52}, {78, 55}});
        b.plane({{43, 18}, {50, 8}, {57, 18}, {57, 43}, {50, 37}, {43, 43}});
        b.polygon(35, 4, 6, {50, 59});
        if (b.normal())
            b.polygon(27, 4, 2, {50, 59});
        b.core(62, 1);
        break;
    default:
        for (int k = 0; k < 6; ++k)
            b.ray(kPi / 6 + k * kPi / 3, 29, 47, 9, {50, 55});
        b.polygon(30, 6, 7, {50, 57});
        if (b.normal())
            b.polygon(22, 6, 2, {50, 57});
        b.plane({{35, 18}, {40, 23}, {40, 31}, {46, 28}, {46, 13}, {50, 7}, {54, 13}, {54, 28}, {60, 31},
                 {60, 23}, {65, 18}, {65, 36}, {50, 41}, {35, 36}});
        b.core(59, 0.95);
        break;
    }
}

} // namespace

int clampedRankIndex(int rankIndex) noexcept { return std::clamp(rankIndex, 0, kBadgeRankCount - 1); }

std::vector<BadgeShape> rankBadgeShapes(int rankIndex, bool highContrast) {
    const int rank = clampedRankIndex(rankIndex);
    std::vector<BadgeShape> shapes;
    // Framed ranks: the frame comes first so that the insignia covers it.
    if (rank <= 5) {
        Builder frame(highContrast, 0, 1);
        // The frame is drawn unscaled, radius 38 around the badge centre, with the same stroke
        // widths as `core`.
        frame.polygon(38, 6, highContrast ? 4.5 : 3.5, {50, 50});
        shapes = std::move(frame).take();
        // The insignia's own 100-unit space lands in the 64 × 64 square inside the frame.
        Builder inner(highContrast, 18, 0.64);
        insignia(inner, rank);
        // Appended after the frame to keep painting order.
        for (BadgeShape& shape : std::move(inner).take())
            shapes.push_back(std::move(shape));
        return shapes;
    }
    Builder full(highContrast, 0, 1);
    insignia(full, rank);
    return std::move(full).take();
}

BadgeFacets badgeFacets(const BadgeShape& plane) {
    // The centroid is the mean of the vertices. The empty-points guard keeps the division away
    // from zero, although that case then returns early.
    BadgePoint c{0, 0};
    for (const BadgePoint& p : plane.points) {
        c.x += p.x;
        c.y += p.y;
    }
    const double n = plane.points.empty() ? 1 : static_cast<double>(plane.points.size());
    c = {c.x / n, c.y / n};
    BadgeFacets facets{};
    // With fewer than two points, every triangle point stays at (0, 0).
    if (plane.points.size() < 2)
        return facets;
    // For the square (0, 0), (10, 0), (10, 10), (0, 10), the centroid is (5, 5). The highlight is
    // (0, 0), (10, 0), (5, 5) and the shade is (0, 10), (0, 0), (5, 5).
    facets.highlight[0] = plane.points[0];
    facets.highlight[1] = plane.points[1];
    facets.highlight[2] = c;
    facets.shade[0] = plane.points.back();
    facets.shade[1] = plane.points[0];
    facets.shade[2] = c;
    return facets;
}

} // namespace drevan
