/*
 * Builds what assistive technologies see of the session list: one list item per model row, and
 * under each session row one or two action leaves (the time cell, and the goal label on a focus
 * session). Rows and parts are made only when asked for, registered with QAccessible and cached,
 * rows by row number and parts by their Part value. The list deletes its rows and each row its
 * parts when destroyed, and forgetSessionRowElements drops cached rows from a number on. Most
 * queries check isValid against the model's current rows, so an element left over from a shrunk
 * list reports itself invalid.
 */
#include "DrevanApp/Sessions/SessionTableAccessible.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleLeaf.h"
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanApp/Sessions/SessionTableView.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <array>
#include <unordered_map>

namespace drevan {

namespace {

class RowAccessible;

// The list as assistive technologies see it: one list item per row, in the rows' order, so the list's own
// focus announcements (which name the current row by its number) reach the right item.
class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(SessionListView* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListAccessible() override;

    SessionListView* list() const { return static_cast<SessionListView*>(widget()); }

    // The count follows the model, so a child's index is always its row number.
    int childCount() const override { return list()->tableModel()->rowCount(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // A row counts as focused only while the list widget itself holds keyboard focus.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = list()->currentIndex();
        return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }
    // Deleting through QAccessible also runs each row's destructor, which deletes the parts it
    // registered; erase hands back the next entry, so the walk goes on after a removal. Rows from
    // first on are made afresh when next asked for.
    void forgetRowsFrom(int first) {
        for (auto row = rows_.begin(); row != rows_.end();) {
            if (row->first >= first) {
                QAccessible::deleteAccessibleInterface(row->second);
                row = rows_.erase(row);
            } else {
                ++row;
            }
        }
    }

private:
    // Row number to registered id; mutable because child() fills it from const queries.
    mutable std::unordered_map<int, QAccessible::Id> rows_;
};

// The parts of a session row a user acts on: the time cell, which opens the details, and a focus row's goal
// menu.
enum class Part { details, goalMenu };

class PartAccessible final : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    PartAccessible(RowAccessible* row, Part part) : row_(row), part_(part) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override {
        // Details acts as a plain button; the goal part is a menu button, since it opens a menu.
        return part_ == Part::details ? QAccessible::Button : QAccessible::ButtonMenu;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid())
            return {};
        if (part_ == Part::details)
            return {pressAction()};
        // Both actions of the goal part open the menu (see doAction).
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    Part part() const { return part_; }

private:
    RowAccessible* row_;
    Part part_;
};

class RowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(ListAccessible* list, int row) : list_(list), row_(row) {}
    ~RowAccessible() override {
        // A zero id marks a part that was never made.
        for (const QAccessible::Id id : parts_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    SessionListView* view() const { return list_->list(); }
    int row() const { return row_; }
    QModelIndex index() const { return view()->tableModel()->index(row_); }
    bool isSession() const { return isValid() && view()->tableModel()->session(row_); }
    bool isFocusSession() const {
        return isSession() && index().data(SessionTableModel::IsFocusRole).toBool();
    }

    bool isValid() const override { return list_->isValid() && row_ < view()->tableModel()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_->window(); }
    QAccessibleInterface* parent() const override { return list_; }
    int childCount() const override {
        if (!isSession())
            return 0;
        // Parts follow Part's order, so a child index equals its Part value: 0 for details, 1 for
        // the goal menu. Only a focus session has both.
        return isFocusSession() ? 2 : 1;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto part = static_cast<std::size_t>(index);
        if (parts_[part])
            return QAccessible::accessibleInterface(parts_[part]);
        // const_cast because child() is const but a part needs a row it can call into.
        auto* made = new PartAccessible(const_cast<RowAccessible*>(this), static_cast<Part>(index));
        parts_[part] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* part = dynamic_cast<const PartAccessible*>(child);
        // A part's index is its Part value, but only when this row is its parent.
        return part && part->parent() == this ? static_cast<int>(part->part()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Parts are tried in order, so where their rectangles overlap, details wins.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* part = child(i); part->rect().contains(x, y))
                return part;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return index().data(SessionTableModel::RowAccessibleRole).toString();
        // The menu key on a focus row opens its goal menu, which nothing on the row says to the ear.
        if (t == QAccessible::Description && isFocusSession())
            return kGoalMenuKeyHint;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // visualRect is in viewport coordinates, and globalRect turns it into screen coordinates.
    QRect rect() const override { return isValid() ? globalRect(view()->visualRect(index())) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = view()->hasFocus() && view()->currentIndex().row() == row_;
        // A row outside the part of the list in sight is marked both offscreen and invisible.
        if (!view()->areaInSight().intersects(view()->visualRect(index()))) {
            state.offscreen = true;
            state.invisible = true;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // Press does what Return does on the row; a focus row also opens its goal menu as the context-menu key
    // does.
    QStringList actionNames() const override {
        if (!isValid())
            return {};
        QStringList names{pressAction()};
        if (isFocusSession())
            names << showMenuAction();
        // Set Focus is offered on every valid row, always last.
        return names << setFocusAction();
    }
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        if (name == pressAction())
            view()->activateRow(row_);
        else if (name == showMenuAction())
            view()->openGoalMenu(row_);
        else if (name == setFocusAction())
            view()->focusRow(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // A rectangle of the viewport in screen coordinates.
    QRect globalRect(const QRect& local) const {
        // An invalid local rectangle stays an empty one rather than being moved to the viewport's
        // origin.
        return local.isValid() ? QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size())
                               : QRect();
    }

private:
    ListAccessible* list_;
    int row_;
    // Ids indexed by Part value; 0 until that part is first asked for.
    mutable std::array<QAccessible::Id, 2> parts_{};
};

// Deleting a row also deletes its parts, through the row's destructor.
ListAccessible::~ListAccessible() {
    for (const auto& [row, id] : rows_)
        QAccessible::deleteAccessibleInterface(id);
}

// Each row number keeps one registered element until forgetRowsFrom or the list's destruction, so
// asking twice gives the same element.
QAccessibleInterface* ListAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = rows_.find(index); found != rows_.end())
        return QAccessible::accessibleInterface(found->second);
    auto* row = new RowAccessible(const_cast<ListAccessible*>(this), index);
    rows_.emplace(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const RowAccessible*>(child);
    // A row that has fallen past the end of the model gives -1.
    return row && row->parent() == this && row->isValid() ? row->row() : -1;
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const {
    // x and y are in screen coordinates, so they are mapped into the viewport before the lookup.
    const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

// Details needs a session row; the goal menu needs a focus session row.
bool PartAccessible::isValid() const {
    if (!row_->isSession())
        return false;
    return part_ == Part::details || row_->isFocusSession();
}

QWindow* PartAccessible::window() const {
    return row_->window();
}

QAccessibleInterface* PartAccessible::parent() const {
    return row_;
}

QString PartAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    const QModelIndex index = row_->index();
    const bool details = part_ == Part::details;
    switch (t) {
    case QAccessible::Name:
        return index
            .data(details ? SessionTableModel::TimeAccessibleRole : SessionTableModel::GoalAccessibleRole)
            .toString();
    case QAccessible::Value:
        return details ? QString() : index.data(SessionTableModel::GoalAccessibleValueRole).toString();
    case QAccessible::Description:
        return index.data(details ? SessionTableModel::TimeToolTipRole : SessionTableModel::GoalToolTipRole)
            .toString();
    default:
        return {};
    }
}

QRect PartAccessible::rect() const {
    if (!isValid())
        return {};
    const int row = row_->row();
    return row_->globalRect(part_ == Part::details ? row_->view()->timeCellRect(row)
                                                   : row_->view()->goalLabelRect(row));
}

QAccessible::State PartAccessible::state() const {
    // A part takes its row's offscreen and invalid flags but never focus, since the keyboard's
    // place is the row.
    QAccessible::State state = row_->state();
    state.focusable = false;
    state.focused = false;
    if (part_ == Part::goalMenu)
        state.hasPopup = true;
    return state;
}

void PartAccessible::doAction(const QString& name) {
    if (!isValid())
        return;
    // Details answers only Press; the goal part opens the menu on either Press or Show Menu.
    if (part_ == Part::details && name == pressAction())
        row_->view()->activateRow(row_->row());
    else if (part_ == Part::goalMenu && (name == pressAction() || name == showMenuAction()))
        row_->view()->openGoalMenu(row_->row());
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // QAccessibleWidget needs a widget, so the object is checked before the static_cast; the name
    // carries the namespace as the meta-object reports it.
    if (className == QLatin1String("drevan::SessionListView") && object && object->isWidgetType())
        return new ListAccessible(static_cast<SessionListView*>(object));
    return nullptr;
}

} // namespace

void installSessionTableAccessibility() {
    installAccessibleFactory("session table", factory);
}

void forgetSessionRowElements(SessionListView* list, int first) {
    // queryAccessibleInterface gives the list's element, made by the factory when needed; the
    // dynamic_cast leaves elements of any other kind alone.
    if (auto* element = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(list)))
        element->forgetRowsFrom(first);
}

} // namespace drevan
