#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QString>

#include <optional>
#include <vector>

namespace drevan {

// What a screen reader hears as a goal changes where the keyboard focus does not show it, in the same words
// whichever control made the change (a row's checkbox or menu, the timer's "Mark done").

// "Alpha report added" (the title as the store keeps it, trimmed), "Alpha report done".
QString goalAddedNotice(const QString& title);
QString goalDoneNotice(const QString& title);

enum class GoalMoveDirection { up, down };

// "Read paper moved up, 1 of 2": `goal` after a move, by its place among `listed`, the goals of its list as
// they stand after the move, counted from 1; none when the goal is not among them.
std::optional<QString> goalMovedNotice(const std::vector<FocusGoal>& listed, const UUID& goal,
                                       GoalMoveDirection direction);

} // namespace drevan
