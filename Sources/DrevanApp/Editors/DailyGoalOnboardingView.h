#pragma once

#include <QWidget>

class QLabel;

namespace drevan {

class AppModel;
class DailyGoalNumberField;
class PrimaryButton;
class SecondaryButton;
class ThemedLabel;

// The daily-goal step of the first-run flow: the user sets a number of sessions per day or skips, and on a
// successful save the flow moves on to notifications. Return in the number field presses "Set goal"; on a
// button it presses that button.
class DailyGoalOnboardingView final : public QWidget {
    Q_OBJECT
public:
    // The first-run flow passes the draft "2"; nothing is saved before a button is pressed.
    explicit DailyGoalOnboardingView(AppModel& model, const QString& draft = QStringLiteral("2"),
                                     QWidget* parent = nullptr);

    DailyGoalNumberField* numberField() const noexcept { return field_; }
    PrimaryButton* setGoalButton() const noexcept { return setGoal_; }
    SecondaryButton* skipButton() const noexcept { return skip_; }
    QString unitText() const;
    QString detailText() const;

    void skip();
    void setGoal();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    DailyGoalNumberField* field_;
    ThemedLabel* unit_;
    ThemedLabel* detail_;
    ThemedLabel* invalidLine_;
    ThemedLabel* errorLine_;
    SecondaryButton* skip_;
    PrimaryButton* setGoal_;
};

} // namespace drevan
