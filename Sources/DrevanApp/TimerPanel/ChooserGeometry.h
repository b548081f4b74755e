#pragma once

#include <QPointF>
#include <QRectF>

namespace drevan {

// Room around the row that carries the chooser, in panel pixels (the panel's top-left origin, y down).
struct ChooserRoom final {
    qreal above = 300;
    qreal below = 100;

    friend bool operator==(const ChooserRoom&, const ChooserRoom&) = default;
};

struct ChooserPlacementInput final {
    ChooserRoom room;
    int rowCount = 0;
    bool projectChooser = false;
    bool showsCreation = false;
    // False when the goal chooser's only row is the create row: the Goal row itself then carries the
    // estimate, and no drop-down is drawn.
    bool dropdownShown = true;
};

struct ChooserPlacement final {
    bool upward = false;
    qreal listHeight = 0;
    qreal swatchReserve = 0; // room kept for the swatch row when choosing a direction
    // The offset of the overlay stack from the row's top: its spacer covers the row either way, so an
    // upward drop-down ends at the row's top edge.
    qreal shift = 0;
    bool dropdownShown = true;
    bool swatchesShown = false;
    qreal dropdownHeight = 0; // as drawn: the padded list and, with swatches, their 40-pixel row

    friend bool operator==(const ChooserPlacement&, const ChooserPlacement&) = default;
};

namespace ChooserMetrics {
inline constexpr qreal kRowPitch = 34;
inline constexpr qreal kRowHeight = 32;
inline constexpr qreal kRowSpacing = 2;
inline constexpr qreal kListPadding = 16;
inline constexpr qreal kLeastListHeight = 32;
inline constexpr qreal kSwatchReserve = 46;
inline constexpr qreal kSwatchRowHeight = 40; // an 18-pixel swatch padded to 24, plus 8 above and below
inline constexpr qreal kScreenMargin = 8;
inline constexpr qreal kLeadingInset = 52;
inline constexpr qreal kCornerRadius = 7;
inline constexpr qreal kRowCornerRadius = 5;
} // namespace ChooserMetrics

// Opens upward only when the room below is short of what the list needs and smaller than the room above.
ChooserPlacement chooserPlacement(const ChooserPlacementInput& input);

// The room above and below a row inside the panel's content, less the 8-pixel margins, never negative.
ChooserRoom measuredRoom(const QRectF& row, const QRectF& content);

// Where the drop-down is drawn for a row, in the row's coordinate space: inset 52 from its leading edge,
// under the row or ending at its top edge.
QRectF dropdownRect(const QRectF& row, const ChooserPlacement& placement);

// The rectangle that an outside-click monitor treats as inside, split into a row strip and a drop-down
// below (or above, `rowAtBottom`) it that starts `inset` from the leading edge. With an inset of 0 the
// whole rectangle is inside.
struct OutsideClickArea final {
    QRectF anchor;
    qreal topRowHeight = 0;
    qreal inset = 0;
    bool rowAtBottom = false;
};

// A press in another window (or none) is always outside.
bool pressIsInside(const OutsideClickArea& area, const QPointF& press, bool sameWindow);

// The chooser's area: the drawn row and the drawn drop-down, so that a press in the user's own search
// field or a row never counts as outside, whatever the placement's shift or swatch reserve.
OutsideClickArea chooserClickArea(const QRectF& row, const ChooserPlacement& placement);

} // namespace drevan
