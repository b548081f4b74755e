/*
 * Holds the settings section's draft and decides when it reaches the model. Every entry point that
 * replaces the draft or saves first cancels any pending rest-delay save, so at most one scheduled
 * commit exists, and it reads the draft only when it fires. `replaceDraft` emits `draftChanged`
 * only on a real change, and changes to the stored number coming from the model overwrite the
 * draft. The onboarding functions at the end complete the step only after the model accepts the
 * save.
 */
#include "DrevanApp/Editors/DailyGoalSectionState.h"

#include "DrevanApp/Editors/DailyGoalNumber.h"
#include "DrevanApp/Model/AppModel.h"

#include <QPointer>

namespace drevan {

DailyGoalSectionState::DailyGoalSectionState(AppModel& model, Scheduler& scheduler, QString draft,
                                             QObject* parent)
    : QObject(parent), model_(model), scheduler_(scheduler), draft_(std::move(draft)),
      storedSessions_(model.dailyGoalProgress().settings.sessions) {
    connect(&model_, &AppModel::dailyGoalProgressChanged, this,
            &DailyGoalSectionState::storedProgressChanged);
}

DailyGoalSectionState::~DailyGoalSectionState() {
    // The scheduler never runs a save for a destroyed state; the weak pointer in the callback
    // covers the same case.
    cancelPending();
}

bool DailyGoalSectionState::draftIsValid() const {
    return DailyGoalNumber::value(draft_).has_value();
}

void DailyGoalSectionState::shown() {
    cancelPending();
    replaceDraft(QString::number(model_.dailyGoalProgress().settings.sessions));
}

void DailyGoalSectionState::setDraft(const QString& text) {
    cancelPending();
    replaceDraft(text);
    const std::optional<std::int64_t> number = DailyGoalNumber::value(draft_);
    // No timer starts for an invalid draft or one equal to the stored number: typing "5" over a
    // stored 5 schedules nothing.
    if (!number || *number == model_.dailyGoalProgress().settings.sessions)
        return;
    QPointer<DailyGoalSectionState> weak(this);
    pending_ = scheduler_.schedule(kRestDelay, [weak] {
        if (!weak)
            return;
        // Cleared before `commit`, so the `cancelPending` inside it does not cancel the delay that
        // is already firing.
        weak->pending_ = 0;
        weak->commit();
    });
}

bool DailyGoalSectionState::commit() {
    cancelPending();
    const std::optional<std::int64_t> number = DailyGoalNumber::value(draft_);
    const DailyGoalSettings& stored = model_.dailyGoalProgress().settings;
    // Having nothing to save counts as success; only a refusal by the model returns false.
    if (!number || *number == stored.sessions)
        return true;
    return model_.setDailyGoal(stored.enabled, *number, std::nullopt);
}

void DailyGoalSectionState::setEnabled(bool enabled) {
    cancelPending();
    // The stored number is saved, never the draft, and a pending draft save is dropped rather than
    // carried out.
    model_.setDailyGoal(enabled, model_.dailyGoalProgress().settings.sessions, std::nullopt);
}

void DailyGoalSectionState::storedProgressChanged() {
    const std::int64_t sessions = model_.dailyGoalProgress().settings.sessions;
    // Ignores changes such as the switch's own save, which leave the number as it was.
    if (sessions == storedSessions_)
        return;
    storedSessions_ = sessions;
    cancelPending();
    replaceDraft(QString::number(sessions));
}

void DailyGoalSectionState::cancelPending() {
    if (pending_ == 0)
        return;
    scheduler_.cancel(pending_);
    pending_ = 0;
}

void DailyGoalSectionState::replaceDraft(const QString& text) {
    // No signal for unchanged text; this also stops the section's `draftChanged` handler from
    // writing the field again needlessly.
    if (draft_ == text)
        return;
    draft_ = text;
    emit draftChanged();
}

namespace DailyGoalOnboarding {

bool skip(AppModel& model) {
    // Skipping still writes a goal: off, at 2 sessions. The step is completed only if the model
    // accepts it.
    if (!model.setDailyGoal(false, 2, true))
        return false;
    model.completeDailyGoalStep();
    return true;
}

bool setGoal(AppModel& model, const QString& draft) {
    const std::optional<std::int64_t> number = DailyGoalNumber::value(draft);
    if (!number || !model.setDailyGoal(true, *number, true))
        return false;
    model.completeDailyGoalStep();
    return true;
}

} // namespace DailyGoalOnboarding

} // namespace drevan
