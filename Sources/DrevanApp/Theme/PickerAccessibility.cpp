/*
 * Gives marked combo boxes an element that reports their current choice as both value and
 * description, and that opens the popup on press or show-menu. readPickerByItsLabel marks a
 * picker, installs the factory once per process, and announces each change of choice as a
 * description change.
 */
#include "DrevanApp/Theme/PickerAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace drevan {

namespace {

constexpr char kReadByLabel[] = "drevanReadByLabel";

class PickerAccessible final : public QAccessibleWidget {
public:
    explicit PickerAccessible(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // Only the value and description are replaced. The name still comes from the widget's
        // default, so a name taken from a label is left alone.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return picker()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names;
        // Actions are listed only while the picker is enabled. doAction checks again, since a
        // caller may act on a list fetched earlier.
        if (picker()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (picker()->isEnabled())
                picker()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QComboBox* picker() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* pickerAccessibleFactory(const QString&, QObject* object) {
    auto* picker = qobject_cast<QComboBox*>(object);
    // Unmarked combo boxes return nullptr and keep Qt's own element.
    if (picker && picker->property(kReadByLabel).toBool())
        return new PickerAccessible(picker);
    return nullptr;
}

} // namespace

void readPickerByItsLabel(QComboBox* picker) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pickerAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    picker->setProperty(kReadByLabel, true);
    // A screen reader says a new choice of the focused picker when its description changes.
    QObject::connect(picker, &QComboBox::currentTextChanged, picker, [picker] {
        QAccessibleEvent changed(picker, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

} // namespace drevan
