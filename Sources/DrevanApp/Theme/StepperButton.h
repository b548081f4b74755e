#pragma once

#include "DrevanApp/Theme/FocusRing.h"

#include <QToolButton>

namespace drevan {

// One half of the app's stepper as a button of its own: each half keeps its own accessible name, enabled
// state, press and auto-repeat. Two of them stacked with no space between make the whole stepper. The halves
// are for the pointer and a screen reader's Press, and no Tab stop: the field beside them is the one stop for
// the number and steps with Up and Down, as a spin box does.
class StepperButton final : public QToolButton, public FocusRingShape {
    Q_OBJECT
public:
    StepperButton(bool upper, QWidget* parent = nullptr);

    bool upper() const noexcept { return upper_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Around its own end of the stepper, and closed along its own edge where the other half meets it.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool upper_;
};

} // namespace drevan
