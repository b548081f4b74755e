/*
 * Paints the parts the theme's controls share, and fits text fields to their text. Each stepper
 * half gets its rectangle from stepperHalfRect, repaints the whole rounded frame and clips it to
 * itself, so two halves painted one after the other meet along the dividing line. Width fitting
 * hangs a helper object off the field that refits whenever the text or the font changes.
 */
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace drevan {

namespace M = StepperMetrics;

QRectF stepperHalfRect(const QRectF& frame, bool upper) {
    // The middle is floored so the split falls on a whole pixel. A frame 23 tall from top 0 gives
    // an upper half of 11 and a lower half of 12.
    const qreal middle = frame.top() + std::floor(frame.height() / 2);
    return upper ? QRectF(frame.left(), frame.top(), frame.width(), middle - frame.top())
                 : QRectF(frame.left(), middle, frame.width(), frame.bottom() - middle);
}

void paintStepperHalf(QPainter& painter, const QWidget* widget, const QRectF& frame, bool upper,
                      const StepperHalfState& state) {
    const QRectF half = stepperHalfRect(frame, upper);
    const QColor edge = Theme::color(ControlLooks::edge, widget);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(half);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Theme::color(state.pressed ? IceSilver::selection : IceSilver::surface, widget));
    // The whole frame is drawn, inset by half a pixel so the 1 px pen covers whole pixels; the
    // clip keeps only this half of it.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), M::cornerRadius, M::cornerRadius);
    if (upper) {
        // Only the upper half draws the divider, along its own bottom edge, so painting both
        // halves draws it once.
        const qreal y = half.bottom() - 0.5;
        painter.drawLine(QPointF(frame.left() + 1, y), QPointF(frame.right() - 1, y));
    }
    // The chevron sits in the middle of what the half shows: above the dividing line, or below it.
    const QRectF inside = upper ? half.adjusted(0, 1, 0, -1) : half.adjusted(0, 0, 0, -1);
    const qreal x = inside.center().x();
    const qreal y = inside.center().y();
    // This is negative for the upper half, so its chevron points up: the two ends sit below the
    // centre and the tip above it.
    const qreal rise = (upper ? -1 : 1) * M::chevronHeight / 2;
    QColor ink = Theme::color(IceSilver::ink, widget);
    if (!state.enabled) {
        ink = Theme::color(IceSilver::secondaryInk, widget);
        ink.setAlphaF(0.45);
    }
    painter.setPen(QPen(ink, M::chevronPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(x - M::chevronHalfWidth, y - rise), QPointF(x, y + rise),
                                    QPointF(x + M::chevronHalfWidth, y - rise)}));
    painter.restore();
}

void paintSelection(QPainter& painter, const QWidget* widget, const QRectF& shape, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1 px ring on whole pixels, inside `shape`.
    const QRectF ring = shape.adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(ring, radius, radius);
    painter.fillPath(path, Theme::color(IceSilver::selection, widget));
    painter.setPen(QPen(Theme::color(IceSilver::secondaryInk, widget), 1));
    painter.drawPath(path);
    painter.restore();
}

void setAccessibleNameOnChange(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

namespace {

// Resizes its field whenever the text or the font changes.
class WidthFitter final : public QObject {
public:
    WidthFitter(QLineEdit* field, int minimum, int maximum)
        : QObject(field), field_(field), minimum_(minimum), maximum_(maximum) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &WidthFitter::fit);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::FontChange)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        // What the field keeps around its text: its text margins, 2 px a side of its own, the frame when
        // it has one, and 2 px a side so the text never meets the edge (the cursor takes one of them).
        const QMargins margins = field_->textMargins();
        const int frame = field_->hasFrame() ? 2 * 2 : 0;
        // For a framed field with no text margins the chrome is 2·2 + 4 + 2·2 = 12 px, so text 40
        // px wide asks for 52, which is then clamped between minimum and maximum.
        const int chrome = margins.left() + margins.right() + 2 * 2 + frame + 2 * 2;
        // An empty field is sized to its placeholder, so the hint shows whole as well.
        const QString shown = field_->text().isEmpty() ? field_->placeholderText() : field_->text();
        const int wanted = field_->fontMetrics().horizontalAdvance(shown) + chrome;
        field_->setFixedWidth(std::clamp(wanted, minimum_, maximum_));
    }

    QLineEdit* field_;
    int minimum_;
    int maximum_;
};

} // namespace

void fitWidthToText(QLineEdit* field, int minimum, int maximum) {
    // The fitter is parented to the field, so it is deleted along with the field and needs no
    // owner here.
    new WidthFitter(field, minimum, maximum);
}

void insetFieldText(QLineEdit* field) {
    const int frame =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) : 0;
    // The style's frame already keeps the text that far in, so only the rest is added as margin. A
    // frame as wide as the inset, or wider, gives a margin of 0 rather than a negative one.
    const int margin = std::max(0, ControlLooks::fieldTextInset - frame);
    field->setTextMargins(margin, 0, margin, 0);
}

} // namespace drevan
