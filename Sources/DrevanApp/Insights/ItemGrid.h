#pragma once

#include "DrevanApp/Insights/PaintedItems.h"

#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;

namespace drevan {

// Widgets laid out in rows and columns (the rank ladder's cards, the rows of the rank requirements) that the
// keyboard reaches as one Tab stop and a screen reader as the items of one group, each read by its widget's
// accessible name. Tab lands on the item the keyboard was last on (at first the one `setFocusedItem` gave);
// Left and Right go to the item before or after, Up and Down a row up or down, Home and End to the first
// and the last. The item is ringed and scrolled into sight. The columns follow the width as `columnsFor`
// says; a click on an item does nothing.
class ItemGrid final : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    // Takes the items; `initialColumns` until the grid is first given a width.
    ItemGrid(QList<QWidget*> items, int spacing, std::function<int(int width)> columnsFor, int initialColumns,
             QWidget* parent = nullptr);

    void setFocusedItem(int index);
    int focusedItem() const noexcept { return focused_; }
    int columns() const noexcept { return columns_; }
    const QList<QWidget*>& items() const noexcept { return items_; }
    // The corners of an item's ring: those of the item's own rounded box.
    void setItemRadius(double radius) { radius_ = radius; }

    int paintedItemCount() const override { return int(items_.size()); }
    QString paintedItemName(int index) const override;
    QRect paintedItemRect(int index) const override;
    QAccessible::Role paintedItemRole() const override { return QAccessible::ListItem; }
    int focusedPaintedItem() const override { return focused_; }
    double paintedItemRadius() const override { return radius_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void arrange(int columns);
    void bringIntoSight(int index);

    QGridLayout* grid_;
    QList<QWidget*> items_;
    std::function<int(int)> columnsFor_;
    int columns_ = 0;
    int focused_ = -1;
    double radius_ = 0;
};

} // namespace drevan
