/*
 * Sorts goals into the Focus page's lists and works out the texts, sheet filters and keyboard
 * targets around them, as free functions with no shared state. goalLists walks the goals once
 * against a single day key for today, and secondaryGoals filters goals for the sheets.
 * focusAfterLeaving picks where focus lands as a row leaves. addGoal turns the add row's draft
 * into a creation request and empties the title only once the caller reports success.
 */
#include "DrevanApp/FocusPage/GoalLists.h"

#include "DrevanApp/Editors/GoalInput.h"

#include <algorithm>

namespace drevan {

GoalLists goalLists(const std::vector<FocusGoal>& goals, const std::optional<UUID>& activeGoalID, Instant now,
                    const TimeZone& zone) {
    const std::string today = dayKey(now, zone);
    GoalLists lists;
    for (const FocusGoal& goal : goals) {
        if (goal.isArchived()) {
            continue;
        }
        // Done goals are read through *doneAt, so isDone() must imply that doneAt holds a value; a
        // goal finished on another day lands in no list.
        if (goal.isDone()) {
            if (dayKey(*goal.doneAt, zone) == today) {
                lists.done.push_back(goal);
            }
            continue;
        }
        // The active goal joins current even when it is planned for another day, so the goal being
        // timed stays among today's rows.
        const bool active = activeGoalID && *activeGoalID == goal.id;
        if (active || goal.plannedLocalDate == today) {
            lists.current.push_back(goal);
        } else if (goal.plannedLocalDate < today) {
            lists.earlier.push_back(goal);
        } else {
            lists.other.push_back(goal);
        }
    }
    return lists;
}

std::optional<QString> goalProgressText(const GoalLists& lists) {
    if (lists.current.empty() && lists.done.empty()) {
        return std::nullopt;
    }
    // Example: 3 current and 2 done goals give "2 of 5 done".
    const auto done = static_cast<qlonglong>(lists.done.size());
    const auto all = static_cast<qlonglong>(lists.current.size() + lists.done.size());
    return QStringLiteral("%1 of %2 done").arg(done).arg(all);
}

QString doneGroupTitle(std::int64_t count) {
    return QStringLiteral("Done · %1").arg(static_cast<qlonglong>(count));
}

QString earlierGroupTitle(std::int64_t count) {
    return QStringLiteral("From earlier · %1").arg(static_cast<qlonglong>(count));
}

QString otherGroupTitle(std::int64_t count) {
    return QStringLiteral("Other days · %1").arg(static_cast<qlonglong>(count));
}

QString rawValue(SecondaryGoalList list) {
    return list == SecondaryGoalList::earlier ? QStringLiteral("earlier") : QStringLiteral("archived");
}

std::optional<SecondaryGoalList> secondaryGoalList(const QString& raw) {
    if (raw == QLatin1String("earlier")) {
        return SecondaryGoalList::earlier;
    }
    if (raw == QLatin1String("archived")) {
        return SecondaryGoalList::archived;
    }
    return std::nullopt;
}

QString secondaryGoalListTitle(SecondaryGoalList list) {
    return list == SecondaryGoalList::earlier ? QStringLiteral("Earlier goals")
                                              : QStringLiteral("Archived goals");
}

QString secondaryGoalsSummary(std::size_t count) {
    if (count == 0)
        return QStringLiteral("No goals here.");
    return count == 1 ? QStringLiteral("1 goal") : QStringLiteral("%1 goals").arg(qulonglong(count));
}

QString secondaryGoalDescription(const QString& title, const QString& sessions) {
    // In one pass: a title's own "%2" stays as typed.
    return QStringLiteral("%1, %2").arg(title, sessions);
}

std::vector<FocusGoal> secondaryGoals(const std::vector<FocusGoal>& goals, SecondaryGoalList list) {
    std::vector<FocusGoal> listed;
    for (const FocusGoal& goal : goals) {
        const bool belongs =
            list == SecondaryGoalList::earlier ? goal.isDone() && !goal.isArchived() : goal.isArchived();
        if (belongs) {
            listed.push_back(goal);
        }
    }
    return listed;
}

// Scans forward first, so focus goes to the row that slides into the leaving row's place. Example:
// stays {true, false, false, true} with leaving 1 gives row 3; stays {true, false, false} with
// leaving 2 gives row 0.
FocusAfterLeaving focusAfterLeaving(const std::vector<bool>& stays, std::size_t leaving, bool headerShows) {
    for (std::size_t next = leaving + 1; next < stays.size(); ++next) {
        if (stays[next]) {
            return {FocusAfterLeaving::Target::row, next};
        }
    }
    // Clamping to stays.size() keeps an out-of-range `leaving` inside the vector, and the
    // post-decrement test reaches index 0 without unsigned wrap.
    for (std::size_t previous = std::min(leaving, stays.size()); previous-- > 0;) {
        if (stays[previous]) {
            return {FocusAfterLeaving::Target::row, previous};
        }
    }
    return {headerShows ? FocusAfterLeaving::Target::header : FocusAfterLeaving::Target::addField, 0};
}

bool canAddGoal(const AddGoalDraft& draft) {
    return !draft.title.trimmed().isEmpty();
}

bool addGoal(AddGoalDraft& draft, const std::function<bool(const GoalCreation&)>& create) {
    const GoalInput::Estimate estimate = GoalInput::estimate(draft.estimate);
    // A refused estimate replaces the old inputError here, but a refused create keeps it, so the
    // message clears only after a successful create.
    if (estimate.error) {
        draft.inputError = estimate.error;
        return false;
    }
    GoalCreation creation{draft.title, std::nullopt, draft.projectID};
    if (estimate.value) {
        creation.estimate = *estimate.value;
    }
    if (!create(creation)) {
        return false;
    }
    draft.title.clear();
    draft.inputError.reset();
    return true;
}

} // namespace drevan
