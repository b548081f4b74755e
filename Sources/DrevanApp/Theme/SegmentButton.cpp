#include "DrevanApp/Theme/SegmentButton.h"

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QPainter>
#include <QPainterPath>

namespace drevan {

namespace {

constexpr qreal kCornerRadius = 6;

} // namespace

SegmentButton::SegmentButton(const QString& title, End end, QWidget* parent)
    : QAbstractButton(parent), end_(end) {
    setText(title);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
}

QSize SegmentButton::sizeHint() const {
    // As wide as the title in its chosen, bolder weight, so that choosing it never cuts it.
    const QFontMetrics metrics(Theme::font(TypeScale::body, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 12, kHeight};
}

void SegmentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The switch's rounded outline, reaching past this segment's inner side so that only its own end is
    // rounded and the two segments meet in a straight edge.
    const bool leading = end_ == End::leading;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(leading ? 0 : -8, 0, leading ? 8 : 0, 0), kCornerRadius, kCornerRadius);
    painter.setClipRect(rect());
    const bool chosen = isChecked();
    painter.setPen(QPen(Theme::color(ControlLooks::edge, this), 1));
    painter.setBrush(Theme::color(chosen ? IceSilver::action : IceSilver::surface, this));
    painter.drawPath(shape);
    painter.setFont(Theme::font(TypeScale::body, chosen ? QFont::DemiBold : QFont::Normal));
    painter.setPen(Theme::color(chosen ? IceSilver::actionInk : IceSilver::secondaryInk, this));
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (showsFocusRing(this))
        paintFocusRing(painter, this, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4,
                       chosen ? IceSilver::actionInk : IceSilver::action);
}

} // namespace drevan
