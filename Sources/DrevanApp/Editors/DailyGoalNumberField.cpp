/*
 * Builds the daily-goal number editor: a line edit holding the draft, beside a mouse-only stepper
 * that screen readers see as a spin button. Programmatic changes reach the draft through write or
 * setDraft, both raising writing_ so the textChanged handler skips them. write then emits edited
 * itself, while setDraft, for the owner's text, emits nothing. Text the user types passes the
 * handler, which refreshes the stepper and emits edited. Stepper clicks, accessible actions and Up
 * or Down in the field all end in step, which writes only a draft stepped inside 1 to 99.
 */
#include "DrevanApp/Editors/DailyGoalNumberField.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/NumberField.h"
#include "DrevanApp/Editors/DailyGoalNumber.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace drevan {

namespace {

// The stepper as a screen reader knows a stepper: a spin button that reads its number, sets it, and steps
// it by its actions.
class SessionStepperAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SessionStepperAccessible(SessionStepper* stepper)
        : QAccessibleWidget(stepper, QAccessible::SpinBox) {}

    // Hands out the value interface so a screen reader can read and set the number; any other
    // interface falls to the widget.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(stepper()->value());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return stepper()->value(); }
    // A screen reader's set only asks: valueRequested reaches the field, which ignores numbers
    // outside 1 to 99 and otherwise writes the draft, which in turn sets this value.
    void setCurrentValue(const QVariant& value) override {
        if (stepper()->isEnabled())
            emit stepper()->valueRequested(value.toInt());
    }
    QVariant maximumValue() const override { return int(DailyGoalNumber::kGreatest); }
    QVariant minimumValue() const override { return int(DailyGoalNumber::kLeast); }
    QVariant minimumStepSize() const override { return 1; }

    // Increase and decrease are offered only while that step stays in range, by the same
    // availability the painted halves show; at 99 there is no increase.
    QStringList actionNames() const override {
        QStringList names;
        if (stepper()->isEnabled() && stepper()->canStepUp())
            names << increaseAction();
        if (stepper()->isEnabled() && stepper()->canStepDown())
            names << decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction() || name == decreaseAction()) {
            // Rechecked against the actions offered now, so an action name asked for at an end or
            // while disabled does nothing.
            if (actionNames().contains(name))
                emit stepper()->stepped(name == increaseAction() ? 1 : -1);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    SessionStepper* stepper() const { return static_cast<SessionStepper*>(widget()); }
};

QAccessibleInterface* stepperAccessibleFactory(const QString&, QObject* object) {
    if (auto* stepper = qobject_cast<SessionStepper*>(object))
        return new SessionStepperAccessible(stepper);
    return nullptr;
}

} // namespace

SessionStepper::SessionStepper(QWidget* parent)
    : QWidget(parent), value_(int(DailyGoalNumber::kStepperFallback)) {
    installAccessibleFactory("session stepper", stepperAccessibleFactory);
    // The field beside it steps with Up and Down and is the one stop for the number; the stepper is for the
    // mouse.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SessionStepper::sizeHint() const {
    return {StepperMetrics::width, 2 * StepperMetrics::halfHeight};
}

void SessionStepper::setAvailable(bool up, bool down) {
    if (up_ == up && down_ == down)
        return;
    up_ = up;
    down_ = down;
    update();
}

// Screen readers are told only when the number changes; refreshStepper calls this after every
// edit, so repeats stay silent.
void SessionStepper::setValue(int value) {
    if (value_ == value)
        return;
    value_ = value;
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
}

void SessionStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF frame(rect());
    paintStepperHalf(painter, this, frame, true, StepperHalfState{up_ && isEnabled(), false});
    paintStepperHalf(painter, this, frame, false, StepperHalfState{down_ && isEnabled(), false});
}

void SessionStepper::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press outside the upper half counts as the lower one; a half that is off takes the press
    // without stepping.
    const bool upper = stepperHalfRect(QRectF(rect()), true).contains(event->position());
    if (upper && up_)
        emit stepped(1);
    else if (!upper && down_)
        emit stepped(-1);
    event->accept();
}

void SessionStepper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up && up_)
        emit stepped(1);
    else if (event->key() == Qt::Key_Down && down_)
        emit stepped(-1);
    else
        QWidget::keyPressEvent(event);
}

DailyGoalNumberField::DailyGoalNumberField(const QString& draft, const QString& label, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(draft, this)), stepper_(new SessionStepper(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    edit_->setPlaceholderText(label);
    edit_->setAccessibleName(label);
    markNumberField(edit_, int(DailyGoalNumber::kLeast), int(DailyGoalNumber::kGreatest));
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setFixedWidth(52);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Keeps the edit's pixel size where it has one; a font sized in points reports -1, so the
    // theme's body size is used instead.
    digits.setPixelSize(edit_->font().pixelSize() > 0 ? edit_->font().pixelSize() : TypeScale::body);
    edit_->setFont(digits);
    stepper_->setAccessibleName(label);
    layout->addWidget(edit_);
    layout->addWidget(stepper_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Any text the field did not write itself is an edit: typed, pasted or set by a screen reader (which
    // sets it without an edit signal).
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Raised while write or setDraft puts text in, so the field's own text is not taken for an
        // edit here.
        if (writing_)
            return;
        refreshStepper();
        emit edited(text);
    });
    connect(edit_, &QLineEdit::returnPressed, this, &DailyGoalNumberField::returnPressed);
    connect(stepper_, &SessionStepper::stepped, this, &DailyGoalNumberField::step);
    connect(stepper_, &SessionStepper::valueRequested, this, [this](int number) {
        if (number < DailyGoalNumber::kLeast || number > DailyGoalNumber::kGreatest)
            return;
        write(QString::number(number));
    });
    // The filter gives the field its Up and Down steps and the editingLeft signal.
    edit_->installEventFilter(this);
    // Sets the stepper from the starting draft; an invalid one shows 2.
    refreshStepper();
}

std::optional<std::int64_t> DailyGoalNumberField::value(const QString& text) {
    return DailyGoalNumber::value(text);
}

std::optional<std::int64_t> DailyGoalNumberField::validValue() const {
    return value(edit_->text());
}

QString DailyGoalNumberField::draft() const {
    return edit_->text();
}

// Emits no edited signal, so the owner's own draft is not echoed back to it; text equal to the
// current draft is left untouched.
void DailyGoalNumberField::setDraft(const QString& draft) {
    if (edit_->text() != draft) {
        const QScopedValueRollback<bool> writing(writing_, true);
        edit_->setText(draft);
    }
    refreshStepper();
}

void DailyGoalNumberField::stepUp() {
    step(1);
}

void DailyGoalNumberField::stepDown() {
    step(-1);
}

bool DailyGoalNumberField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut)
        emit editingLeft();
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only bare Up or Down (a keypad key allowed) steps; with Shift, Ctrl and the like the key
        // goes on to the edit.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            // The key is taken even at 1 or 99, where step writes nothing.
            tellNumberChanged(edit_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DailyGoalNumberField::step(int by) {
    // Example: draft "99" with +1 gives none and nothing is written; draft "" with -1 steps from 2
    // to "1".
    if (const std::optional<QString> next = DailyGoalNumber::stepped(edit_->text(), by))
        write(*next);
}

void DailyGoalNumberField::write(const QString& draft) {
    {
        const QScopedValueRollback<bool> writing(writing_, true);
        edit_->setText(draft);
    }
    refreshStepper();
    // Unlike setDraft, a step or a screen reader's value counts as an edit, so the owner hears of
    // it.
    emit edited(draft);
}

void DailyGoalNumberField::refreshStepper() {
    const QString text = edit_->text();
    // Each half works only where that step would give a draft: at "1" the lower half is off, at
    // "99" the upper.
    stepper_->setAvailable(DailyGoalNumber::stepped(text, 1).has_value(),
                           DailyGoalNumber::stepped(text, -1).has_value());
    stepper_->setValue(int(DailyGoalNumber::stepperValue(text)));
}

} // namespace drevan
