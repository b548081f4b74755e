/*
 * Paints a text-only button in the look of a link from its font and an optional colour, falling
 * back to IceSilver::link when no colour is given.
 */
#include "DrevanApp/Settings/LinkButton.h"

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

LinkButton::LinkButton(const QString& text, std::optional<AdaptiveColor> color, int pixelSize,
                       QWidget* parent)
    : QAbstractButton(parent), color_(color) {
    setText(text);
    setAccessibleName(text);
    setFont(Theme::font(pixelSize));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The text's size plus 4 px each way; the focus ring is drawn on this whole rect.
    return QSize(metrics.horizontalAdvance(text()) + 4, metrics.height() + 4);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = Theme::color(color_.value_or(IceSilver::link), this);
    // Disabled dims the whole paint to 45% opacity; pressed darkens the ink by a factor of 1.3
    // instead.
    if (!isEnabled())
        painter.setOpacity(0.45);
    else if (isDown())
        ink = ink.darker(130);
    QFont drawn = font();
    // Underlined at rest too, as the platform draws links: a colour alone is no cue for everyone.
    drawn.setUnderline(isEnabled());
    painter.setFont(drawn);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, text());
    // The ring is drawn last, so it sits over the text.
    if (showsFocusRing(this))
        paintFocusRing(painter, this, QRectF(rect()), 3);
}

} // namespace drevan
