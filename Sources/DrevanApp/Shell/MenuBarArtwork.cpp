#include "DrevanApp/Shell/MenuBarArtwork.h"

#include "DrevanApp/Shell/MenuBarLayout.h"
#include "DrevanApp/Shell/TrayFace.h"
#include "DrevanApp/Theme/BracketGeometry.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/Theme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>

#include <cmath>

namespace drevan {

namespace {

QImage blank(QSize size, qreal devicePixelRatio) {
    QImage image(QSize(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

void paintGlyph(QPainter& painter, const QRectF& rect, const QColor& ink) {
    painter.save();
    painter.translate(rect.topLeft());
    FocusBracketMark::paint(painter, QSizeF(GlyphMetrics::side, GlyphMetrics::side), GlyphMetrics::lineWidth,
                            ink);
    painter.restore();
}

QColor trayInkColor(const TrayInk& ink) {
    return Theme::color(IceSilver::ink, ink.panel);
}

QColor trayHaloColor(const TrayInk& ink) {
    return Theme::color(IceSilver::ink,
                        ink.panel == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark);
}

// The halo's width on a face of `side` pixels: a pixel and a half on panel-sized faces, so that however the
// ink's edge falls on the pixels, one whole pixel of halo lies beside it; a little more on dock sizes.
double trayHalo(int side) {
    return std::max(1.5, side / 16.0);
}

// The digits at 100 px, from which every face scales its own: bold, since their strokes are a pixel or two.
QFont trayDigitFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(100);
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Fills `shape` in the ink over a halo of the other ink around it: whatever the panel behind, one of the two
// stands out from it, and the ink always stands out from the halo.
void paintHaloed(QPainter& painter, const QPainterPath& shape, const TrayInk& ink, double halo) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * halo);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayHaloColor(ink));
    painter.drawPath(stroker.createStroke(shape).united(shape));
    painter.setBrush(trayInkColor(ink));
    painter.drawPath(shape);
}

void paintTrayMinutes(QPainter& painter, const QString& minutes, const TrayInk& ink, int side) {
    const QFont font = trayDigitFont();
    // The flat top of a figure and its baseline: the height that is set on whole pixels.
    QPainterPath digit;
    digit.addText(0, 0, font, QStringLiteral("1"));
    QPainterPath text;
    text.addText(0, 0, font, minutes);
    const QRectF digitBox = digit.boundingRect();
    const QRectF textBox = text.boundingRect();
    if (digitBox.isEmpty() || textBox.isEmpty())
        return;
    const double halo = trayHalo(side);
    const double height = trayDigitHeight(side);
    const double scale = height / -digitBox.top();
    // Figures too wide for the face ("88", "24h") are narrowed rather than shrunk: their height is what
    // reads.
    const double margin = halo + std::floor(side / 22.0);
    const double scaleX = std::min(scale, (side - 2 * margin) / textBox.width());
    const double baseline = std::round((side + height) / 2);
    QTransform transform;
    transform.translate(side / 2.0, baseline);
    transform.scale(scaleX, scale);
    transform.translate(-textBox.center().x(), 0);
    paintHaloed(painter, transform.map(text), ink, halo);
}

// A coordinate of a line `width` wide moved so that the line's edges fall on whole pixels.
double onPixels(double centre, double width) {
    return std::round(centre - width / 2) + width / 2;
}

void paintTrayGlyph(QPainter& painter, const TrayInk& ink, int side) {
    const QRectF rect = trayGlyphRect(side);
    const double line = std::max(2.0, std::round(GlyphMetrics::lineWidth * side / 22.0));
    const BracketPath bracket = bracketPath(rect.width(), rect.height(), line);
    QPainterPath path;
    for (const auto* polyline : {&bracket.topLeft, &bracket.bottomRight})
        for (std::size_t i = 0; i < polyline->size(); ++i) {
            const QPointF p((*polyline)[i] + rect.topLeft());
            const QPointF snapped(onPixels(p.x(), line), onPixels(p.y(), line));
            if (i == 0)
                path.moveTo(snapped);
            else
                path.lineTo(snapped);
        }
    QPainterPathStroker stroker;
    stroker.setWidth(line);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    paintHaloed(painter, stroker.createStroke(path), ink, trayHalo(side));
}

} // namespace

QFont MenuBarArtwork::countdownFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(MenuBarMetrics::countdownPixelSize);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QImage MenuBarArtwork::glyph(const QColor& ink, qreal devicePixelRatio) {
    return image(std::nullopt, ink, devicePixelRatio);
}

QImage MenuBarArtwork::image(const std::optional<QString>& countdown, const QColor& ink,
                             qreal devicePixelRatio) {
    const QFont font = countdownFont();
    std::optional<QSizeF> textSize;
    if (countdown && !countdown->isEmpty()) {
        const QFontMetricsF metrics(font);
        textSize = QSizeF(metrics.horizontalAdvance(*countdown), metrics.height());
    }
    const MenuBarImageLayout layout = menuBarImageLayout(textSize);
    QImage result = blank(layout.size, devicePixelRatio);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (layout.textTopLeft) {
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(*layout.textTopLeft, *textSize), Qt::AlignLeft | Qt::AlignVCenter,
                         *countdown);
    }
    paintGlyph(painter, layout.glyphRect, ink);
    return result;
}

QImage MenuBarArtwork::trayFace(const std::optional<QString>& minutes, const TrayInk& ink, int side) {
    QImage face = blank(QSize(side, side), 1);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    if (minutes && !minutes->isEmpty())
        paintTrayMinutes(painter, *minutes, ink, side);
    else
        paintTrayGlyph(painter, ink, side);
    return face;
}

QList<QImage> MenuBarArtwork::trayFaces(const std::optional<QString>& minutes, const TrayInk& ink) {
    QList<QImage> faces;
    for (const int side : TrayFaceMetrics::sides)
        faces.append(trayFace(minutes, ink, side));
    return faces;
}

} // namespace drevan
