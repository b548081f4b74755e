#include "DrevanApp/Theme/StepperButton.h"

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QPainter>

namespace drevan {

StepperButton::StepperButton(bool upper, QWidget* parent) : QToolButton(parent), upper_(upper) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // A half that takes Tab only while it can step made the stops change with the number.
    setFocusPolicy(Qt::NoFocus);
}

QSize StepperButton::sizeHint() const {
    return {StepperMetrics::width, StepperMetrics::halfHeight};
}

void StepperButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame of the whole stepper, reaching past this half by the other half's height.
    const QRectF frame(0, upper_ ? 0 : -height(), width(), 2 * height());
    paintStepperHalf(painter, this, frame, upper_, StepperHalfState{isEnabled(), isDown()});
}

std::optional<FocusRingBox> StepperButton::focusRingBox(const QWidget*) const {
    // Round the stepper's outside of this half, with a gap of the page; where the halves meet, along this
    // half's own edge there (the upper half's over the line that divides them), clear of the chevron and
    // of the other half.
    const double seam = kFocusRingWidth / 2;
    const double lineAt = upper_ ? height() - seam : seam;
    const QRectF box =
        upper_ ? QRectF(0, 0, width(), lineAt - kFocusRingToLine)
               : QRectF(0, lineAt + kFocusRingToLine, width(), height() - lineAt - kFocusRingToLine);
    return FocusRingBox{box, StepperMetrics::cornerRadius, std::nullopt, std::nullopt};
}

} // namespace drevan
