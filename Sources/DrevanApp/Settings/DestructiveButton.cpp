/*
 * Draws the red-tinted destructive button by hand. Its size comes from the label's font metrics,
 * and each paint takes the red, the opacities and the corner radius from DestructiveButtonLook in
 * the current colour scheme.
 */
#include "DrevanApp/Settings/DestructiveButton.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Settings/SettingsSheetPresentation.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

namespace {

// The same label size as the secondary button it stands beside.
constexpr int fontPixelSize = SecondaryButtonMetrics::fontPixelSize;

} // namespace

DestructiveButton::DestructiveButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setFont(Theme::font(fontPixelSize, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// The label's width plus 24 px on each side; the height is the font's line height plus the shared
// vertical padding above and below.
QSize DestructiveButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2 * 24,
                 metrics.height() + 2 * DestructiveButtonLook::verticalPadding);
}

QSize DestructiveButton::minimumSizeHint() const {
    // A 48 px floor, so a narrow layout may squeeze this expanding button well below its label's
    // width.
    return QSize(48, sizeHint().height());
}

void DestructiveButton::paintEvent(QPaintEvent*) {
    const ColorScheme scheme = Theme::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1 px outline falls on whole pixels instead of blurring
    // across two.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Theme::color(DestructiveButtonLook::red, scheme);
    fill.setAlphaF(DestructiveButtonLook::fillOpacity(isDown()));
    QColor stroke = Theme::color(DestructiveButtonLook::red, scheme);
    stroke.setAlphaF(DestructiveButtonLook::strokeOpacity);
    painter.setBrush(fill);
    painter.setPen(QPen(stroke, 1));
    painter.drawRoundedRect(shape, DestructiveButtonLook::cornerRadius, DestructiveButtonLook::cornerRadius);
    painter.setFont(font());
    painter.setPen(Theme::color(IceSilver::ink, scheme));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace drevan
