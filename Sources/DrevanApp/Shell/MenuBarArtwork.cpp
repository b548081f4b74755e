#include "DrevanApp/Shell/MenuBarArtwork.h"

#include "DrevanApp/Shell/MenuBarLayout.h"
#include "DrevanApp/Theme/BracketGeometry.h"
#include "DrevanApp/Theme/FocusBracketMark.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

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

QIcon MenuBarArtwork::icon(const std::optional<QString>& countdown, const QColor& ink) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image(countdown, ink, 1)));
    icon.addPixmap(QPixmap::fromImage(image(countdown, ink, 2)));
    return icon;
}

} // namespace drevan
