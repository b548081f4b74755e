#pragma once

#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <unordered_map>
#include <vector>

class QVBoxLayout;

namespace drevan {

class DisclosureButton;

// The rows of one goal list behind a disclosure header ("Done · 2"). Rows exist only while the group is
// expanded; they are kept by goal id and updated in place when the list changes.
//
// The keyboard goes through the list as through a list of the desktop's: Tab reaches one row, the one it was
// on last (the first at the start), and goes through that row's controls and on out of the list; Up and Down
// go to the row above or below, onto the control that does there what the one left did here (the first
// control where the row has none such), and stay at either end. Twenty goals are three stops, not sixty.
class GoalRowList final : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<void(GoalRow&, const FocusGoal&)>;
    using Make = std::function<GoalRow*(QWidget*)>;

    GoalRowList(int spacing, Make make, Fill fill, QWidget* parent = nullptr);

    // Shows `goals` in this order: rows of goals still listed are kept, others made or removed.
    void setGoals(const std::vector<FocusGoal>& goals);
    // Refills every row from its goal (the row's context changed, not the list).
    void refill();
    void clear();
    const std::vector<GoalRow*>& rows() const noexcept { return rows_; }
    GoalRow* row(const UUID& id) const;

    // Where the focus goes when the row holding it leaves and no row is left to take it: the list's header
    // (while it shows), else the add field.
    void setFocusFallbacks(QWidget* header, QWidget* addField);

    // The row Tab reaches; null while the list is empty.
    GoalRow* tabRow() const { return tabRow_; }
    // Lets Tab reach the first row, as in a list made now.
    void letTabReachTheFirstRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the focus out of the row leaving it, before the row goes: see `focusAfterLeaving`.
    void moveFocusFromLeavingRow(const std::vector<GoalRow*>& next);
    // Makes `row` the one Tab reaches.
    void letTabReach(GoalRow* row);
    // Puts every row's controls into the window's Tab order in list order, those Tab passes over too: the
    // arrows bring the keyboard onto them, and Tab goes on from where they stand.
    void chainRows();
    // Up (`step` -1) or Down (1) from `control` in `from`.
    void moveAlong(GoalRow* from, QWidget* control, int step);

    QVBoxLayout* layout_;
    Make make_;
    Fill fill_;
    std::vector<GoalRow*> rows_;
    std::vector<FocusGoal> goals_;
    QPointer<QWidget> header_;
    QPointer<QWidget> addField_;
    QPointer<GoalRow> tabRow_;
};

class GoalGroup final : public QWidget {
    Q_OBJECT
public:
    GoalGroup(GoalRowList::Make make, GoalRowList::Fill fill, std::function<QString(std::int64_t)> title,
              bool expanded, QWidget* parent = nullptr);

    void setGoals(const std::vector<FocusGoal>& goals);
    void refill();
    bool isExpanded() const noexcept { return expanded_; }
    void setExpanded(bool expanded);
    // Where the focus goes when the last of the group's rows that held it leaves: the add field, unless the
    // group's header still shows.
    void setAddField(QWidget* addField);
    DisclosureButton* header() const noexcept { return header_; }
    GoalRowList* rows() const noexcept { return rows_; }

private:
    DisclosureButton* header_;
    GoalRowList* rows_;
    std::function<QString(std::int64_t)> title_;
    std::vector<FocusGoal> goals_;
    bool expanded_;
};

} // namespace drevan
