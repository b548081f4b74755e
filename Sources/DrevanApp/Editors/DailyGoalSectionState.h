#pragma once

#include "DrevanApp/Platform/Scheduler.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>

namespace drevan {

class AppModel;

// The daily-goal settings section's draft and when it is saved. A valid draft that differs from the stored
// number is saved on a commit (Return, the field losing focus, the section hiding) or once the draft has
// rested for `kRestDelay`; never per keystroke, since each save can close today's record under a number
// the user was still typing. Invalid drafts never save. A change of the stored number replaces the draft.
class DailyGoalSectionState final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRestDelay{1000};

    // `scheduler` carries the rest delay and must outlive the state.
    DailyGoalSectionState(AppModel& model, Scheduler& scheduler, QString draft, QObject* parent = nullptr);
    ~DailyGoalSectionState() override;

    const QString& draft() const noexcept { return draft_; }
    bool draftIsValid() const;
    // The section came on screen: the draft becomes the stored number.
    void shown();
    // Typing or a stepper step; (re)starts the rest delay when the draft is worth saving.
    void setDraft(const QString& text);
    // Saves the draft now when it is valid and differs from the stored number; false where the store refused
    // it (the model's planning error says why).
    bool commit();
    // The switch: saves the new state with the stored number, never the draft.
    void setEnabled(bool enabled);
    bool hasPendingSave() const noexcept { return pending_ != 0; }

signals:
    void draftChanged();

private:
    void storedProgressChanged();
    void cancelPending();
    void replaceDraft(const QString& text);

    AppModel& model_;
    Scheduler& scheduler_;
    QString draft_;
    std::int64_t storedSessions_;
    Scheduler::DelayID pending_ = 0;
};

// The first-run step's two actions. On success each marks the step done (the pending flag off, the flow on
// to notifications); on failure nothing more is written and the model's planning error tells why.
namespace DailyGoalOnboarding {

// Stores the goal off at 2 sessions with onboarding complete.
bool skip(AppModel& model);
// Stores the goal on at the draft's number with onboarding complete; an invalid draft does nothing.
bool setGoal(AppModel& model, const QString& draft);

} // namespace DailyGoalOnboarding

} // namespace drevan
