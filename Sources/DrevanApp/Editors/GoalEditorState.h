#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QString>

#include <optional>
#include <variant>

namespace drevan {

class AppModel;

// What the goal editor's fields hold.
struct GoalEditorDraft final {
    QString title;
    QString estimate;
    std::optional<UUID> projectID;

    friend bool operator==(const GoalEditorDraft&, const GoalEditorDraft&) = default;
};

// The edited goal, or the estimate's message when its text is refused: the copy of `goal` with the title
// exactly as typed (the store trims and checks it), the estimate (none when blank) and the project. The
// goal's other fields travel unchanged. Never throws.
std::variant<FocusGoal, QString> editedGoal(const FocusGoal& goal, const GoalEditorDraft& draft);

// The line shown after a refused save: the model's planning error, else "Couldn’t save this goal.".
QString goalSaveFailureMessage(const std::optional<QString>& planningError);

// The goal editor sheet's state: seeded once from the goal, it does not follow later changes of it, and
// nothing is written before `save`.
class GoalEditorState final {
public:
    explicit GoalEditorState(FocusGoal goal);

    const FocusGoal& goal() const noexcept { return goal_; }
    GoalEditorDraft draft;
    // Kept until the next save replaces it; typing does not clear it.
    std::optional<QString> error;

    // Checks the estimate, then saves the edited goal through the model. True when the store took it (the
    // sheet closes); otherwise `error` holds the message and the draft stays as typed.
    bool save(AppModel& model);

private:
    FocusGoal goal_;
};

} // namespace drevan
