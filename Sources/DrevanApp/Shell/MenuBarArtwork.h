#pragma once

#include "DrevanApp/Theme/AppearanceRules.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace drevan {

// The tray item's artwork on a transparent background: the bracket glyph alone or after the countdown text
// (a gap of 8), and the square faces a status-notifier host shows. Not every host tints tray images, so each
// is drawn in the ink it is given, the faces with a halo besides.
namespace MenuBarArtwork {

// The 18 by 18 glyph.
QImage glyph(const QColor& ink, qreal devicePixelRatio = 1);

// An absent or empty countdown gives the glyph alone.
QImage image(const std::optional<QString>& countdown, const QColor& ink, qreal devicePixelRatio = 1);

// The countdown's font: 13 px regular; its digits share one advance.
QFont countdownFont();

// A square face of the tray item, `side` pixels: the glyph, or `minutes` (a trayCountdownFace) alone in
// figures trayDigitHeight tall; in the ink for `ink`'s panel inside a halo of the other ink, so that it reads
// on whatever panel the host really has.
QImage trayFace(const std::optional<QString>& minutes, const TrayInk& ink, int side);

// The face at every side of TrayFaceMetrics::sides, smallest first.
QList<QImage> trayFaces(const std::optional<QString>& minutes, const TrayInk& ink);

} // namespace MenuBarArtwork

} // namespace drevan
