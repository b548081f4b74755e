/*
 * Checks how a dragged goal's drop point becomes a GoalMove, and how keyboard moves pick a
 * neighbour, against three fixed rows. goalReorderTarget maps a point inside the rows' union to a
 * row. The row under the point wins; in a gap, or beside a narrow row, the row with the nearest
 * vertical midpoint wins. goalDropMove turns that target into a move relative to it, or nullopt.
 * The fixture's applied() replays each move on a copy of the list, so every expected move is also
 * checked by the order it produces.
 */
#include "DrevanApp/FocusPage/GoalReorder.h"

#include "FocusPage/FocusPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace drevan;
using namespace drevan::focustest;

namespace {

// Three rows 50 tall, 14 apart, 400 wide: A 0–50, B 64–114, C 128–178.
class GoalReorderTest : public ::testing::Test {
protected:
    FocusGoal a = goal("A");
    FocusGoal b = goal("B");
    FocusGoal c = goal("C");
    std::vector<FocusGoal> current{a, b, c};
    GoalRowFrames frames{
        {a.id, QRectF(0, 0, 400, 50)}, {b.id, QRectF(0, 64, 400, 50)}, {c.id, QRectF(0, 128, 400, 50)}};

    // What the store does with a move: take the goal out and put it before or after the other.
    std::vector<std::string> applied(const GoalMove& move) const {
        std::vector<FocusGoal> order = current;
        // Callers pass only moves whose id is in current, so from is never end().
        const auto from = std::find_if(order.begin(), order.end(), [&](auto& g) { return g.id == move.id; });
        const FocusGoal moved = *from;
        order.erase(from);
        // relativeTo is looked up after the erase, so `to` points into the shortened list. An
        // iterator found before the erase could be invalidated by it.
        auto to = std::find_if(order.begin(), order.end(), [&](auto& g) { return g.id == move.relativeTo; });
        // Example for A after C: after the erase the list is B, C, `to` is C, and inserting at to
        // + 1 gives B, C, A.
        order.insert(move.after ? to + 1 : to, moved);
        std::vector<std::string> titles;
        for (const auto& g : order) {
            titles.push_back(g.title);
        }
        return titles;
    }
};

} // namespace

TEST_F(GoalReorderTest, DropOntoAnotherRowTakesItsPlace) {
    // (200, 153) is C's midpoint, 128 + 25. Dragging down onto a row lands after it; dragging up
    // lands before it, as the second case shows.
    const auto aOntoC = goalDropMove(a.id, {200, 153}, frames, current);
    ASSERT_TRUE(aOntoC);
    EXPECT_EQ(*aOntoC, (GoalMove{a.id, c.id, true}));
    EXPECT_EQ(applied(*aOntoC), (std::vector<std::string>{"B", "C", "A"}));

    const auto cOntoA = goalDropMove(c.id, {10, 25}, frames, current);
    ASSERT_TRUE(cOntoA);
    EXPECT_EQ(*cOntoA, (GoalMove{c.id, a.id, false}));
    EXPECT_EQ(applied(*cOntoA), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(GoalReorderTest, DropsThatAskForNothing) {
    struct Case {
        const char* name;
        QPointF point;
    };
    // (200, 89) hits B itself, so there is nothing to move. The edge cases show that the union's
    // maximum edges, x = 400 and y = 178, count as outside.
    const Case cases[] = {
        {"onto itself (B onto B)", {200, 89}},      {"right of every row", {420, 89}},
        {"above the first row", {200, -1}},         {"on the union's right edge", {400, 89}},
        {"on the union's bottom edge", {200, 178}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(goalDropMove(b.id, k.point, frames, current), std::nullopt) << k.name;
    }
    // With no frames there is no row to drop onto.
    EXPECT_EQ(goalDropMove(a.id, {200, 153}, {}, current), std::nullopt) << "no frames";
}

TEST_F(GoalReorderTest, MinimumEdgesAreInside) {
    EXPECT_EQ(goalReorderTarget({0, 0}, frames), a.id);
    EXPECT_EQ(goalReorderTarget({399.9, 177.9}, frames), c.id);
}

TEST_F(GoalReorderTest, GapsAndNarrowRowsChooseTheNearestMidpoint) {
    // Midpoints 25, 89, 153: in the gap between B and C (114–128) the nearer midpoint wins.
    EXPECT_EQ(goalReorderTarget({200, 116}, frames), b.id);
    // y = 126 is 27 from C's midpoint 153 and 37 from B's midpoint 89, so C wins. At 116 the
    // distances reverse and B wins.
    EXPECT_EQ(goalReorderTarget({200, 126}, frames), c.id);
    GoalRowFrames narrow = frames;
    // B now spans x 0–100, so x = 300 misses it but stays inside the 0–400 union, and B's midpoint
    // 89 is nearest to y = 90.
    narrow[1].second.setWidth(100);
    EXPECT_EQ(goalReorderTarget({300, 90}, narrow), b.id); // beside a narrow row, inside the union
}

TEST_F(GoalReorderTest, ATieGoesToTheFirstRowInListOrder) {
    // The exact middle of the B–C gap is 121, equally far from 89 and 153.
    EXPECT_EQ(goalReorderTarget({200, 121}, frames), b.id);
    // With C first in the list the same tie goes to C, so the tie is broken by list order, not by
    // position on screen.
    GoalRowFrames reversed(frames.rbegin(), frames.rend());
    EXPECT_EQ(goalReorderTarget({200, 121}, reversed), c.id);
}

TEST_F(GoalReorderTest, DropWithAGoalNoLongerCurrentAsksForNothing) {
    const std::vector<FocusGoal> withoutC{a, b};
    // The target C is no longer current; the next line tests the dragged goal C instead.
    EXPECT_EQ(goalDropMove(a.id, {200, 153}, frames, withoutC), std::nullopt);
    EXPECT_EQ(goalDropMove(c.id, {200, 25}, frames, withoutC), std::nullopt);
}

TEST_F(GoalReorderTest, NeighboursAndMoves) {
    // neighbor returns the goal offset places away, or nullopt past either end or for an unknown
    // id.
    EXPECT_EQ(neighbor(current, a.id, -1), std::nullopt);
    EXPECT_EQ(neighbor(current, a.id, +1), b);
    EXPECT_EQ(neighbor(current, c.id, +1), std::nullopt);
    EXPECT_EQ(neighbor(current, c.id, -2), a);
    EXPECT_EQ(neighbor(current, UUID::random(), 0), std::nullopt);
    EXPECT_EQ(neighbor({a}, a.id, 1), std::nullopt);

    const auto up = moveUp(current, b.id);
    ASSERT_TRUE(up);
    EXPECT_EQ(*up, (GoalMove{b.id, a.id, false}));
    EXPECT_EQ(applied(*up), (std::vector<std::string>{"B", "A", "C"}));
    const auto down = moveDown(current, b.id);
    ASSERT_TRUE(down);
    EXPECT_EQ(applied(*down), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(moveUp(current, a.id), std::nullopt);
    EXPECT_EQ(moveDown(current, c.id), std::nullopt);
}
