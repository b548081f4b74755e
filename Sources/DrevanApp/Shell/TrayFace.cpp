#include "DrevanApp/Shell/TrayFace.h"

#include "DrevanApp/Theme/BracketGeometry.h"
#include "DrevanApp/Theme/IceSilver.h"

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
    return std::round(side * 0.6);
}

QRectF trayGlyphRect(int side) noexcept {
    const double glyph = side * GlyphMetrics::side / 22.0;
    const double inset = (side - glyph) / 2;
    return QRectF(inset, inset, glyph, glyph);
}

QByteArray traySymbolicGlyphSvg() {
    constexpr double side = 16;
    constexpr double line = 2;
    constexpr double halo = 1;
    const BracketPath bracket = bracketPath(side, side, line);
    // Each bracket as the two bars of a square-capped stroke. The bars are rects, which symbolic tinting
    // (GTK's recolours the fills of rect, circle and path) paints in the panel's text colour; the halo is
    // polygons, which it leaves dark, so a tinted glyph keeps its shape and an untinted one, light on dark,
    // reads on any panel.
    QByteArray bars;
    QByteArray halos;
    const auto bar = [&](QPointF from, QPointF to) {
        const double left = std::min(from.x(), to.x()) - line / 2;
        const double top = std::min(from.y(), to.y()) - line / 2;
        const double right = std::max(from.x(), to.x()) + line / 2;
        const double bottom = std::max(from.y(), to.y()) + line / 2;
        bars += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>\n")
                    .arg(left)
                    .arg(top)
                    .arg(right - left)
                    .arg(bottom - top)
                    .toUtf8();
        halos += QStringLiteral("  <polygon points=\"%1,%2 %3,%2 %3,%4 %1,%4\"/>\n")
                     .arg(left - halo)
                     .arg(top - halo)
                     .arg(right + halo)
                     .arg(bottom + halo)
                     .toUtf8();
    };
    for (const auto* polyline : {&bracket.topLeft, &bracket.bottomRight}) {
        bar((*polyline)[0], (*polyline)[1]);
        bar((*polyline)[1], (*polyline)[2]);
    }
    const auto hex = [](std::uint32_t rgb) {
        return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper().toUtf8();
    };
    const QByteArray ink = hex(IceSilver::ink.dark);
    const QByteArray haloInk = hex(IceSilver::ink.light);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
           " <g fill=\"" +
           haloInk + "\">\n" + halos + " </g>\n <g fill=\"" + ink + "\">\n" + bars + " </g>\n</svg>\n";
}

} // namespace drevan
