#pragma once

#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>
#include <QSpacerItem>
#include <QWidget>

#include <memory>

namespace drevan {

class AppModel;
class DailyGoalNumberField;
class DailyGoalSectionState;
class Scheduler;
class ThemedLabel;

// A switch-style toggle: its label in the headline style on the left, the painted track on the right.
class LabelledSwitch final : public QAbstractButton, public FocusRingShape {
    Q_OBJECT
public:
    explicit LabelledSwitch(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The ring goes around the track, which is filled while the switch is on.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The "Daily session goal" section of the Timer settings: the switch, and while the goal is on, the
// sessions-per-day number with its notes. A number is saved when the user commits it (Return, leaving the
// field, the section hiding) or after it rests for a second; see DailyGoalSectionState.
class DailyGoalSettingsSection final : public QWidget {
    Q_OBJECT
public:
    // `scheduler` carries the rest delay (a QTimer one of the section's own when none is given) and must
    // outlive the section. The Timer settings page passes the draft "2"; the stored number replaces it as
    // soon as the section shows.
    explicit DailyGoalSettingsSection(AppModel& model, const QString& draft = QStringLiteral("2"),
                                      Scheduler* scheduler = nullptr, QWidget* parent = nullptr);
    ~DailyGoalSettingsSection() override;

    const DailyGoalSectionState& state() const noexcept { return *state_; }
    LabelledSwitch* goalSwitch() const noexcept { return switch_; }
    DailyGoalNumberField* numberField() const noexcept { return field_; }
    // Room kept after the number, so that it stands in the column of the numbers of the page's other rows,
    // whose units follow them.
    void setNumberInset(int inset);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    std::unique_ptr<Scheduler> ownScheduler_;
    std::unique_ptr<DailyGoalSectionState> state_;
    LabelledSwitch* switch_;
    QWidget* details_;
    DailyGoalNumberField* field_;
    QSpacerItem* numberInset_;
    ThemedLabel* invalidLine_;
    ThemedLabel* startsTomorrowLine_;
    ThemedLabel* errorLine_;
};

} // namespace drevan
