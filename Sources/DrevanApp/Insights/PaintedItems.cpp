#include "DrevanApp/Insights/PaintedItems.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleLeaf.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

namespace drevan {

namespace {

class ItemInterface;

// The widget's element. Its one child is the item the keyboard is on (or lands on as it comes in), read as it
// is reached: a screen reader looking for the focus walks every child of every element it meets, and years
// of chart marks or a year of days as children kept Orca walking for minutes on end. Each item keeps the
// element it was first given, made when it first becomes the current one.
class PaintedWidgetInterface final : public QAccessibleWidget {
public:
    PaintedWidgetInterface(QWidget* widget, PaintedItems* items)
        : QAccessibleWidget(widget, QAccessible::Grouping), items_(items) {}
    ~PaintedWidgetInterface() override;

    int childCount() const override { return current() >= 0 ? 1 : 0; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    PaintedItems* items() const { return items_; }
    // The element of the item `index`, made when first asked for.
    QAccessibleInterface* item(int index) const;

private:
    // The item the keyboard is on, -1 where there is none.
    int current() const {
        const int focused = items_->focusedPaintedItem();
        return focused < items_->paintedItemCount() ? focused : -1;
    }

    PaintedItems* items_;
    mutable std::unordered_map<int, QAccessible::Id> children_;
};

class ItemInterface final : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    ItemInterface(PaintedWidgetInterface* parent, int index) : parent_(parent), index_(index) {}

    bool isValid() const override {
        return parent_->isValid() && index_ < parent_->items()->paintedItemCount();
    }
    QWindow* window() const override { return parent_->window(); }
    QAccessibleInterface* parent() const override { return parent_; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return parent_->items()->paintedItemName(index_);
        // Qt's AT-SPI bridge hands on a value only for numeric controls, so a mark's text value ("25m") would
        // never reach a screen reader; it also travels as the description, which Orca reads after the name.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return parent_->items()->paintedItemValue(index_);
        return {};
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const auto* widget = static_cast<QWidget*>(parent_->object());
        const QRect local = parent_->items()->paintedItemRect(index_);
        return QRect(widget->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return isValid() ? parent_->items()->paintedItemRole() : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.disabled = !isValid() || !parent_->items()->paintedItemEnabled(index_);
        if (isValid() && parent_->items()->focusedPaintedItem() >= 0) {
            state.focusable = true;
            const auto* widget = static_cast<QWidget*>(parent_->object());
            state.focused = widget->hasFocus() && parent_->items()->focusedPaintedItem() == index_;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        if (role() == QAccessible::Button && !state().disabled)
            return {pressAction()};
        return {};
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && parent_->items()->paintedItemEnabled(index_))
            parent_->items()->pressPaintedItem(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }

private:
    PaintedWidgetInterface* parent_;
    int index_;
};

PaintedWidgetInterface::~PaintedWidgetInterface() {
    for (const auto& [index, id] : children_)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* PaintedWidgetInterface::item(int index) const {
    if (index < 0 || index >= items_->paintedItemCount())
        return nullptr;
    if (auto it = children_.find(index); it != children_.end())
        return QAccessible::accessibleInterface(it->second);
    auto* item = new ItemInterface(const_cast<PaintedWidgetInterface*>(this), index);
    children_.emplace(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface* PaintedWidgetInterface::child(int index) const {
    return index == 0 ? item(current()) : nullptr;
}

int PaintedWidgetInterface::indexOfChild(const QAccessibleInterface* child) const {
    if (const auto* item = dynamic_cast<const ItemInterface*>(child);
        item && item->parent() == this && item->index() == current())
        return 0;
    return -1;
}

QAccessibleInterface* PaintedWidgetInterface::childAt(int x, int y) const {
    const auto* widget = static_cast<QWidget*>(object());
    const int at = current();
    if (at >= 0 && items_->paintedItemRect(at).contains(widget->mapFromGlobal(QPoint(x, y))))
        return item(at);
    return nullptr;
}

QAccessibleInterface* PaintedWidgetInterface::focusChild() const {
    if (!widget()->hasFocus())
        return nullptr;
    return item(current());
}

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* items = dynamic_cast<PaintedItems*>(widget))
        return new PaintedWidgetInterface(widget, items);
    return nullptr;
}

} // namespace

std::optional<FocusRingBox> PaintedItems::focusRingBox(const QWidget* focused) const {
    // Only for the widget itself: a widget inside it has a ring of its own.
    if (dynamic_cast<const PaintedItems*>(focused) != this)
        return std::nullopt;
    const int item = focusedPaintedItem();
    if (item < 0)
        return std::nullopt;
    return FocusRingBox{QRectF(paintedItemRect(item)), paintedItemRadius(), std::nullopt, std::nullopt,
                        paintedItemHalo()};
}

void announcePaintedItemFocus(QWidget* widget, int index) {
    focusRingMoved(widget);
    // The event names the item by its place among the element's children, where the current item is the one.
    const auto* items = dynamic_cast<const PaintedItems*>(widget);
    QAccessibleEvent event(widget, QAccessible::Focus);
    event.setChild(items && items->focusedPaintedItem() == index ? 0 : -1);
    QAccessible::updateAccessibility(&event);
}

void installPaintedItemsAccessibility() {
    installAccessibleFactory("painted items", factory);
}

} // namespace drevan
