/*
 * Turns a pointer position or a menu choice into a GoalMove among today's current goals, with no
 * state of its own. goalReorderTarget checks the point against the bounding box of the non-empty
 * row frames, then picks the row with the nearest vertical centre. goalDropMove compares the list
 * indices of the dragged and target goals to choose before or after.
 */
#include "DrevanApp/FocusPage/GoalReorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drevan {

namespace {

std::optional<std::size_t> indexOf(const std::vector<FocusGoal>& goals, const UUID& id) {
    const auto found =
        std::find_if(goals.begin(), goals.end(), [&](const FocusGoal& g) { return g.id == id; });
    if (found == goals.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - goals.begin());
}

} // namespace

std::optional<UUID> goalReorderTarget(QPointF point, const GoalRowFrames& frames) {
    bool any = false;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // Example: frames (0, 0, 100×40) and (0, 50, 100×40) give the box 0..100 by 0..90, so a point
    // in the gap at y 45 still counts.
    for (const auto& [id, frame] : frames) {
        const QRectF r = frame.normalized();
        if (r.isEmpty()) {
            continue; // an empty rectangle adds nothing to a union
        }
        if (!any) {
            left = r.left();
            top = r.top();
            right = r.right();
            bottom = r.bottom();
            any = true;
        } else {
            left = std::min(left, r.left());
            top = std::min(top, r.top());
            right = std::max(right, r.right());
            bottom = std::max(bottom, r.bottom());
        }
    }
    if (!any || point.x() < left || point.x() >= right || point.y() < top || point.y() >= bottom) {
        return std::nullopt;
    }
    std::optional<UUID> nearest;
    double best = std::numeric_limits<double>::infinity();
    // Every frame takes part in this pass, empty ones included. The strict < keeps the earlier row
    // on a tie, as with centres 20 and 70 and a point at y 45.
    for (const auto& [id, frame] : frames) {
        const double distance = std::abs(frame.center().y() - point.y());
        if (distance < best) {
            best = distance;
            nearest = id;
        }
    }
    return nearest;
}

std::optional<GoalMove> goalDropMove(const UUID& dragged, QPointF point, const GoalRowFrames& frames,
                                     const std::vector<FocusGoal>& current) {
    const std::optional<UUID> target = goalReorderTarget(point, frames);
    if (!target || *target == dragged) {
        return std::nullopt;
    }
    const auto i = indexOf(current, dragged);
    const auto j = indexOf(current, *target);
    if (!i || !j) {
        return std::nullopt;
    }
    // Example: a goal dragged from index 1 onto index 3 gives after = true and takes row 3's
    // place; one dragged from 3 onto 1 goes before it.
    return GoalMove{dragged, *target, *i < *j};
}

std::optional<FocusGoal> neighbor(const std::vector<FocusGoal>& current, const UUID& goal, int offset) {
    const auto k = indexOf(current, goal);
    if (!k) {
        return std::nullopt;
    }
    // Signed arithmetic, so index 0 with offset -1 gives -1 and is rejected rather than wrapping.
    const auto at = static_cast<long long>(*k) + offset;
    if (at < 0 || at >= static_cast<long long>(current.size())) {
        return std::nullopt;
    }
    return current[static_cast<std::size_t>(at)];
}

std::optional<GoalMove> moveUp(const std::vector<FocusGoal>& current, const UUID& goal) {
    const auto above = neighbor(current, goal, -1);
    if (!above) {
        return std::nullopt;
    }
    return GoalMove{goal, above->id, false};
}

std::optional<GoalMove> moveDown(const std::vector<FocusGoal>& current, const UUID& goal) {
    const auto below = neighbor(current, goal, +1);
    if (!below) {
        return std::nullopt;
    }
    return GoalMove{goal, below->id, true};
}

} // namespace drevan
