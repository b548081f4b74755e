#include "DrevanApp/Editors/GoalEstimateStepper.h"

#include "DrevanApp/Editors/GoalInput.h"
#include "DrevanApp/Theme/AccessibleKinds.h"
#include "DrevanApp/Theme/StepperButton.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace drevan {

GoalEstimateStepper::GoalEstimateStepper(QWidget* parent)
    : QWidget(parent), up_(new StepperButton(true, this)), down_(new StepperButton(false, this)),
      notice_(new SpokenNotice(this)) {
    setAccessibleName(QStringLiteral("Estimated sessions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The halves stay joined however tall the row around them is.
    setFixedSize(StepperMetrics::width, 2 * StepperMetrics::halfHeight);
    for (QToolButton* button : {up_, down_}) {
        // Reached with Tab like every other control; Return steps as Space does.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        layout->addWidget(button);
    }
    up_->setAccessibleName(QStringLiteral("Increment"));
    down_->setAccessibleName(QStringLiteral("Decrement"));
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    refresh();
}

void GoalEstimateStepper::setText(const QString& text) {
    if (text_ == text) {
        return;
    }
    text_ = text;
    refresh();
}

void GoalEstimateStepper::step(int by) {
    if (const auto stepped = GoalInput::steppedEstimate(text_, by)) {
        text_ = *stepped;
        // Pressed from the keyboard, the half keeps the focus and reads no value of its own: the new
        // estimate is said, as a spin button says its value. Told before the half may lose the focus at the
        // end of the range.
        if (up_->hasFocus() || down_->hasFocus())
            notice_->tell(*stepped);
        refresh();
        emit textStepped(*stepped);
    }
}

void GoalEstimateStepper::refresh() {
    up_->setEnabled(GoalInput::steppedEstimate(text_, +1).has_value());
    down_->setEnabled(GoalInput::steppedEstimate(text_, -1).has_value());
    const QString value = text_.trimmed();
    setAccessibleDescription(value.isEmpty() ? QStringLiteral("None") : value);
}

bool GoalEstimateStepper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == up_ || watched == down_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) {
                static_cast<QToolButton*>(watched)->click();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace drevan
