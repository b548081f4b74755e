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

QColor trayOutlineColor(const TrayInk& ink) {
    return Theme::color(IceSilver::ink,
                        ink.panel == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark);
}

// The digits at 100 px, from which every face scales its own.
QFont trayDigitFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(100);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void paintTrayMinutes(QPainter& painter, const QString& minutes, const TrayInk& ink, int side) {
    const QFont font = trayDigitFont();
    QPainterPath digit;
    digit.addText(0, 0, font, QStringLiteral("0"));
    QPainterPath text;
    text.addText(0, 0, font, minutes);
    const QRectF digitBox = digit.boundingRect();
    const QRectF textBox = text.boundingRect();
    if (digitBox.isEmpty() || textBox.isEmpty())
        return;
    const double unit = side / 22.0;
    const double margin = std::max(1.0, unit);
    const double scale = trayDigitHeight(side) / digitBox.height();
    // Three figures ("24h") are narrowed to the face rather than shrunk: their height is what reads.
    const double scaleX = std::min(scale, (side - 2 * margin) / textBox.width());
    QTransform transform;
    transform.translate(side / 2.0, side / 2.0);
    transform.scale(scaleX, scale);
    transform.translate(-textBox.center().x(), -digitBox.center().y());
    const QPainterPath placed = transform.map(text);
    painter.setPen(Qt::NoPen);
    if (ink.outlined) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * margin);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.setBrush(trayOutlineColor(ink));
        painter.drawPath(stroker.createStroke(placed).united(placed));
    }
    painter.setBrush(trayInkColor(ink));
    painter.drawPath(placed);
}

void paintTrayGlyph(QPainter& painter, const TrayInk& ink, int side) {
    const QRectF rect = trayGlyphRect(side);
    const double line = GlyphMetrics::lineWidth * side / 22.0;
    painter.save();
    painter.translate(rect.topLeft());
    if (ink.outlined)
        FocusBracketMark::paint(painter, rect.size(), line + 2 * std::max(1.0, side / 22.0),
                                trayOutlineColor(ink));
    FocusBracketMark::paint(painter, rect.size(), line, trayInkColor(ink));
    painter.restore();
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
