#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <array>

namespace drevan {

// The tray item as a square icon, the shape status-notifier hosts give every item: the glyph while idle,
// the minutes alone while counting, since "24:59" beside a glyph shrinks to unreadable digits in a square.
namespace TrayFaceMetrics {
// The pixmap sides hosts ask for, from 16 px panels to 64 px docks.
inline constexpr std::array<int, 6> sides{16, 22, 24, 32, 48, 64};
} // namespace TrayFaceMetrics

// What a square face shows for a countdown "MM:SS": the whole minutes left, rounded up so that 24:59 reads
// 25 and the last minute 1; from 100 minutes on the whole hours with "h", so that it still fits, rounded up
// the same way (125:00 reads 3h). A text that is no countdown is returned as it is.
QString trayCountdownFace(const QString& countdown);

// The status-notifier label guide for a countdown: the same text with every digit a 0, so hosts keep the
// label's width while it ticks.
QString trayLabelGuide(const QString& countdown);

// The height of the figures on a face of `side` pixels, from baseline to flat top: three fifths of the side,
// in whole pixels (10 at 16, 13 at 22).
double trayDigitHeight(int side) noexcept;

// The glyph's square on a face of `side` pixels: 18 of 22, centred, as the glyph sits in a 22 px bar.
QRectF trayGlyphRect(int side) noexcept;

// The glyph as a symbolic SVG for icon themes (16 by 16). Hosts that tint symbolic icons paint its bars in
// their panel's text colour; a host that shows it as it is gets light bars in a dark halo, which read on
// light, dark and mid-tone panels alike.
QByteArray traySymbolicGlyphSvg();

} // namespace drevan
