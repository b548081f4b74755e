#pragma once

#include "DrevanApp/Insights/BadgeDisplayList.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QPixmap;

namespace drevan {

// The painting behind the badge views: each draws into a square of the painter's current space.
namespace BadgeRenderer {

// Joins are Qt::SvgMiterJoin: like the badge's limit it counts the whole miter length in widths and bevels a
// join beyond it. Qt::MiterJoin counts from the join point instead (half as far) and clips the point rather
// than bevelling it.
inline constexpr Qt::PenJoinStyle kJoinStyle = Qt::SvgMiterJoin;

// The three metal colours of an appearance, in gradient order.
struct Metal final {
    QColor colors[3];
};
Metal metal(bool dark);

// The outline of a line or ring's stroke (flat ends, mitred joins), or the plane's own polygon.
QPainterPath outline(const BadgeShape& shape);

// A rank's insignia filling `square`: index clamped to the ladder, metal of the appearance.
void paintRank(QPainter& painter, const QRectF& square, int rankIndex, bool dark, bool highContrast);

// The point-up hexagon of achievement badges, its circumradius 48 % of the rectangle's side.
QPainterPath hexagon(const QRectF& rect);

// The colours an achievement or unknown badge needs from the palette.
struct BadgeInk final {
    QColor selection;
    QColor surface;
    QColor ink;
    QColor secondaryInk;
};

// An achievement badge: a shaded hexagon with the symbol (already tinted in `ink`) at its centre.
void paintAchievement(QPainter& painter, const QRectF& square, const QPixmap& symbol, const BadgeInk& colors,
                      bool increasedContrast);

// The placeholder of something not yet discovered: a rounded outline with a question mark.
void paintUnknown(QPainter& painter, const QRectF& square, const BadgeInk& colors);

} // namespace BadgeRenderer

} // namespace drevan
