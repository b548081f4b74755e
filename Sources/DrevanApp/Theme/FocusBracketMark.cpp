/*
 * A widget that strokes two corner brackets, whose geometry comes from bracketPath, in the theme's
 * ink colour. The static paint lets other code draw the same mark with any painter, size and
 * colour.
 */
#include "DrevanApp/Theme/FocusBracketMark.h"

#include "DrevanApp/Theme/BracketGeometry.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace drevan {

FocusBracketMark::FocusBracketMark(double lineWidth, QWidget* parent)
    : QWidget(parent), lineWidth_(lineWidth) {}

void FocusBracketMark::setLineWidth(double lineWidth) {
    // An unchanged width returns early and skips the repaint.
    if (lineWidth_ == lineWidth)
        return;
    lineWidth_ = lineWidth;
    update();
}

void FocusBracketMark::paint(QPainter& painter, const QSizeF& size, double lineWidth, const QColor& color) {
    const BracketPath bracket = bracketPath(size.width(), size.height(), lineWidth);
    QPainterPath path;
    // Each bracket is three points making an open polyline of two segments; both go into one path
    // so a single stroke draws them.
    for (const auto* polyline : {&bracket.topLeft, &bracket.bottomRight}) {
        path.moveTo((*polyline)[0]);
        path.lineTo((*polyline)[1]);
        path.lineTo((*polyline)[2]);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Square caps and miter joins keep the bracket ends and corners sharp rather than rounded.
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
}

void FocusBracketMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, size(), lineWidth_, Theme::color(IceSilver::ink, this));
}

} // namespace drevan
