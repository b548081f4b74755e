#include "DrevanApp/Theme/SecondaryButton.h"

#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

namespace M = SecondaryButtonMetrics;

SecondaryButton::SecondaryButton(const QString& text, int verticalPadding, QWidget* parent)
    : QAbstractButton(parent), verticalPadding_(verticalPadding) {
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void SecondaryButton::setSmall(bool small) {
    if (small == small_)
        return;
    small_ = small;
    updateGeometry();
    update();
}

int SecondaryButton::textPixelSize() const noexcept {
    return small_ ? TypeScale::subheadline : M::fontPixelSize;
}

QSize SecondaryButton::sizeHint() const {
    const QFontMetrics metrics(Theme::font(textPixelSize(), QFont::Medium));
    const int sides = small_ ? 12 : 24;
    return QSize(metrics.horizontalAdvance(text()) + 2 * sides, metrics.height() + 2 * verticalPadding_);
}

QSize SecondaryButton::minimumSizeHint() const {
    return QSize(48, sizeHint().height());
}

void SecondaryButton::paintEvent(QPaintEvent*) {
    const SecondaryButtonLook look = secondaryButtonLook(isEnabled(), isDown());
    const ColorScheme scheme = Theme::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Theme::color(look.fill, scheme));
    painter.setPen(QPen(Theme::color(IceSilver::outline, scheme), M::borderWidth));
    painter.drawRoundedRect(shape, M::cornerRadius, M::cornerRadius);
    painter.setFont(Theme::font(textPixelSize(), QFont::Medium));
    painter.setPen(Theme::color(IceSilver::ink, scheme));
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(IceSilver::action, scheme), 1.5));
        painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), M::cornerRadius - 1, M::cornerRadius - 1);
    }
}

} // namespace drevan
