#pragma once

#include "DrevanApp/Theme/AppearanceRules.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace drevan {

// The tray item's image on a transparent background: the bracket glyph alone, or the countdown text, a gap
// of 8 and the glyph. Desktops do not tint tray images, so the image is drawn in `ink`, the ink colour of
// the desktop's colour scheme.
namespace MenuBarArtwork {

// The 18 by 18 glyph.
QImage glyph(const QColor& ink, qreal devicePixelRatio = 1);

// An absent or empty countdown gives the glyph alone.
QImage image(const std::optional<QString>& countdown, const QColor& ink, qreal devicePixelRatio = 1);

// The image at 1x and 2x, for the tray.
QIcon icon(const std::optional<QString>& countdown, const QColor& ink);

// The countdown's font: 13 px regular; its digits share one advance.
QFont countdownFont();

// A square face of the tray item, `side` pixels: the glyph, or `minutes` (a trayCountdownFace) alone in
// digits trayDigitHeight tall; in the ink for `ink`'s panel, outlined in the other ink where it says.
QImage trayFace(const std::optional<QString>& minutes, const TrayInk& ink, int side);

// The face at every side of TrayFaceMetrics::sides, smallest first.
QList<QImage> trayFaces(const std::optional<QString>& minutes, const TrayInk& ink);

} // namespace MenuBarArtwork

} // namespace drevan
