/*
 * Builds the sentences a screen reader hears when a goal is added, finished, leaves a list or
 * moves, each by putting the goal's title into a fixed phrase.
 */
#include "DrevanApp/Model/GoalChangeWords.h"

#include <algorithm>

namespace drevan {

QString goalAddedNotice(const QString& title) {
    // Only this notice trims the title; the others use it exactly as passed.
    return QStringLiteral("%1 added").arg(title.trimmed());
}

QString goalDoneNotice(const QString& title) {
    return QStringLiteral("%1 done").arg(title);
}

QString goalLeftListNotice(const QString& title, GoalLeftList how) {
    switch (how) {
    case GoalLeftList::reopened:
        return QStringLiteral("%1 moved to today.").arg(title);
    case GoalLeftList::restored:
        return QStringLiteral("%1 restored.").arg(title);
    case GoalLeftList::archived:
        return QStringLiteral("%1 archived.").arg(title);
    }
    // Reached only for a value outside the three listed, and then gives the bare title.
    return title;
}

std::optional<QString> goalMovedNotice(const std::vector<FocusGoal>& listed, const UUID& goal,
                                       GoalMoveDirection direction) {
    // Linear search by id; the found iterator's distance from the start, plus one, is the place,
    // so the second of three goals reads "2 of 3".
    const auto found =
        std::find_if(listed.begin(), listed.end(), [&goal](const FocusGoal& g) { return g.id == goal; });
    if (found == listed.end())
        return std::nullopt;
    // All in one pass: a title's own "%3" stays as typed.
    return QStringLiteral("%1 moved %2, %3 of %4")
        .arg(QString::fromStdString(found->title),
             direction == GoalMoveDirection::up ? QStringLiteral("up") : QStringLiteral("down"),
             QString::number(found - listed.begin() + 1), QString::number(listed.size()));
}

} // namespace drevan
