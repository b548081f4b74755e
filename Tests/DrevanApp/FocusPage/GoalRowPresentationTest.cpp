/*
 * Checks goalRowPresentation, which turns a goal, its session count and a GoalRowContext into what
 * a goal row shows. That covers count texts and their spoken forms, the menu entries in order,
 * selection, status and status text, whether the title is enabled, accessible names, and the
 * planned day. Each test walks a table of cases, with contexts built by the local with() helper so
 * each case names only the fields it sets. Case names are streamed into each failure to tell which
 * row failed.
 */
#include "DrevanApp/FocusPage/GoalRowPresentation.h"

#include "FocusPage/FocusPageTestSupport.h"

#include <gtest/gtest.h>

using namespace drevan;
using namespace drevan::focustest;
using E = GoalMenuEntry;

namespace {

// A context with only the named fields changed.
template <class Set> GoalRowContext with(Set set) {
    // Every field the setter leaves alone keeps its default, which is the same context {} gives
    // the other calls.
    GoalRowContext context;
    set(context);
    return context;
}

} // namespace

TEST(GoalRowPresentationTest, CountTexts) {
    struct Case {
        std::optional<std::int64_t> estimate;
        std::int64_t count;
        const char16_t* shown;
        const char16_t* spoken;
    };
    // With an estimate, the row shows "count / estimate" and the spoken form adds "sessions" even
    // for 1 / 1. Without an estimate, only a count of exactly 1 takes the singular "session".
    const Case cases[] = {
        {3, 1, u"1 / 3", u"1 / 3 sessions"},           {std::nullopt, 0, u"0 sessions", u"0 sessions"},
        {std::nullopt, 1, u"1 session", u"1 session"}, {std::nullopt, 2, u"2 sessions", u"2 sessions"},
        {1, 0, u"0 / 1", u"0 / 1 sessions"},           {1, 1, u"1 / 1", u"1 / 1 sessions"},
    };
    for (const Case& c : cases) {
        FocusGoal g = goal("Write");
        g.estimatedSessions = c.estimate;
        const GoalRowPresentation row = goalRowPresentation(g, c.count, {});
        EXPECT_EQ(row.countText, QString::fromUtf16(c.shown));
        EXPECT_EQ(row.countAccessibleName, QString::fromUtf16(c.spoken));
        // goalCountText gives the spoken form, not the shown one.
        EXPECT_EQ(goalCountText(g, c.count), QString::fromUtf16(c.spoken));
    }
}

TEST(GoalRowPresentationTest, MenusInTheirOrder) {
    FocusGoal open = goal("Open");
    FocusGoal done = goal("Done");
    // Setting doneAt makes this goal a done row, whatever the time.
    done.doneAt = berlinAt(0, 8);
    struct Case {
        const char* name;
        const FocusGoal* goal;
        GoalRowContext context;
        QVector<E> menu;
    };
    // Entries keep one order: start, edit, moves, markDone or reopen, bringToToday, archive. Move
    // entries appear only when the context allows them. A done row loses start and markDone and
    // gains reopen. A carryover row adds bringToToday. A running focus removes start.
    const Case cases[] = {
        {"middle current row, idle",
         &open,
         with([&](GoalRowContext& c) {
             c.canMoveUp = true;
             c.canMoveDown = true;
         }),
         {E::start, E::editGoal, E::moveUp, E::moveDown, E::markDone, E::archiveGoal}},
        {"first current row, idle",
         &open,
         with([&](GoalRowContext& c) { c.canMoveDown = true; }),
         {E::start, E::editGoal, E::moveDown, E::markDone, E::archiveGoal}},
        {"done row", &done, {}, {E::editGoal, E::reopen, E::archiveGoal}},
        {"earlier row, idle",
         &open,
         with([&](GoalRowContext& c) { c.carryover = true; }),
         {E::start, E::editGoal, E::markDone, E::bringToToday, E::archiveGoal}},
        {"earlier row, running",
         &open,
         with([&](GoalRowContext& c) {
             c.carryover = true;
             c.timerRunning = true;
             c.focusPhase = true;
         }),
         {E::editGoal, E::markDone, E::bringToToday, E::archiveGoal}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(goalRowPresentation(*c.goal, 0, c.context).menu, c.menu) << c.name;
    }
    // Menu entries also map to their visible titles.
    EXPECT_EQ(goalMenuEntryTitle(E::bringToToday), QStringLiteral("Bring to today"));
    EXPECT_EQ(goalMenuEntryTitle(E::archiveGoal), QStringLiteral("Archive goal"));
}

TEST(GoalRowPresentationTest, SelectionStatusAndTitle) {
    FocusGoal a = goal("A");
    FocusGoal b = goal("B");
    FocusGoal done = goal("Done");
    done.doneAt = berlinAt(0, 8);
    struct Case {
        const char* name;
        const FocusGoal* goal;
        GoalRowContext context;
        bool selected;
        GoalRowStatus status;
        const char* statusText;
        bool titleEnabled;
    };
    // When idle, selected follows selectedGoalID. During a run, the active goal's row is selected
    // and other rows are not, whatever selectedGoalID says. The status is focusing in the focus
    // phase and onBreak while running outside it. Only the active row shows a status during a run,
    // and a done row shows none when idle. The title is disabled for done rows, during any run,
    // and while the update gate is held.
    const Case cases[] = {
        {"idle, selected", &a, with([&](GoalRowContext& c) { c.selectedGoalID = a.id; }), true,
         GoalRowStatus::start, "", true},
        {"idle, another selected", &b, with([&](GoalRowContext& c) { c.selectedGoalID = a.id; }), false,
         GoalRowStatus::start, "", true},
        {"idle, done", &done, with([&](GoalRowContext& c) { c.selectedGoalID = done.id; }), true,
         GoalRowStatus::none, "", false},
        {"focusing on A", &a, with([&](GoalRowContext& c) {
             c.timerRunning = true;
             c.focusPhase = true;
             c.activeGoalID = a.id;
             c.selectedGoalID = b.id;
         }),
         true, GoalRowStatus::focusing, "Focusing", false},
        {"focusing on A, row B", &b, with([&](GoalRowContext& c) {
             c.timerRunning = true;
             c.focusPhase = true;
             c.activeGoalID = a.id;
             c.selectedGoalID = b.id;
         }),
         false, GoalRowStatus::none, "", false},
        {"break after A", &a, with([&](GoalRowContext& c) {
             c.timerRunning = true;
             c.activeGoalID = a.id;
         }),
         true, GoalRowStatus::onBreak, "On a break", false},
        {"done during its own run", &done, with([&](GoalRowContext& c) {
             // A run's own status outranks the goal being done: the row still shows Focusing.
             c.timerRunning = true;
             c.focusPhase = true;
             c.activeGoalID = done.id;
         }),
         true, GoalRowStatus::focusing, "Focusing", false},
        {"update gate held", &a, with([&](GoalRowContext& c) { c.updateGateHeld = true; }), false,
         GoalRowStatus::start, "", false},
    };
    for (const Case& c : cases) {
        const GoalRowPresentation row = goalRowPresentation(*c.goal, 0, c.context);
        EXPECT_EQ(row.selected, c.selected) << c.name;
        EXPECT_EQ(row.status, c.status) << c.name;
        EXPECT_EQ(row.statusText, QString::fromLatin1(c.statusText)) << c.name;
        EXPECT_EQ(row.titleEnabled, c.titleEnabled) << c.name;
    }
}

TEST(GoalRowPresentationTest, NamesAndPlannedDay) {
    const FocusGoal g = goal("Plan sprint", "2025-06-13");
    const GoalRowPresentation current = goalRowPresentation(g, 0, {});
    // A current row shows no planned day; only a carryover row shows the day it was planned for,
    // in the form it was given.
    EXPECT_EQ(current.plannedDay, std::nullopt);
    // Every accessible name embeds the goal's title after a fixed verb phrase.
    EXPECT_EQ(current.checkboxAccessibleName, QStringLiteral("Mark Plan sprint done"));
    EXPECT_EQ(current.titleAccessibleName, QStringLiteral("Select Plan sprint"));
    EXPECT_EQ(current.startAccessibleName, QStringLiteral("Start focus on Plan sprint"));
    EXPECT_EQ(current.handleAccessibleName, QStringLiteral("Reorder Plan sprint"));
    EXPECT_EQ(goalRowPresentation(g, 0, with([](GoalRowContext& c) { c.carryover = true; })).plannedDay,
              QStringLiteral("2025-06-13"));
}
