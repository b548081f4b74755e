/*
 * Sizes and draws an outlined button whose font and side padding follow the small flag and whose
 * height can follow its width when wrapping. labelFont, sides, textFlags and labelArea feed
 * sizeHint, minimumSizeHint, heightForWidth, labelBounds and paintEvent, so measuring and painting
 * use one rectangle and one set of flags. setSmall and setWrapping return early on an unchanged
 * value and otherwise ask for relayout and repaint. paintSecondaryButtonFace is a free function
 * taking a colour scheme rather than a widget, so it can draw the face into any painter.
 */
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

#include <algorithm>

namespace drevan {

namespace M = SecondaryButtonMetrics;

SecondaryButton::SecondaryButton(const QString& text, int verticalPadding, QWidget* parent)
    : QAbstractButton(parent), verticalPadding_(verticalPadding) {
    setText(text);
    setAccessibleName(text);
    // Expanding across but fixed in height until setWrapping changes the vertical policy.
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

void SecondaryButton::setWrapping(bool wrapping) {
    if (wrapping == wrapping_)
        return;
    wrapping_ = wrapping;
    QSizePolicy policy = sizePolicy();
    // Taller than one line when wrapped: the height follows the width the layout gives.
    policy.setVerticalPolicy(wrapping ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wrapping);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int SecondaryButton::textPixelSize() const noexcept {
    return small_ ? TypeScale::subheadline : M::fontPixelSize;
}

int SecondaryButton::sides() const noexcept {
    // Padding on each side of the label in the size hints: 12 when small, 24 otherwise.
    return small_ ? 12 : 24;
}

QFont SecondaryButton::labelFont() const {
    return Theme::font(textPixelSize(), QFont::Medium);
}

int SecondaryButton::textFlags() const noexcept {
    return Qt::AlignCenter | (wrapping_ ? Qt::TextWordWrap : 0);
}

QRect SecondaryButton::labelArea(int width, int height) const {
    // A pixel of slack on each side: at its size hint the label's whole-pixel advance may fall short of its
    // exact width, which would wrap its last word.
    const int inset = wrapping_ ? sides() - 1 : 0;
    // For example, a 200-wide wrapping button at normal size gets inset 23 and a 154-wide label
    // area; max(1, …) keeps the area's width positive when the button is narrower than twice the
    // inset.
    return QRect(inset, 0, std::max(1, width - 2 * inset), height);
}

QRect SecondaryButton::labelBounds() const {
    return QFontMetrics(labelFont()).boundingRect(labelArea(width(), height()), textFlags(), text());
}

QSize SecondaryButton::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    return QSize(metrics.horizontalAdvance(text()) + 2 * sides(), metrics.height() + 2 * verticalPadding_);
}

QSize SecondaryButton::minimumSizeHint() const {
    // Without wrapping, the minimum width is a flat 48, and a label wider than the button is
    // clipped by the centred drawText.
    if (!wrapping_)
        return QSize(48, sizeHint().height());
    const QFontMetrics metrics(labelFont());
    int longest = 0;
    // Splits on spaces only: with words 50 and 20 wide at normal size, the minimum width is 50 + 2
    // * 24 = 98.
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, metrics.horizontalAdvance(word));
    return QSize(longest + 2 * sides(), sizeHint().height());
}

int SecondaryButton::heightForWidth(int width) const {
    if (!wrapping_)
        return sizeHint().height();
    const QFontMetrics metrics(labelFont());
    // A very tall area leaves the bounding rectangle free to take as many lines as the inset width
    // needs.
    const QRect lines = metrics.boundingRect(labelArea(width, 100000), textFlags(), text());
    // At least one line high, even for an empty label.
    return std::max(lines.height(), metrics.height()) + 2 * verticalPadding_;
}

void paintSecondaryButtonFace(QPainter& painter, const QRectF& box, ColorScheme scheme, bool pressed) {
    // The face always uses the enabled look; a disabled button's fading comes from the opacity its
    // painter already carries.
    const SecondaryButtonLook look = secondaryButtonLook(true, pressed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Theme::color(look.fill, scheme));
    painter.setPen(QPen(Theme::color(IceSilver::outline, scheme), M::borderWidth));
    // Moving the edge in half a pixel keeps the antialiased outline inside `box`.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), M::cornerRadius, M::cornerRadius);
    painter.restore();
}

void SecondaryButton::paintEvent(QPaintEvent*) {
    const SecondaryButtonLook look = secondaryButtonLook(isEnabled(), isDown());
    const ColorScheme scheme = Theme::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity is set before any drawing, so it fades the face and the label alike.
    painter.setOpacity(look.opacity);
    paintSecondaryButtonFace(painter, QRectF(rect()), scheme, isDown());
    painter.setFont(labelFont());
    painter.setPen(Theme::color(IceSilver::ink, scheme));
    painter.drawText(labelArea(width(), height()), textFlags(), text());
}

std::optional<FocusRingBox> SecondaryButton::focusRingBox(const QWidget*) const {
    // The ring follows the whole widget rectangle and the face's corner radius.
    return FocusRingBox{QRectF(rect()), M::cornerRadius, std::nullopt};
}

} // namespace drevan
