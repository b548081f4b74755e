#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace drevan {

// A small up/down stepper: the upper half steps up, the lower half down; Up and Down keys too. Its owner
// keeps the number: it tells the stepper which halves are available and the number it steps from, and acts
// on `stepped` and `valueRequested`. Screen readers know it as a spin button with that number.
class SessionStepper final : public QWidget {
    Q_OBJECT
public:
    explicit SessionStepper(QWidget* parent = nullptr);

    void setAvailable(bool up, bool down);
    bool canStepUp() const noexcept { return up_; }
    bool canStepDown() const noexcept { return down_; }
    // The number the stepper steps from; a change is announced to assistive technologies.
    void setValue(int value);
    int value() const noexcept { return value_; }
    QSize sizeHint() const override;

signals:
    void stepped(int step);
    // An assistive technology set the number.
    void valueRequested(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool up_ = true;
    bool down_ = true;
    int value_ = 0;
};

// The sessions-per-day field of the daily-goal editors: a 52-wide centred text field and a stepper (1 ... 99)
// that counts from the draft's value, or from 2 while the draft is invalid, and writes plain decimal text.
// The text field is the one Tab stop: Up and Down in it step as the stepper does, and screen readers know it
// as a spin button. The text belongs to the owner: the field announces edits and never saves.
class DailyGoalNumberField final : public QWidget {
    Q_OBJECT
public:
    DailyGoalNumberField(const QString& draft, const QString& label, QWidget* parent = nullptr);

    // The number rule of the daily-goal editors (ASCII digits only, 1 ... 99).
    static std::optional<std::int64_t> value(const QString& text);
    std::optional<std::int64_t> validValue() const;

    QString draft() const;
    // Replaces the text without announcing an edit (the owner's own changes).
    void setDraft(const QString& draft);

    void stepUp();
    void stepDown();

    QLineEdit* lineEdit() const noexcept { return edit_; }
    SessionStepper* stepper() const noexcept { return stepper_; }

signals:
    // The user typed or stepped; the new text.
    void edited(const QString& draft);
    void returnPressed();
    // The text field lost keyboard focus.
    void editingLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int by);
    // Writes a number the user chose by the stepper: an edit, unlike the owner's own `setDraft`.
    void write(const QString& draft);
    void refreshStepper();

    QLineEdit* edit_;
    SessionStepper* stepper_;
    // True while the field writes its own text, which is no edit.
    bool writing_ = false;
};

} // namespace drevan
