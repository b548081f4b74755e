/*
 * Turns the goal editor's draft text into an edited FocusGoal and saves it through AppModel,
 * keeping any failure message in the state. editedGoal checks the estimate first, so a refused
 * estimate never reaches the model. A model refusal shows the model's planning error, or a fixed
 * fallback when there is none.
 */
#include "DrevanApp/Editors/GoalEditorState.h"

#include "DrevanApp/Editors/GoalInput.h"
#include "DrevanApp/Model/AppModel.h"

namespace drevan {

std::variant<FocusGoal, QString> editedGoal(const FocusGoal& goal, const GoalEditorDraft& draft) {
    const GoalInput::Estimate estimate = GoalInput::estimate(draft.estimate);
    if (estimate.error)
        return *estimate.error;
    FocusGoal edited = goal;
    edited.title = draft.title.toStdString();
    // A blank estimate clears the goal's estimate rather than keeping the old one.
    edited.estimatedSessions =
        estimate.value ? std::optional<std::int64_t>(*estimate.value) : std::optional<std::int64_t>();
    edited.projectID = draft.projectID;
    return edited;
}

QString goalSaveFailureMessage(const std::optional<QString>& planningError) {
    if (planningError && !planningError->isEmpty())
        return *planningError;
    return QStringLiteral("Couldn\u2019t save this goal.");
}

GoalEditorState::GoalEditorState(FocusGoal goal) : goal_(std::move(goal)) {
    draft.title = QString::fromStdString(goal_.title);
    // No estimate seeds an empty string, which estimate() reads back as no value, so an untouched
    // draft saves the goal's estimate unchanged.
    draft.estimate = goal_.estimatedSessions ? QString::number(*goal_.estimatedSessions) : QString();
    draft.projectID = goal_.projectID;
}

bool GoalEditorState::save(AppModel& model) {
    const std::variant<FocusGoal, QString> edited = editedGoal(goal_, draft);
    if (const QString* message = std::get_if<QString>(&edited)) {
        error = *message;
        return false;
    }
    if (model.saveGoal(std::get<FocusGoal>(edited))) {
        // A successful save clears any error left from an earlier attempt.
        error.reset();
        return true;
    }
    error = goalSaveFailureMessage(model.planningError());
    return false;
}

} // namespace drevan
