#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace drevan {

// A goal's completed sessions: "1 session" / "3 sessions" without an estimate, "2 / 4 sessions" with one
// (plural even for an estimate of 1).
QString goalCountText(const FocusGoal& goal, std::int64_t count);

// What a goal row needs of the model and of the column that places it.
struct GoalRowContext final {
    bool carryover = false;    // From-earlier or Other-days row
    bool timerRunning = false; // a focus run or a break is going
    bool focusPhase = false;   // the running phase is focus (else a break)
    std::optional<UUID> activeGoalID;
    std::optional<UUID> selectedGoalID;
    bool updateGateHeld = false; // an update is being installed
    bool canMoveUp = false;
    bool canMoveDown = false;
};

enum class GoalRowStatus { start, focusing, onBreak, none };

enum class GoalMenuEntry { start, editGoal, moveUp, moveDown, markDone, reopen, bringToToday, archiveGoal };

QString goalMenuEntryTitle(GoalMenuEntry entry);

struct GoalRowPresentation final {
    bool selected = false;
    bool done = false;
    QString countText;           // "1 / 3" or "2 sessions"
    QString countAccessibleName; // always `goalCountText`: "1 / 3 sessions"
    GoalRowStatus status = GoalRowStatus::none;
    QString statusText; // "Focusing" / "On a break"; empty otherwise
    bool titleEnabled = false;
    std::optional<QString> plannedDay; // carryover rows show the stored day key
    QString checkboxAccessibleName;    // "Mark <title> done"
    QString titleAccessibleName;       // "Select <title>"
    QString startAccessibleName;       // "Start focus on <title>"
    QString handleAccessibleName;      // "Reorder <title>"
    QVector<GoalMenuEntry> menu;

    friend bool operator==(const GoalRowPresentation&, const GoalRowPresentation&) = default;
};

GoalRowPresentation goalRowPresentation(const FocusGoal& goal, std::int64_t count,
                                        const GoalRowContext& context);

} // namespace drevan
