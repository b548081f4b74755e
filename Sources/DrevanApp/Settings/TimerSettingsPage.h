#pragma once

#include <QWidget>

namespace drevan {

class AppModel;
class DailyGoalSettingsSection;
class SettingsStepperRow;
class SettingsToggleRow;

// The Timer tab: the three phase lengths in whole minutes, the long-break cadence and "Stop after break",
// each saved through its model setter as soon as it is committed, then the daily session goal.
class TimerSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit TimerSettingsPage(AppModel& model, QWidget* parent = nullptr);

    SettingsStepperRow* focusRow() const noexcept { return focus_; }
    SettingsStepperRow* shortBreakRow() const noexcept { return shortBreak_; }
    SettingsStepperRow* longBreakRow() const noexcept { return longBreak_; }
    SettingsStepperRow* cadenceRow() const noexcept { return cadence_; }
    SettingsToggleRow* stopAfterBreakRow() const noexcept { return stopAfterBreak_; }
    DailyGoalSettingsSection* dailyGoalSection() const noexcept { return dailyGoal_; }

private:
    void refresh();

    AppModel& model_;
    SettingsStepperRow* focus_;
    SettingsStepperRow* shortBreak_;
    SettingsStepperRow* longBreak_;
    SettingsStepperRow* cadence_;
    SettingsToggleRow* stopAfterBreak_;
    DailyGoalSettingsSection* dailyGoal_;
};

} // namespace drevan
