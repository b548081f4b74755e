/*
 * Builds the Timer settings page: four stepper rows and a toggle bound by lambdas to the model's
 * settings and setters, a note under them, then the daily-goal card. Each row reads its value
 * through its getter and saves through its setter. The model's settingsChanged signal makes every
 * row read its value again, so a change made elsewhere shows here too. The four steppers share one
 * suffix width taken from all their units, and the goal's number is inset to the same column.
 */
#include "DrevanApp/Settings/TimerSettingsPage.h"

#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Settings/SettingsPresentation.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QVBoxLayout>

namespace drevan {

namespace {

// Phase lengths in whole minutes, from one minute up to 1440, a full day.
constexpr SettingsRange kMinutes{1, 1440};
constexpr SettingsRange kCadence{1, 100};

} // namespace

TimerSettingsPage::TimerSettingsPage(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    using SettingsPresentation::shownMinutes;
    auto* page = new SettingsPage(QStringLiteral("Timer"), QStringLiteral("Changes apply to new sessions."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The row lambdas reach the model through this pointer, so the model must outlive the rows, as
    // it already outlives the page.
    AppModel* m = &model_;
    focus_ = new SettingsStepperRow(
        QStringLiteral("Focus"), kMinutes, QStringLiteral("min"),
        [m] { return shownMinutes(m->settings().focusDurationSeconds); },
        [m](std::int64_t minutes) { m->setFocusMinutes(minutes); });
    shortBreak_ = new SettingsStepperRow(
        QStringLiteral("Short break"), kMinutes, QStringLiteral("min"),
        [m] { return shownMinutes(m->settings().shortBreakDurationSeconds); },
        [m](std::int64_t minutes) { m->setShortBreakMinutes(minutes); });
    longBreak_ = new SettingsStepperRow(
        QStringLiteral("Long break"), kMinutes, QStringLiteral("min"),
        [m] { return shownMinutes(m->settings().longBreakDurationSeconds); },
        [m](std::int64_t minutes) { m->setLongBreakMinutes(minutes); });
    cadence_ = new SettingsStepperRow(
        QStringLiteral("Long break after"), kCadence, QStringLiteral("focus sessions"),
        [m] { return m->settings().longBreakCadence; },
        [m](std::int64_t cadence) { m->setLongBreakCadence(cadence); });
    stopAfterBreak_ = new SettingsToggleRow(
        QStringLiteral("Stop after break"), [m] { return m->settings().stopAfterBreak; },
        [m](bool on) { m->setStopAfterBreak(on); });
    // The card's fields in one column: every unit stands in the frame of the widest ("focus sessions").
    QStringList suffixes;
    std::vector<int> textWidths;
    // Each stepper gives its unit and that unit's measured text width. suffixColumnWidth turns
    // them into one width, which all four rows then take, so their number fields line up.
    for (const SettingsStepperRow* row : {focus_, shortBreak_, longBreak_, cadence_}) {
        suffixes << row->suffix();
        textWidths.push_back(row->suffixTextWidth());
    }
    const int suffixWidth = SettingsPresentation::suffixColumnWidth(suffixes, textWidths);
    for (SettingsStepperRow* row : {focus_, shortBreak_, longBreak_, cadence_})
        row->setSuffixWidth(suffixWidth);
    page->addItem(makeRowsCard({focus_, shortBreak_, longBreak_, cadence_, stopAfterBreak_}));

    auto* note = new ThemedLabel(
        QStringLiteral("When off, the next focus session starts automatically. Completed or archived goals "
                       "return to Ready."),
        IceSilver::secondaryInk, TypeScale::caption);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    page->addItem(note);

    auto* goalCard = new DevaruzCard;
    dailyGoal_ = new DailyGoalSettingsSection(model_, QStringLiteral("2"));
    // The goal's number in the same column, its step buttons under theirs.
    dailyGoal_->setNumberInset(focus_->unitRoom());
    goalCard->contentLayout()->addWidget(dailyGoal_);
    page->addItem(goalCard);

    // Connected last, once every row exists, because refresh touches each of them.
    connect(&model_, &AppModel::settingsChanged, this, &TimerSettingsPage::refresh);
}

// Reads the four steppers and the toggle again from the model; the daily-goal section is left out
// of this refresh.
void TimerSettingsPage::refresh() {
    for (SettingsStepperRow* row : {focus_, shortBreak_, longBreak_, cadence_})
        row->refresh();
    stopAfterBreak_->refresh();
}

} // namespace drevan
