/*
 * Pure geometry for the chooser's drop-down, with no state of its own. measuredRoom turns the row
 * and the panel content into room above and below. chooserPlacement picks a direction and heights
 * from that room, the row count and whether swatches show. dropdownRect and chooserClickArea turn
 * the same placement into the drawn rectangle and the clickable area, and pressIsInside tests a
 * press against that area.
 */
#include "DrevanApp/TimerPanel/ChooserGeometry.h"

#include <algorithm>

namespace drevan {

using namespace ChooserMetrics;

ChooserPlacement chooserPlacement(const ChooserPlacementInput& input) {
    ChooserPlacement placement;
    placement.dropdownShown = input.dropdownShown;
    placement.swatchesShown = input.projectChooser && input.showsCreation;
    placement.swatchReserve = placement.swatchesShown ? kSwatchReserve : 0;
    // Negative row counts count as none.
    const qreal rows = kRowPitch * std::max(input.rowCount, 0);
    const qreal need = placement.swatchReserve + rows + kListPadding;
    const ChooserRoom& room = input.room;
    // Three rows with swatches need 46 + 102 + 16 = 164; with 100 below and 300 above, the list
    // opens upward.
    placement.upward = room.below < need && room.below < room.above;
    const qreal available = placement.upward ? room.above : room.below;
    placement.listHeight =
        std::min(std::max(available - kListPadding - placement.swatchReserve, kLeastListHeight), rows);
    // Upward, the stack moves up by everything it holds: -(46 + 102 + 16) = -164 for three rows.
    placement.shift = placement.upward ? -(placement.swatchReserve + placement.listHeight + kListPadding) : 0;
    // The drawn height adds the real 40-pixel swatch row, not the 46 reserved: three rows give 102
    // + 16 + 40 = 158.
    placement.dropdownHeight = placement.dropdownShown ? placement.listHeight + kListPadding +
                                                             (placement.swatchesShown ? kSwatchRowHeight : 0)
                                                       : 0;
    return placement;
}

ChooserRoom measuredRoom(const QRectF& row, const QRectF& content) {
    // Room is clamped at 0, so a row past the content edge reports no room rather than negative
    // room.
    return {std::max(row.top() - content.top() - kScreenMargin, qreal(0)),
            std::max(content.bottom() - row.bottom() - kScreenMargin, qreal(0))};
}

QRectF dropdownRect(const QRectF& row, const ChooserPlacement& placement) {
    if (!placement.dropdownShown) {
        return {};
    }
    const qreal width = std::max(row.width() - kLeadingInset, qreal(0));
    // Upward, the drop-down ends exactly at the row's top edge; downward it starts at the row's
    // bottom.
    const qreal top = placement.upward ? row.top() - placement.dropdownHeight : row.bottom();
    return {row.left() + kLeadingInset, top, width, placement.dropdownHeight};
}

bool pressIsInside(const OutsideClickArea& area, const QPointF& press, bool sameWindow) {
    if (!sameWindow) {
        return false;
    }
    // Half-open, so the pixel row just below or right of a rectangle is already outside it.
    const auto contains = [&press](const QRectF& r) {
        return press.x() >= r.left() && press.x() < r.right() && press.y() >= r.top() &&
               press.y() < r.bottom();
    };
    const QRectF& r = area.anchor;
    // An inset of 0 means no split: the whole anchor rectangle counts as inside.
    if (area.inset == 0) {
        return contains(r);
    }
    const qreal h = area.topRowHeight;
    // With the row at the bottom, the row strip is the last `h` pixels and the drop-down fills the
    // part above it.
    const QRectF row(r.left(), area.rowAtBottom ? r.bottom() - h : r.top(), r.width(), h);
    const QRectF dropdown(r.left() + area.inset, area.rowAtBottom ? r.top() : r.top() + h,
                          std::max(r.width() - area.inset, qreal(0)), std::max(r.height() - h, qreal(0)));
    return contains(row) || contains(dropdown);
}

OutsideClickArea chooserClickArea(const QRectF& row, const ChooserPlacement& placement) {
    if (!placement.dropdownShown) {
        // Without a drop-down only the row itself is inside.
        return {row, row.height(), 0, false};
    }
    const QRectF dropdown = dropdownRect(row, placement);
    // The bounding rectangle of row and drop-down, split again by pressIsInside so the inset gap
    // beside the drop-down stays outside.
    return {row.united(dropdown), row.height(), kLeadingInset, placement.upward};
}

} // namespace drevan
