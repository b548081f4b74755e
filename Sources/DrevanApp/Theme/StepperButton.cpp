#include "DrevanApp/Theme/StepperButton.h"

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QPainter>

namespace drevan {

StepperButton::StepperButton(bool upper, QWidget* parent) : QToolButton(parent), upper_(upper) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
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
    const int outset = kFocusRingOutset;
    const QRectF box = QRectF(rect()).adjusted(0, upper_ ? 0 : -2 * outset, 0, upper_ ? 2 * outset : 0);
    const QRectF clip = QRectF(rect()).adjusted(-outset, upper_ ? -outset : 0, outset, upper_ ? 0 : outset);
    return FocusRingBox{box, StepperMetrics::cornerRadius, clip};
}

} // namespace drevan
