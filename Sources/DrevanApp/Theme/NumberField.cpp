/*
 * Turns chosen QLineEdits into spin-button elements for assistive technologies. markNumberField
 * tags a field with a marker property and its bounds, and installs a factory once per process.
 * That factory builds NumberFieldAccessible only for tagged fields. The element reads its value,
 * text and editable-text answers straight from the line edit and takes its bounds from the field's
 * properties. After code changes the number, it calls tellNumberChanged so that screen readers get
 * the new value.
 */
#include "DrevanApp/Theme/NumberField.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace drevan {

namespace {

// The marker and the bounds are dynamic properties on the field itself, so the element the factory
// creates later reads them back instead of holding its own copy.
constexpr char kNumberField[] = "drevanNumberField";
constexpr char kLeast[] = "drevanNumberLeast";
constexpr char kGreatest[] = "drevanNumberGreatest";

class NumberFieldAccessible final : public QAccessibleWidget,
                                    public QAccessibleValueInterface,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface {
public:
    // It is built with the SpinBox role, so the field is presented as a number control and not as
    // plain text.
    explicit NumberFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    }

    // Each extra interface is returned as a pointer to its own base. The static_cast matters
    // because multiple inheritance places each base at a different address. Any other type falls
    // back to the widget's interfaces.
    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // The value is the raw text. A field without an accessible name is named by its placeholder.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return field()->text();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return field()->placeholderText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && !field()->isReadOnly())
            field()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // Value: the number shown, none while the text is not one.
    QVariant currentValue() const override {
        bool ok = false;
        // The text is trimmed so that surrounding spaces still parse: " 12 " gives 12, while "1 2"
        // fails.
        const int number = field()->text().trimmed().toInt(&ok);
        return ok ? QVariant(number) : QVariant(0);
    }
    // The request is ignored while the field cannot be edited, or when the number lies outside the
    // bounds. With bounds 1 and 60, a request for 61 leaves the text as it was.
    void setCurrentValue(const QVariant& value) override {
        if (!field()->isEnabled() || field()->isReadOnly())
            return;
        const int number = value.toInt();
        if (number < least() || number > greatest())
            return;
        field()->setText(QString::number(number));
    }
    // The step of 1 limits the value to whole numbers. The bounds are those given to
    // markNumberField.
    QVariant maximumValue() const override { return greatest(); }
    QVariant minimumValue() const override { return least(); }
    QVariant minimumStepSize() const override { return 1; }

    // Text: the field's own, as its default element gives it.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // A QLineEdit has at most one selection, so only index 0 can report one. Otherwise both
        // offsets stay 0.
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0)
            return;
        // QLineEdit::setSelection takes a start and a length, so the end offset becomes a length:
        // offsets 2 to 5 select three characters.
        field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        const QString all = field()->text();
        // Both offsets are clamped to the text, so a request past its end returns less or nothing.
        // For "42", text(1, 9) gives "2" and text(5, 9) gives "".
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString all = field()->text();
        // An offset outside the text gets an empty rectangle.
        if (offset < 0 || offset >= all.size())
            return {};
        // The field lays its text out on one line; the caret at an offset is where that character starts.
        const QFontMetrics metrics(field()->font());
        const QRect caret = caretRect(offset);
        // The width is the advance of that one character. The rectangle is moved to global
        // coordinates because positions are reported on screen.
        const int width = metrics.horizontalAdvance(all.at(offset));
        return QRect(field()->mapToGlobal(QPoint(caret.left(), caret.top())), QSize(width, caret.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        // This is the reverse of characterRect: a screen point is mapped into the field and then
        // to the caret position nearest it.
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    // No scrolling is done, and attributes reports no styled run: the run starts and ends at the
    // offset asked about.
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override {
        // Each edit rebuilds the whole text and sets it. setText emits textChanged, just as typing
        // does.
        QString all = field()->text();
        all.remove(startOffset, endOffset - startOffset);
        field()->setText(all);
    }
    void insertText(int offset, const QString& text) override {
        QString all = field()->text();
        all.insert(offset, text);
        field()->setText(all);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        QString all = field()->text();
        all.replace(startOffset, endOffset - startOffset, text);
        field()->setText(all);
    }

private:
    // The static_cast holds because the factory creates this element only for objects that
    // qobject_cast to QLineEdit.
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    int least() const { return field()->property(kLeast).toInt(); }
    int greatest() const { return field()->property(kGreatest).toInt(); }
    QRect caretRect(int offset) const {
        // The field's own caret rectangle is not public: the caret at `offset` is found from the advance of
        // the text before it, placed as the field aligns its text.
        const QFontMetrics metrics(field()->font());
        const QRect contents = field()->contentsRect();
        const QString all = field()->text();
        const int textWidth = metrics.horizontalAdvance(all);
        // Left-aligned text starts just inside the contents. Centred text starts half its width
        // left of the centre, and right-aligned text ends just inside the right edge. The advance
        // of the text before the offset is then added: for "42" at offset 1, that is the advance
        // of "4".
        int left = contents.left() + 2;
        if (field()->alignment() & Qt::AlignHCenter)
            left = contents.center().x() - textWidth / 2;
        else if (field()->alignment() & Qt::AlignRight)
            left = contents.right() - 2 - textWidth;
        return QRect(left + metrics.horizontalAdvance(all.left(offset)), contents.top(), 1, contents.height());
    }
};

// Returning nullptr for anything that is not a marked line edit lets Qt use other factories or its
// own default element.
QAccessibleInterface* numberFieldFactory(const QString&, QObject* object) {
    auto* field = qobject_cast<QLineEdit*>(object);
    if (field && field->property(kNumberField).toBool())
        return new NumberFieldAccessible(field);
    return nullptr;
}

} // namespace

void markNumberField(QLineEdit* field, int least, int greatest) {
    // The static is initialised once per process, so marking many fields installs a single
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(numberFieldFactory);
        return true;
    }();
    (void)installed;
    field->setProperty(kNumberField, true);
    field->setProperty(kLeast, least);
    field->setProperty(kGreatest, greatest);
    // Setting the field's name or text may already have made it a text element (with accessibility up);
    // that one is dropped so the next look makes the spin button.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field);
    // An element that already has the SpinBox role is kept, so marking the same field again does
    // not rebuild it.
    if (made && made->role() != QAccessible::SpinBox)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void tellNumberChanged(QLineEdit* field) {
    bool ok = false;
    const int number = field->text().trimmed().toInt(&ok);
    // The event carries the parsed number, or 0 when the text is not a number.
    QAccessibleValueChangeEvent changed(field, ok ? number : 0);
    QAccessible::updateAccessibility(&changed);
}

} // namespace drevan
