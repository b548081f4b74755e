/*
 * Turns the timer panel's state into the texts, flags and sizes its widgets show, as free
 * functions with no shared state. Each takes plain values or a model struct and returns a string,
 * a flag or a small presentation struct that widgets copy as they are. Covered here: the ring's
 * time and accessible name, the streak label, the two input rows' open state and trailing control,
 * the running pane's buttons and notes, and the daily momentum header.
 */
#include "DrevanApp/TimerPanel/PanelPresentation.h"

#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/ShrinkingPart.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Planning/DailyGoal.h"

#include <algorithm>

namespace drevan {

QString timerText(std::int64_t remainingSeconds) {
    // Negative remainders are clamped to zero, so -5 reads "00:00". Minutes are not wrapped at 60,
    // so 3725 seconds reads "62:05".
    const std::int64_t s = std::max<std::int64_t>(remainingSeconds, 0);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString ringAccessibleName(const QString& time) {
    return QStringLiteral("Edit focus duration, ") + time;
}

int fittedRingSize(std::optional<int> room, int asked, int ring) {
    return fittedPartSize(room, asked, ring, {kFullRingSize, kLeastRingSize});
}

StreakPresentation streakPresentation(bool dailyGoalEnabled, std::int64_t currentStreak) {
    // Hidden when the daily goal is off or no streak runs. The default struct has `shown` false
    // and empty texts.
    if (!dailyGoalEnabled || currentStreak < 1) {
        return {};
    }
    const QString count = QString::number(currentStreak);
    return {true, count + (currentStreak == 1 ? QStringLiteral(" day") : QStringLiteral(" days")),
            count + QStringLiteral("-day daily goal streak. Open Insights")};
}

RowPresentation rowPresentation(InputRow row, const RowState& state) {
    RowPresentation p;
    const bool goalRow = row == InputRow::goal;
    const auto is = [&state](ComposerEditor editor) { return state.editor == editor; };
    p.label = goalRow ? QStringLiteral("Goal") : QStringLiteral("Project");
    p.placeholder = goalRow ? QStringLiteral("Add a goal…") : QStringLiteral("Add a project…");
    p.chooserAccessibleName = goalRow ? QStringLiteral("Goals") : QStringLiteral("Projects");
    if (goalRow) {
        p.open = is(ComposerEditor::goal) || is(ComposerEditor::editGoal);
        p.goalEditing = is(ComposerEditor::editGoal);
        // The estimate shows while the selected goal is being edited. It also shows while a goal
        // is being created and the chooser lists exactly one option.
        p.estimateShown = p.goalEditing || (state.creatingGoal && state.optionCount == 1);
        p.chooserOpen = is(ComposerEditor::goal);
    } else {
        p.open = is(ComposerEditor::project) || is(ComposerEditor::editProject);
        p.chooserOpen = is(ComposerEditor::project);
    }
    // Outside goal editing, and in every project row, the field reads as the label plus ",
    // optional", e.g. "Project, optional".
    p.fieldAccessibleName =
        p.goalEditing ? QStringLiteral("Goal name") : p.label + QStringLiteral(", optional");
    p.saveAccessibleName = p.goalEditing ? QStringLiteral("Save goal") : QStringLiteral("Add goal");
    p.clearAccessibleName = QStringLiteral("Cancel ") + p.label.toLower() + QStringLiteral(" editing");
    // The first match wins: estimate and save over clear, and clear over either pencil. The goal
    // pencil needs a selected goal and no editor open at all, so an open project editor hides it
    // too.
    if (p.estimateShown) {
        p.trailing = TrailingControl::estimateAndSave;
    } else if (p.open) {
        p.trailing = TrailingControl::clear;
    } else if (!goalRow && state.projectShown) {
        p.trailing = TrailingControl::projectPencil;
        p.pencilAccessibleName = QStringLiteral("Edit project name and color");
    } else if (goalRow && state.goalSelected && !state.editor) {
        p.trailing = TrailingControl::goalPencil;
        p.pencilAccessibleName = QStringLiteral("Edit goal name and estimate");
    }
    return p;
}

QString rowValueAccessibleName(InputRow row, const std::optional<QString>& value) {
    const QString label = row == InputRow::goal ? QStringLiteral("Goal") : QStringLiteral("Project");
    return value ? label + QStringLiteral(", ") + *value : label + QStringLiteral(", optional");
}

bool startFocusEnabled(bool canStart, bool updateGateHeld) {
    return canStart && !updateGateHeld;
}

QString phaseCaption(bool focusPhase) {
    return focusPhase ? QStringLiteral("Focusing") : QStringLiteral("Break");
}

QVector<RunButtonPresentation> runButtons(bool focusPhase, const FocusGoal* activeGoal) {
    // In a break, Stop is secondary and Skip break is primary.
    if (!focusPhase) {
        return {{RunButton::stop, QStringLiteral("Stop"), false},
                {RunButton::skipBreak, QStringLiteral("Skip break"), true}};
    }
    QVector<RunButtonPresentation> buttons;
    // Mark done is offered only for an active goal that is neither done nor archived, and it comes
    // before the primary Stop.
    if (activeGoal && !activeGoal->isDone() && !activeGoal->isArchived()) {
        buttons.push_back({RunButton::markDone, QStringLiteral("Mark done"), false});
    }
    buttons.push_back({RunButton::stop, QStringLiteral("Stop"), true});
    return buttons;
}

QString runningGoalLine(const std::optional<QString>& currentGoalTitle) {
    return currentGoalTitle ? shownText(*currentGoalTitle) : QStringLiteral("None");
}

QString goalCountText(std::int64_t counted, const std::optional<std::int64_t>& estimate) {
    const QString count = QString::number(counted);
    return estimate ? count + QStringLiteral(" / ") + QString::number(*estimate) : count;
}

QString breakNote(const FocusGoal* activeGoal, bool stopAfterBreak) {
    // Archived is tested before done, so a goal that is both reads as archived.
    if (activeGoal && activeGoal->isArchived()) {
        return QStringLiteral("Goal archived. Choose what’s next.");
    }
    if (activeGoal && activeGoal->isDone()) {
        return QStringLiteral("Goal done. Choose what’s next.");
    }
    if (stopAfterBreak) {
        return QStringLiteral("Start again when you're ready.");
    }
    return QStringLiteral("Next session starts after this break");
}

MomentumHeaderPresentation momentumHeader(const DailyGoalProgress& progress) {
    MomentumHeaderPresentation p;
    // Without a record for today, nothing counts as completed and the target falls back to the
    // settings' session count.
    p.completed = progress.today ? progress.today->completedSessions : 0;
    p.target = progress.today ? progress.today->target : progress.settings.sessions;
    // The singular "session" is used only for 1/1; "1/4 sessions" keeps the plural.
    const bool single = p.completed == 1 && p.target == 1;
    p.countText = QString::number(p.completed) + u'/' + QString::number(p.target) +
                  (single ? QStringLiteral(" session") : QStringLiteral(" sessions"));
    p.accessibleName = QStringLiteral("Today, ") + QString::number(p.completed) + QStringLiteral(" of ") +
                       QString::number(p.target) + QStringLiteral(" completed focus sessions");
    // A target of up to 12 draws a capsule per session; 13 and above switch to a bar.
    p.capsules = p.target < 13;
    // Completed is clamped into 0..target, with a negative target counted as 0. So 5 of 4 fills
    // all 4 capsules and gives a bar fraction of 1.0, and a zero target gives 0 rather than a
    // division by zero.
    const std::int64_t reached =
        std::clamp<std::int64_t>(p.completed, 0, std::max<std::int64_t>(p.target, 0));
    p.filledCapsules = p.capsules ? reached : 0;
    p.barFraction = p.target > 0 ? double(reached) / double(p.target) : 0;
    return p;
}

} // namespace drevan
