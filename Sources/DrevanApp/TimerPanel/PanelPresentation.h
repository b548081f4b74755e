#pragma once

#include "DrevanApp/TimerPanel/ComposerEditor.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace drevan {

struct DailyGoalProgress;
struct FocusGoal;

// The ring's and the running timer's time: whole minutes (never wrapped at 60) and seconds, "%02d:%02d";
// a negative remainder reads 00:00.
QString timerText(std::int64_t remainingSeconds);

// "Edit focus duration, 25:00".
QString ringAccessibleName(const QString& time);

struct StreakPresentation final {
    bool shown = false;
    QString label;          // "3 days"
    QString accessibleName; // "3-day daily goal streak. Open Insights"

    friend bool operator==(const StreakPresentation&, const StreakPresentation&) = default;
};

StreakPresentation streakPresentation(bool dailyGoalEnabled, std::int64_t currentStreak);

// The two input rows of the quick-start panel and what each shows for the composer's state.
enum class InputRow { goal, project };

enum class TrailingControl { none, estimateAndSave, clear, projectPencil, goalPencil };

struct RowState final {
    OpenEditor editor;
    bool creatingGoal = false;
    int optionCount = 0;
    bool projectShown = false; // the composer shows a project in the Project row
    bool goalSelected = false; // the model has an open goal selected
};

struct RowPresentation final {
    bool open = false;          // the row shows its search or name field
    bool goalEditing = false;   // the selected goal is being edited in place
    bool estimateShown = false; // the estimate group and the save button replace the clear button
    bool chooserOpen = false;   // the row carries the drop-down
    TrailingControl trailing = TrailingControl::none;
    QString label;                 // "Goal" / "Project"
    QString placeholder;           // "Add a goal…" / "Add a project…"
    QString fieldAccessibleName;   // the search or name field
    QString saveAccessibleName;    // the checkmark, when `estimateShown`
    QString clearAccessibleName;   // the xmark, when open
    QString pencilAccessibleName;  // the pencil, when one shows
    QString chooserAccessibleName; // the chooser's list, which says what it lists: "Goals" / "Projects"

    friend bool operator==(const RowPresentation&, const RowPresentation&) = default;
};

RowPresentation rowPresentation(InputRow row, const RowState& state);

// The value button's accessible name: "Goal, Read paper" or "Goal, optional".
QString rowValueAccessibleName(InputRow row, const std::optional<QString>& value);

// "Start focus" needs a startable draft and no update installing.
bool startFocusEnabled(bool canStart, bool updateGateHeld);

// The running pane's texts and buttons.
enum class RunButton { markDone, stop, skipBreak };

struct RunButtonPresentation final {
    RunButton button;
    QString title;
    bool primary = false;

    friend bool operator==(const RunButtonPresentation&, const RunButtonPresentation&) = default;
};

QString phaseCaption(bool focusPhase); // "Focusing" / "Break"

// "Mark done" (only for an open active goal) and "Stop" during focus; "Stop" and "Skip break" in a break.
QVector<RunButtonPresentation> runButtons(bool focusPhase, const FocusGoal* activeGoal);

QString runningGoalLine(const std::optional<QString>& currentGoalTitle); // the title, or "None"

// "3 / 5" with an estimate, "3" without.
QString goalCountText(std::int64_t counted, const std::optional<std::int64_t>& estimate);

// The one line under a break's buttons: what happens when the break ends.
QString breakNote(const FocusGoal* activeGoal, bool stopAfterBreak);

struct MomentumHeaderPresentation final {
    std::int64_t completed = 0;
    std::int64_t target = 0;
    QString countText;      // "2/4 sessions", "1/1 session"
    QString accessibleName; // "Today, 2 of 4 completed focus sessions"
    bool capsules = true;   // up to 12 sessions a capsule each, from 13 on a bar
    std::int64_t filledCapsules = 0;
    double barFraction = 0;

    friend bool operator==(const MomentumHeaderPresentation&, const MomentumHeaderPresentation&) = default;
};

MomentumHeaderPresentation momentumHeader(const DailyGoalProgress& progress);

// The timer pane's ring, idle or running: 180 across, drawn smaller in a panel that its screen makes lower
// than its content, down to two thirds of that, before anything else gives way.
inline constexpr int kFullRingSize = 180;
inline constexpr int kLeastRingSize = 120;

// The ring's size in a panel that may be `room` high, whose content asks for `asked` with its ring `ring`
// across now: the full size where the room holds it, else as much smaller as the content is too high, never
// below the least size. With no room known (a panel on its own), the full size.
int fittedRingSize(std::optional<int> room, int asked, int ring);

} // namespace drevan
