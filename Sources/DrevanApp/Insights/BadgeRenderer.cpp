/*
 * Paints badges with QPainter. `paintRank` fits the 100-unit badge space centred in the given
 * square. It turns each shape from `rankBadgeShapes` into a fillable outline with `outline`
 * (planes as closed polygons, lines and rings as their stroke outlines), fills it with metal, and
 * lays facet triangles over faceted planes. The metal is either a three-stop gradient with a
 * translucent hairline edge, or a single flat colour in high contrast. `paintAchievement` draws a
 * gradient hexagon with a symbol pixmap at its centre, and `paintUnknown` draws a rounded inset
 * frame around a question mark. Each paint method saves and restores the painter's state around
 * its work.
 */
#include "DrevanApp/Insights/BadgeRenderer.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>

namespace drevan {

namespace {

QPointF point(const BadgePoint& p) { return {p.x, p.y}; }

// An empty list gives an empty path; `closed` joins the last point back to the first.
QPainterPath polyline(const std::vector<BadgePoint>& points, bool closed) {
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(point(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(point(points[i]));
    if (closed)
        path.closeSubpath();
    return path;
}

void fillMetal(QPainter& painter, const QPainterPath& path, const BadgeShape& shape,
               const BadgeRenderer::Metal& metal, bool dark, bool highContrast) {
    // High contrast uses one flat colour: the first metal colour on dark, the second on light.
    if (highContrast) {
        painter.fillPath(path, dark ? metal.colors[0] : metal.colors[1]);
        return;
    }
    QLinearGradient gradient(point(shape.gradientStart), point(shape.gradientEnd));
    gradient.setColorAt(0, metal.colors[0]);
    gradient.setColorAt(0.5, metal.colors[1]);
    gradient.setColorAt(1, metal.colors[2]);
    painter.fillPath(path, gradient);
    QColor edge = metal.colors[0];
    edge.setAlphaF(0.7f);
    // The hairline is half a unit in the shape's own drawing space: 0.32 badge units for a framed
    // insignia at scale 0.64.
    QPen pen(edge, 0.5 * shape.scale);
    pen.setJoinStyle(BadgeRenderer::kJoinStyle);
    pen.setMiterLimit(kBadgeMiterLimit);
    painter.strokePath(path, pen);
}

void fillTriangle(QPainter& painter, const BadgePoint (&points)[3], const QColor& color) {
    QPainterPath path;
    path.moveTo(point(points[0]));
    path.lineTo(point(points[1]));
    path.lineTo(point(points[2]));
    path.closeSubpath();
    painter.fillPath(path, color);
}

} // namespace

// Three colours in gradient order (start, middle, end); their first also colours the hairline edge
// and the facet highlight.
BadgeRenderer::Metal BadgeRenderer::metal(bool dark) {
    if (dark)
        return {{QColor::fromRgbF(0.98f, 0.98f, 0.98f), QColor::fromRgbF(0.78f, 0.83f, 0.88f),
                 QColor::fromRgbF(0.46f, 0.46f, 0.46f)}};
    return {{QColor::fromRgbF(0.35f, 0.42f, 0.49f), QColor::fromRgbF(0.20f, 0.20f, 0.20f),
             QColor::fromRgbF(0.40f, 0.40f, 0.40f)}};
}

QPainterPath BadgeRenderer::outline(const BadgeShape& shape) {
    if (shape.kind == BadgeShape::Kind::plane)
        return polyline(shape.points, true);
    // Lines and rings are not stroked when painted. Their stroke outline is built here and filled
    // like a plane, so they get the same metal gradient and hairline edge.
    QPainterPathStroker stroker;
    stroker.setWidth(shape.width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(kJoinStyle);
    stroker.setMiterLimit(kBadgeMiterLimit);
    // The stroke's outline overlaps itself at joins; filled with the winding rule it reads as one shape.
    QPainterPath path = stroker.createStroke(polyline(shape.points, shape.kind == BadgeShape::Kind::ring));
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

void BadgeRenderer::paintRank(QPainter& painter, const QRectF& square, int rankIndex, bool dark,
                              bool highContrast) {
    // Units per badge unit, from the shorter side. A 64 × 48 square gives 0.48, and the badge is
    // centred with an x offset of (64 - 48) / 2 = 8 and a y offset of 0.
    const double s = std::min(square.width(), square.height()) / 100.0;
    // Also rejects NaN, so a zero, negative or undefined size draws nothing.
    if (!(s > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.x() + (square.width() - 100 * s) / 2, square.y() + (square.height() - 100 * s) / 2);
    painter.scale(s, s);
    const Metal colors = metal(dark);
    const QColor highlight = [&] {
        QColor c = colors.colors[0];
        // The highlight is the lightest metal colour made translucent, stronger on dark
        // backgrounds.
        c.setAlphaF(dark ? 0.5f : 0.18f);
        return c;
    }();
    const QColor shade = QColor::fromRgbF(0, 0, 0, dark ? 0.22f : 0.10f);
    // Shapes are drawn in list order, so later ones cover earlier ones, and each plane's facets
    // lie over its own fill.
    for (const BadgeShape& shape : rankBadgeShapes(rankIndex, highContrast)) {
        fillMetal(painter, outline(shape), shape, colors, dark, highContrast);
        if (shape.facets) {
            const BadgeFacets facets = badgeFacets(shape);
            fillTriangle(painter, facets.highlight, highlight);
            fillTriangle(painter, facets.shade, shade);
        }
    }
    painter.restore();
}

// A hexagon with a vertex at the top, its radius 0.48 of the rect's width and height separately,
// so a non-square rect gives a stretched hexagon.
QPainterPath BadgeRenderer::hexagon(const QRectF& rect) {
    QPainterPath path;
    const QPointF center = rect.center();
    for (int k = 0; k < 6; ++k) {
        const double a = 2 * M_PI * k / 6 - M_PI / 2;
        const QPointF p(center.x() + 0.48 * std::cos(a) * rect.width(), center.y() + 0.48 * std::sin(a) * rect.height());
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void BadgeRenderer::paintAchievement(QPainter& painter, const QRectF& square, const QPixmap& symbol,
                                     const BadgeInk& colors, bool increasedContrast) {
    const double size = std::min(square.width(), square.height());
    // Inset by 8% of the shorter side: a 100-unit square gives the rect 8..92.
    const QRectF rect = square.adjusted(size * 0.08, size * 0.08, -size * 0.08, -size * 0.08);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = hexagon(rect);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, colors.selection);
    gradient.setColorAt(1, colors.surface);
    painter.fillPath(shape, gradient);
    QColor edge = colors.secondaryInk;
    edge.setAlphaF(increasedContrast ? 1.0f : 0.65f);
    // The edge is at least one unit thick, however small the badge.
    painter.strokePath(shape, QPen(edge, std::max(size * 0.025, 1.0)));
    if (!symbol.isNull()) {
        // Divides by the device pixel ratio to get the pixmap's logical size; the symbol is drawn
        // centred at that size, not scaled to the badge.
        const QSizeF symbolSize = QSizeF(symbol.size()) / symbol.devicePixelRatio();
        const QRectF target(rect.center() - QPointF(symbolSize.width() / 2, symbolSize.height() / 2), symbolSize);
        painter.drawPixmap(target, symbol, QRectF(symbol.rect()));
    }
    painter.restore();
}

void BadgeRenderer::paintUnknown(QPainter& painter, const QRectF& square, const BadgeInk& colors) {
    const double size = std::min(square.width(), square.height());
    const double line = std::max(size * 0.025, 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor edge = colors.secondaryInk;
    edge.setAlphaF(0.55f);
    // An inside border: the stroke's outer edge on the inset square.
    const QRectF frame = square.adjusted(size * 0.15 + line / 2, size * 0.15 + line / 2, -size * 0.15 - line / 2,
                                         -size * 0.15 - line / 2);
    painter.setPen(QPen(edge, line));
    painter.setBrush(Qt::NoBrush);
    // Half the stroke is taken off so that the frame's outer edge keeps a corner radius of 24% of
    // the size; never below 0.
    const double radius = std::max(0.0, size * 0.24 - line / 2);
    painter.drawRoundedRect(frame, radius, radius);
    QFont font = painter.font();
    // The glyph is 39% of the size in pixels, at least 1.
    font.setPixelSize(std::max(1, qRound(size * 0.39)));
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(colors.secondaryInk);
    // Centred on the whole square, which is also the centre of the inset frame.
    painter.drawText(square, Qt::AlignCenter, QStringLiteral("?"));
    painter.restore();
}

} // namespace drevan
