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
    if (showsFocusRing(this))
        paintFocusRing(painter, this, QRectF(rect()).adjusted(1, 1, -1, -1), 3);
}

} // namespace drevan
