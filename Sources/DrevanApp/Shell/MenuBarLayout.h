#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace drevan {

// Where the tray image puts the countdown and the glyph: the text at the left edge, a gap of 8, then the
// 18 by 18 glyph, both centred on the image's height.
namespace MenuBarMetrics {
inline constexpr int gap = 8;
inline constexpr int countdownPixelSize = 13;
} // namespace MenuBarMetrics

struct MenuBarImageLayout final {
    QSize size;
    std::optional<QPointF> textTopLeft; // none when the image is the glyph alone
    QRectF glyphRect;
};

// `textSize` is the measured countdown; none (or an empty text) gives the glyph alone.
MenuBarImageLayout menuBarImageLayout(std::optional<QSizeF> textSize) noexcept;

// "MM:SS" with minutes not capped at two digits; a negative count reads 00:00.
QString countdownText(long long seconds);

// The tray item's accessible label and tooltip: it tells the remaining time whenever a run is going, even
// when the countdown is kept out of the tray.
QString trayAccessibilityLabel(bool running, long long remainingSeconds);

} // namespace drevan
