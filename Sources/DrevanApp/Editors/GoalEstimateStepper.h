#pragma once

#include <QWidget>

class QToolButton;

namespace drevan {

class SpokenNotice;

// A small up/down stepper beside an estimate field, bound to the same text: each half exists only while
// the estimate rule can step the text that way, and writes the stepped text back through `textStepped`.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int by);
    void refresh();

    QString text_;
    QToolButton* up_;
    QToolButton* down_;
    SpokenNotice* notice_;
};

} // namespace drevan
