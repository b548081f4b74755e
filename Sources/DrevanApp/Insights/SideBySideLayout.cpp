/*
 * Lays its items out in one row or stacked in a column, choosing from the width it is given. isRow
 * compares that width with the summed minimum widths plus gaps. heightForWidth and setGeometry
 * make the same choice and split the row by the same weights, so a height reported for a width
 * matches the geometry later set at that width. The layout owns its items and deletes them when
 * destroyed; takeAt hands an item back to the caller.
 */
#include "DrevanApp/Insights/SideBySideLayout.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace drevan {

// The margins are zeroed so the items get the whole rect. Weights are read by item index, one per
// item.
SideBySideLayout::SideBySideLayout(std::vector<int> minimumWidths, std::vector<int> weights, int spacing,
                                   QWidget* parent)
    : QLayout(parent), minimumWidths_(std::move(minimumWidths)), weights_(std::move(weights)), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

SideBySideLayout::~SideBySideLayout() {
    for (QLayoutItem* item : items_)
        delete item;
}

void SideBySideLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* SideBySideLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* SideBySideLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

// Example: minimums 300 and 200 with a gap of 16 need 516, so a width of 515 stacks the items.
bool SideBySideLayout::isRow(int width) const {
    const int needed =
        std::accumulate(minimumWidths_.begin(), minimumWidths_.end(), 0) + gap_ * std::max(0, count() - 1);
    return width >= needed;
}

int SideBySideLayout::itemHeight(QLayoutItem* item, int width) const {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

// Each item asks for the larger of its own hint and its minimum row width, so the hinted width
// leaves room for the row.
QSize SideBySideLayout::sizeHint() const {
    int width = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        width += std::max(items_[i]->sizeHint().width(), i < minimumWidths_.size() ? minimumWidths_[i] : 0);
    width += gap_ * std::max(0, count() - 1);
    return {width, heightForWidth(width)};
}

QSize SideBySideLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : items_)
        width = std::max(width, item->minimumSize().width());
    if (items_.empty())
        return {0, 0};
    // The least height is the row's: where the items stack, the parent asks heightForWidth for the taller
    // column. Counting the column here would make a scroll area keep that height at every width and scroll
    // through empty room below a page whose items sit side by side.
    const int rowWidth =
        std::accumulate(minimumWidths_.begin(), minimumWidths_.end(), 0) + gap_ * std::max(0, count() - 1);
    return {width, std::min(heightForWidth(rowWidth), heightForWidth(width))};
}

// In a row, the tallest item sets the height, each one measured at its weighted share of the width
// left after the gaps. In a column, the heights add up with one gap between each pair. Example:
// width 516, gap 16 and weights 2 and 1 give widths of 333 and 166.
int SideBySideLayout::heightForWidth(int width) const {
    if (items_.empty())
        return 0;
    if (isRow(width)) {
        const int total = std::accumulate(weights_.begin(), weights_.end(), 0);
        const int share = width - gap_ * (count() - 1);
        int height = 0;
        for (std::size_t i = 0; i < items_.size(); ++i)
            height = std::max(height, itemHeight(items_[i], share * weights_[i] / std::max(1, total)));
        return height;
    }
    int height = gap_ * (count() - 1);
    for (QLayoutItem* item : items_)
        height += itemHeight(item, width);
    return height;
}

void SideBySideLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (items_.empty())
        return;
    if (isRow(rect.width())) {
        const int total = std::accumulate(weights_.begin(), weights_.end(), 0);
        const int share = rect.width() - gap_ * (count() - 1);
        int x = rect.x();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // The last item takes what remains up to the right edge, so the widths rounded down
            // earlier leave no strip at the end. In the example above, the second item gets 167
            // instead of 166.
            const int width =
                i + 1 == items_.size() ? rect.right() + 1 - x : share * weights_[i] / std::max(1, total);
            items_[i]->setGeometry(QRect(x, rect.y(), width, rect.height()));
            x += width + gap_;
        }
        return;
    }
    // Stacked items get their height at the full width, matching the sum heightForWidth reported.
    int y = rect.y();
    for (QLayoutItem* item : items_) {
        const int height = itemHeight(item, rect.width());
        item->setGeometry(QRect(rect.x(), y, rect.width(), height));
        y += height + gap_;
    }
}

} // namespace drevan
