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
    setFixedHeight(kHeight + 2 * kFocusRingOutset);
    setCursor(Qt::PointingHandCursor);
    // The ring's colour over the fill follows the choice.
    connect(this, &QAbstractButton::toggled, this, [this] { focusRingMoved(this); });
}

QSize SegmentButton::sizeHint() const {
    // As wide as the title in its chosen, bolder weight, so that choosing it never cuts it.
    const QFontMetrics metrics(Theme::font(TypeScale::body, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 12 + kFocusRingOutset, kHeight + 2 * kFocusRingOutset};
}

QRect SegmentButton::track() const {
    // Room for the focus ring above, below and at this segment's own end; none where the two segments meet.
    const int outset = kFocusRingOutset;
    return rect().adjusted(end_ == End::leading ? outset : 0, outset, end_ == End::leading ? 0 : -outset,
                           -outset);
}

void SegmentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The switch's rounded outline, reaching past this segment's inner side so that only its own end is
    // rounded and the two segments meet in a straight edge.
    const bool leading = end_ == End::leading;
    const QRect half = track();
    const QRectF box = QRectF(half).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto pastInnerSide = [leading](const QRectF& r, qreal by) {
        return r.adjusted(leading ? 0 : -by, 0, leading ? by : 0, 0);
    };
    QPainterPath shape;
    shape.addRoundedRect(pastInnerSide(box, 8), kCornerRadius, kCornerRadius);
    painter.save();
    painter.setClipRect(half);
    const bool chosen = isChecked();
    painter.setPen(QPen(Theme::color(ControlLooks::edge, this), 1));
    painter.setBrush(Theme::color(chosen ? IceSilver::action : IceSilver::surface, this));
    painter.drawPath(shape);
    painter.setFont(Theme::font(TypeScale::body, chosen ? QFont::DemiBold : QFont::Normal));
    painter.setPen(Theme::color(chosen ? IceSilver::actionInk : IceSilver::secondaryInk, this));
    painter.drawText(half, Qt::AlignCenter, text());
    painter.restore();
}

std::optional<FocusRingBox> SegmentButton::focusRingBox(const QWidget*) const {
    // Round this segment's end of the switch outside it, with a gap of the page; where the two segments
    // meet, just inside this one, as far in from the seam as it runs outside elsewhere, so the ring closes
    // without covering the other segment. On the chosen segment that side runs over the action fill.
    const bool leading = end_ == End::leading;
    const QRectF half(track());
    const qreal in = 2 * kFocusRingToLine;
    const QRectF box = half.adjusted(leading ? 0 : in, 0, leading ? -in : 0, 0);
    std::optional<QRectF> onFill;
    if (isChecked())
        onFill = half;
    return FocusRingBox{box, kCornerRadius, std::nullopt, onFill};
}

} // namespace drevan
