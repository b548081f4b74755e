#include "DrevanApp/Accessibility/NumberField.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/FieldAccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <QVariant>

#include <optional>

namespace drevan {

namespace {

constexpr char kNumberField[] = "drevanNumberField";
constexpr char kLeast[] = "drevanNumberLeast";
constexpr char kGreatest[] = "drevanNumberGreatest";
// Set while a screen reader's call into the field's element changes the field's text.
constexpr char kEditedByElement[] = "drevanNumberEditedByElement";
// Set from the field's taking the focus to the end of that turn, while Qt selects its number.
constexpr char kTakingFocus[] = "drevanNumberTakingFocus";

// Marks `field` as changed from inside its own element for as long as it lives.
class ElementEdit final {
public:
    explicit ElementEdit(QLineEdit* field) : field_(field), was_(field->property(kEditedByElement).toBool()) {
        field_->setProperty(kEditedByElement, true);
    }
    ~ElementEdit() { field_->setProperty(kEditedByElement, was_); }
    ElementEdit(const ElementEdit&) = delete;
    ElementEdit& operator=(const ElementEdit&) = delete;

private:
    QLineEdit* field_;
    bool was_;
};

// The whole number `field` holds, if it holds one.
std::optional<int> number(const QLineEdit* field) {
    bool ok = false;
    const int shown = field->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(shown) : std::nullopt;
}

// The number, when the field holds one, and its bounds: the value a screen reader reads. A field that holds
// none (empty, or not a number yet) offers no value at all: Qt's bridge passes every value on as a number,
// and Orca read an empty field as "0". Whether it offers one is fixed as the element is made, as a screen
// reader keeps what an element offers for as long as it knows it; `matchNumber` makes a new element where the
// field now holds a number and its element offers none, or the other way round.
class NumberFieldAccessible final : public FieldAccessible, public QAccessibleValueInterface {
public:
    explicit NumberFieldAccessible(QLineEdit* field)
        : FieldAccessible(field, QAccessible::SpinBox), offersValue_(number(field).has_value()) {}

    bool offersValue() const { return offersValue_; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return field()->placeholderText();
        return FieldAccessible::text(t);
    }
    using FieldAccessible::text;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return offersValue_ ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        return FieldAccessible::interface_cast(type);
    }

    QVariant currentValue() const override {
        const std::optional<int> shown = number(field());
        return shown ? QVariant(*shown) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        if (!field()->isEnabled() || field()->isReadOnly())
            return;
        const int wanted = value.toInt();
        if (wanted < least() || wanted > greatest())
            return;
        const ElementEdit edit(field());
        field()->setText(QString::number(wanted));
    }

    // A screen reader's edits, each made as this element's.
    void setText(QAccessible::Text t, const QString& text) override {
        const ElementEdit edit(field());
        FieldAccessible::setText(t, text);
    }
    void deleteText(int startOffset, int endOffset) override {
        const ElementEdit edit(field());
        FieldAccessible::deleteText(startOffset, endOffset);
    }
    void insertText(int offset, const QString& text) override {
        const ElementEdit edit(field());
        FieldAccessible::insertText(offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const ElementEdit edit(field());
        FieldAccessible::replaceText(startOffset, endOffset, text);
    }
    QVariant maximumValue() const override { return greatest(); }
    QVariant minimumValue() const override { return least(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    int least() const { return field()->property(kLeast).toInt(); }
    int greatest() const { return field()->property(kGreatest).toInt(); }

    bool offersValue_;
};

// Drops the element of `field` where it offers a value and the field holds no number, or the other way
// round, so that the next look makes one that matches; answers whether it did.
bool matchNumber(QLineEdit* field) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field);
    const auto* element = dynamic_cast<NumberFieldAccessible*>(made);
    if (!element || element->offersValue() == number(field).has_value())
        return false;
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    return true;
}

// A field whose number comes or goes while the keyboard is elsewhere, or as the keyboard leaves it, gets an
// element that matches before a screen reader next reads it. While it has the keyboard its element stays the
// one the screen reader is reading. A change a screen reader makes through the element itself is matched
// once its call has returned, on the next turn: freed inside the call, the element would go on in freed
// memory.
class NumberMatcher final : public QObject {
public:
    explicit NumberMatcher(QLineEdit* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (field_->hasFocus())
                return;
            if (!field_->property(kEditedByElement).toBool()) {
                matchNumber(field_);
                return;
            }
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!field_->hasFocus())
                        matchNumber(field_);
                },
                Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::FocusOut)
            matchNumber(field_);
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* field_;
};

// Marks the field as taking the focus for the rest of the turn in which it takes it: the selection Qt makes
// then (the number selected, as Tab selects a field's text) is the field's own doing, not the user's.
class FocusTaking final : public QObject {
public:
    explicit FocusTaking(QLineEdit* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::FocusIn &&
            !field_->property(kTakingFocus).toBool()) {
            field_->setProperty(kTakingFocus, true);
            QMetaObject::invokeMethod(
                this, [this] { field_->setProperty(kTakingFocus, false); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* field_;
};

QAccessibleInterface* numberFieldFactory(const QString&, QObject* object) {
    auto* field = qobject_cast<QLineEdit*>(object);
    if (field && field->property(kNumberField).toBool())
        return new NumberFieldAccessible(field);
    return nullptr;
}

} // namespace

bool isNumberField(const QLineEdit* field) {
    return field->property(kNumberField).toBool();
}

void markNumberField(QLineEdit* field, int least, int greatest, const QString& unit) {
    installAccessibleFactory("number field", numberFieldFactory);
    field->setProperty(kNumberField, true);
    field->setProperty(kLeast, least);
    field->setProperty(kGreatest, greatest);
    new NumberMatcher(field);
    new FocusTaking(field);
    // Setting the field's name or text may already have made it a text element (with accessibility up);
    // that one is dropped so the next look makes the spin button.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field);
    if (made && made->role() != QAccessible::SpinBox)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    if (!unit.isEmpty())
        field->setAccessibleDescription(unit);
}

bool holdsBackArrivalSelection(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::TextSelectionChanged)
        return false;
    const auto* field = qobject_cast<const QLineEdit*>(event.object());
    return field && isNumberField(field) && field->property(kTakingFocus).toBool();
}

void tellNumberChanged(QLineEdit* field) {
    // The number stepped to is selected, as a spin box selects it: typed over, it is replaced, and a screen
    // reader that read the number before selected (as Tab leaves it) says "Text unselected" no more.
    field->selectAll();
    // A field that had no number has an element that offers no value, which a screen reader would not read
    // again: the new element is told as the focus, read whole with the number.
    if (matchNumber(field) && field->hasFocus()) {
        AccessibleAnnouncements::announceNewElement(field);
        return;
    }
    const std::optional<int> shown = number(field);
    if (!shown)
        return;
    QAccessibleValueChangeEvent changed(field, *shown);
    QAccessible::updateAccessibility(&changed);
}

} // namespace drevan
