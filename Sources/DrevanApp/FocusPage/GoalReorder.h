#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

namespace drevan {

// The frames of today's rows in the goals column's coordinates, in list order.
using GoalRowFrames = std::vector<std::pair<UUID, QRectF>>;

// The row a dragged handle points at: none unless the point lies in the union of all frames, where minimum
// edges are inside and maximum edges outside (Qt's own containment takes both); otherwise the row whose
// vertical midpoint is nearest to the point, the earlier row on a tie.
std::optional<UUID> goalReorderTarget(QPointF point, const GoalRowFrames& frames);

struct GoalMove final {
    UUID id;
    UUID relativeTo;
    bool after = false;

    friend bool operator==(const GoalMove&, const GoalMove&) = default;
};

// The move a drop of `dragged` at `point` asks for: onto another current row, the dragged goal takes that
// row's place (after it when it came from above). None off the rows, on itself, or when either goal is no
// longer among `current`.
std::optional<GoalMove> goalDropMove(const UUID& dragged, QPointF point, const GoalRowFrames& frames,
                                     const std::vector<FocusGoal>& current);

// The goal `offset` places from `goal` in `current` (by its first occurrence); none past either end.
std::optional<FocusGoal> neighbor(const std::vector<FocusGoal>& current, const UUID& goal, int offset);

// Move up / Move down for a current row; none when there is no neighbour on that side.
std::optional<GoalMove> moveUp(const std::vector<FocusGoal>& current, const UUID& goal);
std::optional<GoalMove> moveDown(const std::vector<FocusGoal>& current, const UUID& goal);

} // namespace drevan
