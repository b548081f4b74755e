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

// How a goal left the earlier or archived goals: reopened (planned for today), restored, archived.
enum class GoalLeftList { reopened, restored, archived };

// "Draft chapter 4 moved to today.", "Draft chapter 4 restored.", "Draft chapter 4 archived.": told once as
// the goal leaves the list the keyboard stays in, which shows only the next goal taking its place.
QString goalLeftListNotice(const QString& title, GoalLeftList how);

enum class GoalMoveDirection { up, down };

// "Read paper moved up, 1 of 2": `goal` after a move, by its place among `listed`, the goals of its list as
// they stand after the move, counted from 1; none when the goal is not among them.
std::optional<QString> goalMovedNotice(const std::vector<FocusGoal>& listed, const UUID& goal,
                                       GoalMoveDirection direction);

} // namespace drevan
