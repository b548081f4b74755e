/*
 * Lays out the widgets it takes in a grid whose column count follows its width, and keeps one item
 * as the keyboard's place, so the whole grid is a single Tab stop. The constructor places the
 * items at `initialColumns`, and each resize places them again at `columnsFor(width)`. A key that
 * `gridStepOfKey` turns into a step goes through `gridItemAfter` to a new index for
 * `setFocusedItem`. While the grid has the focus, that index is scrolled into sight and announced.
 */
#include "DrevanApp/Insights/ItemGrid.h"

#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollArea>

namespace drevan {

ItemGrid::ItemGrid(QList<QWidget*> items, int spacing, std::function<int(int width)> columnsFor,
                   int initialColumns, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)), items_(std::move(items)),
      columnsFor_(std::move(columnsFor)) {
    installPaintedItemsAccessibility();
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(spacing);
    grid_->setVerticalSpacing(spacing);
    // An empty grid takes no focus and has `focused_` at -1, so `keyPressEvent` passes every key
    // on.
    setFocusPolicy(items_.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    focused_ = items_.isEmpty() ? -1 : 0;
    // `columns_` starts at 0 and `arrange` raises any count to at least 1, so this first call
    // always places the items.
    arrange(initialColumns);
}

void ItemGrid::setFocusedItem(int index) {
    if (items_.isEmpty() || index == focused_)
        return;
    // Out-of-range indices land on the nearest item: 20 among 18 items becomes 17, and -3 becomes
    // 0.
    focused_ = std::clamp(index, 0, int(items_.size()) - 1);
    // Without the focus only the index changes; `focusInEvent` scrolls to it and announces it when
    // Tab arrives.
    if (hasFocus()) {
        bringIntoSight(focused_);
        announcePaintedItemFocus(this, focused_);
    }
}

QString ItemGrid::paintedItemName(int index) const {
    return index >= 0 && index < items_.size() ? items_[index]->accessibleName() : QString();
}

QRect ItemGrid::paintedItemRect(int index) const {
    return index >= 0 && index < items_.size() ? items_[index]->geometry() : QRect();
}

void ItemGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(columnsFor_(width()));
}

void ItemGrid::arrange(int columns) {
    columns = std::max(columns, 1);
    // A resize that keeps the same column count leaves the layout untouched.
    if (columns == columns_)
        return;
    columns_ = columns;
    for (QWidget* item : items_)
        grid_->removeWidget(item);
    // The stretch of columns no longer used is cleared. Going from 3 columns to 2, column 2 would
    // otherwise keep its stretch and take an empty share of the width.
    for (int i = 0; i < grid_->columnCount(); ++i)
        grid_->setColumnStretch(i, 0);
    for (int i = 0; i < items_.size(); ++i)
        grid_->addWidget(items_[i], i / columns, i % columns);
    for (int i = 0; i < columns; ++i)
        grid_->setColumnStretch(i, 1);
    // The items have moved, so the ring is redrawn around the focused item's new place.
    focusRingMoved(this);
}

void ItemGrid::keyPressEvent(QKeyEvent* event) {
    const std::optional<GridStep> step = gridStepOfKey(event->key(), event->modifiers());
    // Keys that are not grid steps, such as Tab, go on to QWidget so the focus can still leave the
    // grid.
    if (!step || focused_ < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    setFocusedItem(gridItemAfter(focused_, int(items_.size()), columns_, *step));
}

void ItemGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (focused_ >= 0) {
        bringIntoSight(focused_);
        announcePaintedItemFocus(this, focused_);
    }
}

void ItemGrid::bringIntoSight(int index) {
    // The nearest scroll area the grid is in shows the item with room for its ring.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(widget);
            area && area->widget() && area->widget()->isAncestorOf(this)) {
            area->ensureWidgetVisible(items_[index], kFocusRingOutset, kFocusRingOutset);
            return;
        }
}

} // namespace drevan
