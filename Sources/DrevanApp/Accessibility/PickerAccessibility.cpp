/*
 * Gives each combo box marked by readPickerByItsLabel its own screen-reader element. The factory
 * builds PickerAccessible only for pickers that carry the kReadByLabel property, and that element
 * reports the current choice as both its value and its description. It exposes one ListItem leaf
 * per row; each leaf is made on first request, registered with Qt and kept by row for as long as
 * the element lives. When the choice changes, readPickerByItsLabel tells screen readers of a
 * description change and, in a focused and closed picker, sends a focus event on the chosen row's
 * leaf.
 */
#include "DrevanApp/Accessibility/PickerAccessibility.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleLeaf.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace drevan {

namespace {

// A dynamic property set by readPickerByItsLabel; the factory reads it as an element is made and
// builds the custom element only where it is true.
constexpr char kReadByLabel[] = "drevanReadByLabel";

// One choice of a picker, which a screen reader is told of as the focused item when Down or Up in the closed
// picker makes it the choice.
class PickerChoiceAccessible final : public AccessibleLeaf {
public:
    PickerChoiceAccessible(QComboBox* picker, int row) : picker_(picker), row_(row) {}

    // A destroyed picker, or a row past the picker's current count, makes the leaf invalid, and an
    // invalid leaf reports no name and an empty state.
    bool isValid() const override { return picker_ && row_ < picker_->count(); }
    QWindow* window() const override { return picker_ ? picker_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(picker_); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? picker_->itemText(row_) : QString();
    }
    // Every row reports the picker's own rectangle on screen, since in the closed picker only the
    // chosen row shows, in the picker's place.
    QRect rect() const override {
        return picker_ ? QRect(picker_->mapToGlobal(QPoint(0, 0)), picker_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool chosen = picker_->currentIndex() == row_;
        state.selectable = true;
        state.selected = chosen;
        state.focusable = true;
        state.focused = chosen && picker_->hasFocus();
        // Rows that are not chosen are marked invisible. The chosen row is focused only while the
        // picker holds the focus, so the item named by the Focus event reports itself as focused.
        state.invisible = !chosen;
        return state;
    }

private:
    QPointer<QComboBox> picker_;
    int row_;
};

class PickerAccessible final : public QAccessibleWidget {
public:
    explicit PickerAccessible(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}
    // The leaves were registered with Qt by child(), so they are deleted here by id, together with
    // this element.
    ~PickerAccessible() override {
        for (QAccessible::Id id : std::as_const(choices_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return picker()->count(); }
    // Leaves are made on first request and their ids cached by row: asking twice for row 2 returns
    // the same registered element.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= picker()->count())
            return nullptr;
        if (!choices_.contains(index))
            choices_.insert(
                index, QAccessible::registerAccessibleInterface(new PickerChoiceAccessible(picker(), index)));
        return QAccessible::accessibleInterface(choices_.value(index));
    }
    // Only leaves already made are scanned, so a child that was never handed out is not found and
    // gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = choices_.cbegin(); it != choices_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    // There is no hit testing by point, since the rows have no places of their own on screen.
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        // Value and Description both give the current choice, so the choice is read after the
        // name.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return picker()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names;
        if (picker()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        // Both actions open the pop-up list, and neither does anything while the picker is
        // disabled.
        if (name == showMenuAction() || name == pressAction()) {
            if (picker()->isEnabled())
                picker()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QComboBox* picker() const { return static_cast<QComboBox*>(widget()); }

    mutable QHash<int, QAccessible::Id> choices_;
};

QAccessibleInterface* pickerAccessibleFactory(const QString&, QObject* object) {
    auto* picker = qobject_cast<QComboBox*>(object);
    // Only marked pickers get this element; for any other object the factory returns null and
    // makes nothing.
    if (picker && picker->property(kReadByLabel).toBool())
        return new PickerAccessible(picker);
    return nullptr;
}

} // namespace

void readPickerByItsLabel(QComboBox* picker) {
    installAccessibleFactory("picker", pickerAccessibleFactory);
    picker->setProperty(kReadByLabel, true);
    QObject::connect(picker, &QComboBox::currentTextChanged, picker, [picker] {
        QAccessibleEvent changed(picker, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
        // Qt 6.4 tells a description change without the text, which Orca cannot speak: a new choice made in
        // the closed picker (Down, Up) is told as its item taking the focus, as a screen reader hears a list.
        if (picker->hasFocus() && !picker->view()->isVisible() && picker->currentIndex() >= 0) {
            // setChild makes the event name the chosen row, whose leaf reports itself focused as
            // state() sets out.
            QAccessibleEvent chosen(picker, QAccessible::Focus);
            chosen.setChild(picker->currentIndex());
            QAccessible::updateAccessibility(&chosen);
        }
    });
}

} // namespace drevan
