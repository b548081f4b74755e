/*
 * A QLabel that draws in a palette colour resolved through Theme and, when given a line limit,
 * lays out and paints its own wrapped, elided lines. applyColor writes the resolved colour into
 * the WindowText and Text roles. It runs at construction, on setColor and again after each palette
 * or parent change. With a limit above zero, textBox, heightForWidth, sizeHint and paintEvent all
 * take their lines from elidedLines with the same font, width and limit, so the measured size, the
 * focus ring box and the painted text agree; with no limit each defers to QLabel.
 */
#include "DrevanApp/Theme/ThemedLabel.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/ElidedLines.h"
#include "DrevanApp/Theme/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

namespace drevan {

ThemedLabel::ThemedLabel(const QString& text, AdaptiveColor color, int pixelSize, QFont::Weight weight,
                         QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setFont(Theme::font(pixelSize, weight));
    // Its own colour wherever it sits: inside a button a label would otherwise draw in the button-text role.
    setForegroundRole(QPalette::WindowText);
    applyColor();
}

void ThemedLabel::setColor(AdaptiveColor color) {
    color_ = color;
    applyColor();
}

void ThemedLabel::setLineLimit(int lines) {
    // Negative counts become 0, which sets no limit; turning the limit off leaves word wrap as it
    // was.
    lineLimit_ = std::max(0, lines);
    if (lineLimit_ > 0)
        setWordWrap(true);
    // Height for width and the painted lines both depend on the limit, so the layout is told to
    // ask again and the label repaints.
    updateGeometry();
    update();
}

void ThemedLabel::setReachable(QWidget* labelledBy) {
    setFocusPolicy(Qt::TabFocus);
    readAsValue(this, labelledBy);
}

QRect ThemedLabel::textBox() const {
    const QRect room = textRoom(contentsRect());
    // The alignment is made visual first, so leading and trailing flags resolve to left or right
    // under the layout direction.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (lineLimit_ <= 0) {
        const int flags = int(align) | (wordWrap() ? Qt::TextWordWrap : 0);
        // Without a limit, the box is the text's bounding rectangle as laid out in the room,
        // clipped to the room so the ring stays inside the margins.
        return fontMetrics().boundingRect(room, flags, text()) & room;
    }
    // The lines as paintEvent draws them.
    const QStringList lines = elidedLines(text(), font(), room.width(), lineLimit_);
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    // One line spacing per shown line, no wider than the room: two lines at a 17-pixel spacing
    // give a box 34 pixels high.
    const QSize size(std::min(widest, room.width()), int(lines.size()) * fontMetrics().lineSpacing());
    // LeftToRight because `align` is already visual and must not be mirrored a second time.
    return QStyle::alignedRect(Qt::LeftToRight, align, size, room);
}

std::optional<FocusRingBox> ThemedLabel::focusRingBox(const QWidget* focused) const {
    if (focused != this || focusPolicy() == Qt::NoFocus)
        return std::nullopt;
    // Only the focused label that can take focus gets a ring, and it goes round the text box
    // rather than the whole widget.
    return FocusRingBox{QRectF(textBox()), 3};
}

QRect ThemedLabel::textRoom(QRect contents) const {
    return contents.adjusted(margin(), margin(), -margin(), -margin());
}

int ThemedLabel::limitedHeight(int lines) const {
    const QMargins margins = contentsMargins();
    // At least one line, plus the contents margins and the label's own margin on both sides: three
    // lines at spacing 17 with no margins give 51.
    return std::max(1, lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
}

int ThemedLabel::heightForWidth(int width) const {
    if (lineLimit_ <= 0)
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    // The same room textRoom gives, worked out from a width instead of the current contents rect.
    const int room = width - margins.left() - margins.right() - 2 * margin();
    // Sized to the lines elidedLines yields for that width, which can be fewer than the limit for
    // a short text.
    return limitedHeight(int(elidedLines(text(), font(), room, lineLimit_).size()));
}

QSize ThemedLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    if (lineLimit_ > 0)
        hint.setHeight(heightForWidth(hint.width()));
    return hint;
}

QSize ThemedLabel::minimumSizeHint() const {
    QSize least = QLabel::minimumSizeHint();
    if (lineLimit_ > 0)
        least.setHeight(std::min(least.height(), limitedHeight(lineLimit_)));
    return least;
}

void ThemedLabel::paintEvent(QPaintEvent* event) {
    if (lineLimit_ <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect room = textRoom(contentsRect());
    const QStringList lines = elidedLines(text(), font(), room.width(), lineLimit_);
    // Cut when the lines shown leave out some of the text (spaces apart: the lines break at them).
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // Whitespace is dropped on both sides before comparing, so a text that fits is not reported as
    // cut because of where it broke.
    const bool cut = squeezed(lines.join(QString())) != squeezed(text());
    // Publishes the lines actually drawn under the theme's shown-lines property for other code to
    // read.
    setProperty(Theme::kShownLinesProperty, lines);
    const QString tip = cut ? text() : QString();
    // Compared first so repeated paints do not set the same tooltip again.
    if (toolTip() != tip)
        setToolTip(tip);

    QPainter painter(this);
    drawFrame(&painter);
    const int spacing = fontMetrics().lineSpacing();
    const int block = int(lines.size()) * spacing;
    // Vertical placement of the block: with a room from 0 to 60 and a 34-pixel block, AlignVCenter
    // starts at 13 and AlignBottom at 26.
    int top = room.top();
    if (alignment() & Qt::AlignBottom)
        top = room.bottom() + 1 - block;
    else if (alignment() & Qt::AlignVCenter)
        top = room.top() + (room.height() - block) / 2;
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    QRect line(room.left(), top, room.width(), spacing);
    for (const QString& shown : lines) {
        // Each line is centred vertically in its own band one spacing high, then the band moves
        // down one spacing.
        style()->drawItemText(&painter, line, int(horizontal | Qt::AlignVCenter), palette(), isEnabled(),
                              shown, foregroundRole());
        line.translate(0, spacing);
    }
}

void ThemedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColor();
}

void ThemedLabel::applyColor() {
    // setPalette below raises a PaletteChange, which calls changeEvent and so applyColor again;
    // the flag stops that re-entry.
    if (applying_)
        return;
    applying_ = true;
    QPalette p = palette();
    const QColor wanted = Theme::color(color_, this);
    // The palette is replaced only when a role differs, so an unchanged colour sends no further
    // change event.
    if (p.color(QPalette::WindowText) != wanted || p.color(QPalette::Text) != wanted) {
        p.setColor(QPalette::WindowText, wanted);
        p.setColor(QPalette::Text, wanted);
        setPalette(p);
    }
    applying_ = false;
}

} // namespace drevan
