/*
 * Works out everything a goal row shows from the goal, its completed session count and a
 * GoalRowContext, with no widgets involved. goalRowPresentation fills each field of the result,
 * using goalCountText for the count and the context for status, selection and menu, and
 * goalMenuEntryTitle labels the menu entries. The result is a plain value that can be compared
 * with ==.
 */
#include "DrevanApp/FocusPage/GoalRowPresentation.h"

namespace drevan {

// With an estimate the text is always plural ("1 / 1 sessions"); without one only a count of
// exactly 1 is singular, so 0 gives "0 sessions".
QString goalCountText(const FocusGoal& goal, std::int64_t count) {
    const auto n = static_cast<qlonglong>(count);
    if (goal.estimatedSessions) {
        return QStringLiteral("%1 / %2 sessions").arg(n).arg(static_cast<qlonglong>(*goal.estimatedSessions));
    }
    return count == 1 ? QStringLiteral("1 session") : QStringLiteral("%1 sessions").arg(n);
}

QString goalMenuEntryTitle(GoalMenuEntry entry) {
    switch (entry) {
    case GoalMenuEntry::start:
        return QStringLiteral("Start");
    case GoalMenuEntry::editGoal:
        return QStringLiteral("Edit goal");
    case GoalMenuEntry::moveUp:
        return QStringLiteral("Move up");
    case GoalMenuEntry::moveDown:
        return QStringLiteral("Move down");
    case GoalMenuEntry::markDone:
        return QStringLiteral("Mark done");
    case GoalMenuEntry::reopen:
        return QStringLiteral("Reopen");
    case GoalMenuEntry::bringToToday:
        return QStringLiteral("Bring to today");
    case GoalMenuEntry::archiveGoal:
        return QStringLiteral("Archive goal");
    }
    // Reached only by a value outside the enumerators, which gets an empty title.
    return {};
}

GoalRowPresentation goalRowPresentation(const FocusGoal& goal, std::int64_t count,
                                        const GoalRowContext& context) {
    GoalRowPresentation row;
    const QString title = QString::fromStdString(goal.title);
    // While the timer runs, the active goal counts as selected, not the user's selection: with
    // active A and selected B, only A's row is selected.
    const std::optional<UUID>& shownID = context.timerRunning ? context.activeGoalID : context.selectedGoalID;
    row.selected = shownID && *shownID == goal.id;
    row.done = goal.isDone();
    const bool open = !goal.isDone() && !goal.isArchived();

    row.countAccessibleName = goalCountText(goal, count);
    // Only with an estimate does the visible text drop the word: 2 of 4 shows "2 / 4" but is named
    // "2 / 4 sessions"; without one both read "3 sessions".
    row.countText = goal.estimatedSessions ? QStringLiteral("%1 / %2")
                                                 .arg(static_cast<qlonglong>(count))
                                                 .arg(static_cast<qlonglong>(*goal.estimatedSessions))
                                           : row.countAccessibleName;

    // Idle and open gives Start; running and selected gives the phase and its text; any other case
    // keeps status none and empty text.
    if (!context.timerRunning && open) {
        row.status = GoalRowStatus::start;
    } else if (row.selected && context.timerRunning) {
        row.status = context.focusPhase ? GoalRowStatus::focusing : GoalRowStatus::onBreak;
        row.statusText = context.focusPhase ? QStringLiteral("Focusing") : QStringLiteral("On a break");
    }

    row.titleEnabled = !context.timerRunning && !row.done && !context.updateGateHeld;
    if (context.carryover) {
        row.plannedDay = QString::fromStdString(goal.plannedLocalDate);
    }
    row.checkboxAccessibleName = QStringLiteral("Mark %1 done").arg(title);
    row.titleAccessibleName = QStringLiteral("Select %1").arg(title);
    row.startAccessibleName = QStringLiteral("Start focus on %1").arg(title);
    row.handleAccessibleName = QStringLiteral("Reorder %1").arg(title);

    // An open, idle, first row of today gets Start, Edit goal, Move down, Mark done, Archive goal,
    // in that order.
    if (row.status == GoalRowStatus::start) {
        row.menu.append(GoalMenuEntry::start);
    }
    row.menu.append(GoalMenuEntry::editGoal);
    if (context.canMoveUp) {
        row.menu.append(GoalMenuEntry::moveUp);
    }
    if (context.canMoveDown) {
        row.menu.append(GoalMenuEntry::moveDown);
    }
    row.menu.append(row.done ? GoalMenuEntry::reopen : GoalMenuEntry::markDone);
    if (context.carryover) {
        row.menu.append(GoalMenuEntry::bringToToday);
    }
    row.menu.append(GoalMenuEntry::archiveGoal);
    return row;
}

} // namespace drevan
