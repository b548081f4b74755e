#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace drevan {

// Where the tray panel opens: under the tray icon (its geometry when the desktop tells it, else the
// pointer), centred on it, above it when there is no room below (a panel at the bottom of the screen),
// and always inside the screen's available area. A panel taller than that area is as high as the room on
// the side of the icon that has more, there being no other place for the rest: less high than `popup`,
// its content then scrolls.
QRect popupGeometry(QSize popup, std::optional<QRect> iconGeometry, QPoint pointer, QRect available) noexcept;

} // namespace drevan
