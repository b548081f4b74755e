#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace drevan {

// Today's goals split the way the Focus page shows them. Every list keeps the order of the goals given (the
// store's display order); an open goal is in exactly one of current, earlier and other.
struct GoalLists final {
    std::vector<FocusGoal> current; // open and planned today, or the active goal whatever its day
    std::vector<FocusGoal> done;    // not archived and completed on today's date (planned day ignored)
    std::vector<FocusGoal> earlier; // open, planned before today, not the active goal
    std::vector<FocusGoal> other;   // open, planned after today, not the active goal
};

// `activeGoalID` is the goal of the timer's current run or of the focus run a break continues with.
GoalLists goalLists(const std::vector<FocusGoal>& goals, const std::optional<UUID>& activeGoalID, Instant now,
                    const TimeZone& zone);

// "2 of 5 done": the done goals against current plus done; none while both are empty.
std::optional<QString> goalProgressText(const GoalLists& lists);

// "Done · 2", "From earlier · 1", "Other days · 3".
QString doneGroupTitle(std::int64_t count);
QString earlierGroupTitle(std::int64_t count);
QString otherGroupTitle(std::int64_t count);

// The lists behind the "More goal options" menu.
enum class SecondaryGoalList { earlier, archived };

// "earlier" / "archived"; any other text gives none.
QString rawValue(SecondaryGoalList list);
std::optional<SecondaryGoalList> secondaryGoalList(const QString& raw);
// "Earlier goals" / "Archived goals".
QString secondaryGoalListTitle(SecondaryGoalList list);
// What the sheet of a list holds, heard as it opens after its title: "15 goals", "1 goal", or "No goals
// here." as its empty note says.
QString secondaryGoalsSummary(std::size_t count);
// A goal of the sheet as its action button is heard beside its own name ("Reopen"): "Draft chapter 6, 1 / 3
// sessions", its title and its sessions as the row shows them (`sessions`, goalCountText).
QString secondaryGoalDescription(const QString& title, const QString& sessions);
// Earlier: completed and not archived, whatever the day. Archived: every archived goal, done or not.
std::vector<FocusGoal> secondaryGoals(const std::vector<FocusGoal>& goals, SecondaryGoalList list);

// Where the keyboard focus goes when the row that holds it leaves its list (done, archived, moved to
// another day): the next row that stays, else the previous one, else the list's header, else the add field;
// never out of the goals.
struct FocusAfterLeaving final {
    enum class Target { row, header, addField };
    Target target = Target::addField;
    std::size_t row = 0; // with `row`: the row's place among the rows before the change

    friend bool operator==(const FocusAfterLeaving&, const FocusAfterLeaving&) = default;
};

// `stays` has one flag for each row before the change, in list order; `leaving` is the focused row's place.
FocusAfterLeaving focusAfterLeaving(const std::vector<bool>& stays, std::size_t leaving, bool headerShows);

// What the add row holds between attempts.
struct AddGoalDraft final {
    QString title;
    QString estimate = QStringLiteral("1");
    std::optional<UUID> projectID;
    std::optional<QString> inputError; // the estimate's message of the last attempt

    friend bool operator==(const AddGoalDraft&, const AddGoalDraft&) = default;
};

// The add button is offered only for a title with something besides white space.
bool canAddGoal(const AddGoalDraft& draft);

struct GoalCreation final {
    QString title; // as typed: the store trims it and refuses a blank one with its own message
    std::optional<std::int64_t> estimate;
    std::optional<UUID> projectID;
};

// One add attempt. A refused estimate sets the draft's error and creates nothing. Otherwise `create` is
// asked (it answers whether the goal was made); on success the title empties and the error clears, while
// the estimate and project stay for the next goal; on failure the draft is left as it was, since the
// planning error tells why. Answers whether a goal was created.
bool addGoal(AddGoalDraft& draft, const std::function<bool(const GoalCreation&)>& create);

} // namespace drevan
