/*
 * Keeps its own copy of the estimate text and two stacked arrow buttons, whose enabled state
 * refresh recomputes from GoalInput::steppedEstimate after every change. setText feeds it the
 * field's text without emitting anything. A click steps the copy and emits textStepped so the
 * owner can write the text back. The accessible description carries the trimmed value, or "None"
 * when it is blank.
 */
#include "DrevanApp/Editors/GoalEstimateStepper.h"

#include "DrevanApp/Editors/GoalInput.h"
#include "DrevanApp/Theme/StepperButton.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QVBoxLayout>

namespace drevan {

GoalEstimateStepper::GoalEstimateStepper(QWidget* parent)
    : QWidget(parent), up_(new StepperButton(true, this)), down_(new StepperButton(false, this)) {
    setAccessibleName(QStringLiteral("Estimated sessions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The halves stay joined however tall the row around them is.
    setFixedSize(StepperMetrics::width, 2 * StepperMetrics::halfHeight);
    for (QToolButton* button : {up_, down_})
        layout->addWidget(button);
    up_->setAccessibleName(QStringLiteral("Increment"));
    down_->setAccessibleName(QStringLiteral("Decrement"));
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    // With the initial empty text this leaves Up enabled (it gives "1") and Down disabled.
    refresh();
}

void GoalEstimateStepper::setText(const QString& text) {
    // Equal text is ignored, so feeding a textStepped value back through setText causes no second
    // refresh.
    if (text_ == text) {
        return;
    }
    text_ = text;
    refresh();
}

void GoalEstimateStepper::step(int by) {
    if (const auto stepped = GoalInput::steppedEstimate(text_, by)) {
        text_ = *stepped;
        refresh();
        emit textStepped(*stepped);
    }
}

void GoalEstimateStepper::refresh() {
    // Each half is enabled only when a step that way exists: at "99" Up is off, and at "" Down is
    // off.
    up_->setEnabled(GoalInput::steppedEstimate(text_, +1).has_value());
    down_->setEnabled(GoalInput::steppedEstimate(text_, -1).has_value());
    const QString value = text_.trimmed();
    setAccessibleDescription(value.isEmpty() ? QStringLiteral("None") : value);
}

} // namespace drevan
