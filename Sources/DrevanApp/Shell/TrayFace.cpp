#include "DrevanApp/Shell/TrayFace.h"

#include "DrevanApp/Theme/BracketGeometry.h"

#include <algorithm>
#include <cmath>

namespace drevan {

QString trayCountdownFace(const QString& countdown) {
    const qsizetype colon = countdown.indexOf(QLatin1Char(':'));
    bool minutesRead = false;
    bool secondsRead = false;
    const long long minutes = countdown.left(colon).toLongLong(&minutesRead);
    const long long seconds = countdown.mid(colon + 1).toLongLong(&secondsRead);
    if (colon < 0 || !minutesRead || !secondsRead || minutes < 0 || seconds < 0)
        return countdown;
    // Hours round up like minutes: a face never shows less time than is left.
    const long long total = minutes * 60 + seconds;
    const long long left = (total + 59) / 60;
    if (left < 100)
        return QString::number(left);
    return QString::number((total + 3599) / 3600) + QLatin1Char('h');
}

QString trayLabelGuide(const QString& countdown) {
    QString guide = countdown;
    for (QChar& c : guide)
        if (c.isDigit())
            c = QLatin1Char('0');
    return guide;
}

double trayDigitHeight(int side) noexcept {
    return side * 0.5;
}

QRectF trayGlyphRect(int side) noexcept {
    const double glyph = side * GlyphMetrics::side / 22.0;
    const double inset = (side - glyph) / 2;
    return QRectF(inset, inset, glyph, glyph);
}

QByteArray traySymbolicGlyphSvg() {
    constexpr double side = 16;
    constexpr double line = 2;
    const BracketPath bracket = bracketPath(side, side, line);
    // Each bracket as the two bars of a square-capped stroke: filled shapes, which symbolic tinting
    // recolours.
    QByteArray rects;
    const auto bar = [&rects](QPointF from, QPointF to) {
        const double left = std::min(from.x(), to.x()) - line / 2;
        const double top = std::min(from.y(), to.y()) - line / 2;
        const double width = std::abs(to.x() - from.x()) + line;
        const double height = std::abs(to.y() - from.y()) + line;
        rects += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>\n")
                     .arg(left)
                     .arg(top)
                     .arg(width)
                     .arg(height)
                     .toUtf8();
    };
    for (const auto* polyline : {&bracket.topLeft, &bracket.bottomRight}) {
        bar((*polyline)[0], (*polyline)[1]);
        bar((*polyline)[1], (*polyline)[2]);
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
           " <g fill=\"#808080\">\n" +
           rects + " </g>\n</svg>\n";
}

} // namespace drevan
