#pragma once

#include "DrevanApp/Theme/FocusRing.h"

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace drevan {

// A widget that paints many small items (chart marks, calendar cells) itself and offers them to assistive
// technologies one at a time: the item the keyboard is on is the widget's one child element, named, placed,
// possibly disabled and pressable, and the others are reached by moving the keyboard to them. The focus
// ring goes around the item the keyboard is on, where the items take the keyboard focus.
class PaintedItems : public FocusRingShape {
public:
    virtual ~PaintedItems() = default;

    virtual int paintedItemCount() const = 0;
    virtual QString paintedItemName(int index) const = 0;
    virtual QString paintedItemValue(int) const { return {}; }
    // In the widget's coordinates.
    virtual QRect paintedItemRect(int index) const = 0;
    virtual bool paintedItemEnabled(int) const { return true; }
    virtual QAccessible::Role paintedItemRole() const { return QAccessible::StaticText; }
    // Called for the item's press action; items that cannot be pressed ignore it.
    virtual void pressPaintedItem(int) {}
    // The item the keyboard moves among while the widget has the focus, which is then the focused
    // element; -1 where the items take no keyboard focus.
    virtual int focusedPaintedItem() const { return -1; }
    // The corners of an item, for the ring around it.
    virtual double paintedItemRadius() const { return 2; }
    // The colour of a band under the ring, for items that touch others with no gap of the page between them
    // (FocusRingBox::halo); none for items apart.
    virtual std::optional<AdaptiveColor> paintedItemHalo() const { return std::nullopt; }

    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;
};

// Tells assistive technologies that the keyboard focus is now on the item `index` of `widget`, and moves the
// focus ring there.
void announcePaintedItemFocus(QWidget* widget, int index);

// Lets QAccessible build the interfaces of widgets that implement PaintedItems; safe to call many times.
void installPaintedItemsAccessibility();

} // namespace drevan
