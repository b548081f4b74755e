#pragma once

#include <QWidget>

class QToolButton;

namespace drevan {

// A small up/down stepper beside an estimate field, bound to the same text: each half exists only while
// the estimate rule can step the text that way, and writes the stepped text back through `textStepped`. It
// is for the pointer: the field is the one Tab stop for the estimate and steps it with Up and Down.
class GoalEstimateStepper final : public QWidget {
    Q_OBJECT
public:
    explicit GoalEstimateStepper(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

    QToolButton* increment() const { return up_; }
    QToolButton* decrement() const { return down_; }

signals:
    void textStepped(const QString& text);

private:
    void step(int by);
    void refresh();

    QString text_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace drevan
