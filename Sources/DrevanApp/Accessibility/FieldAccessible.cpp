#include "DrevanApp/Accessibility/FieldAccessible.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/NumberField.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace drevan {

FieldAccessible::FieldAccessible(QLineEdit* field, QAccessible::Role role) : QAccessibleWidget(field, role) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
}

QLineEdit* FieldAccessible::field() const {
    return static_cast<QLineEdit*>(widget());
}

void* FieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
        return QAccessibleWidget::interface_cast(type);
    }
}

QAccessible::State FieldAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !field()->isReadOnly();
    s.readOnly = field()->isReadOnly();
    s.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    return s;
}

QString FieldAccessible::shownText() const {
    switch (field()->echoMode()) {
    case QLineEdit::Normal:
        return field()->text();
    case QLineEdit::NoEcho:
        return {};
    default:
        return QString(field()->text().size(), u'*');
    }
}

QString FieldAccessible::text(QAccessible::Text t) const {
    // Qt's own element fell back on the placeholder for the description, which a screen reader reads after
    // the name and the value; the name comes from the field's accessible name or its label, as Qt's did.
    if (t == QAccessible::Value)
        return shownText();
    return QAccessibleWidget::text(t);
}

void FieldAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (field()->isReadOnly())
        return;
    QString value = text;
    if (const QValidator* validator = field()->validator()) {
        int position = 0;
        if (validator->validate(value, position) != QValidator::Acceptable)
            return;
    }
    field()->setText(value);
}

void FieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && field()->hasSelectedText()) {
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
}

int FieldAccessible::selectionCount() const {
    return field()->hasSelectedText() ? 1 : 0;
}

void FieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void FieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        field()->deselect();
}

void FieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    field()->setSelection(startOffset, endOffset - startOffset);
}

int FieldAccessible::cursorPosition() const {
    return field()->cursorPosition();
}

void FieldAccessible::setCursorPosition(int position) {
    field()->setCursorPosition(position);
}

QString FieldAccessible::text(int startOffset, int endOffset) const {
    const QString all = shownText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int FieldAccessible::characterCount() const {
    return int(shownText().size());
}

QRect FieldAccessible::characterRect(int offset) const {
    const QString all = shownText();
    if (offset < 0 || offset >= all.size())
        return {};
    // The field lays its text out on one line; the caret at an offset is where that character starts.
    const QFontMetrics metrics(field()->font());
    const QRect caret = caretRect(offset);
    const int width = metrics.horizontalAdvance(all.at(offset));
    return QRect(field()->mapToGlobal(QPoint(caret.left(), caret.top())), QSize(width, caret.height()));
}

int FieldAccessible::offsetAtPoint(const QPoint& point) const {
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void FieldAccessible::scrollToSubstring(int startIndex, int) {
    // The field scrolls its text to show where its cursor is.
    field()->setCursorPosition(startIndex);
}

QString FieldAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // The whole text is one run with no attributes of its own. Runs of no characters, one at each offset as
    // Qt's own element gave, made Orca read a field one character short ("2 selected" for a selected "25",
    // "Archiv" for "Archive"): it takes each run to end where the next one starts.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void FieldAccessible::deleteText(int startOffset, int endOffset) {
    QString all = field()->text();
    all.remove(startOffset, endOffset - startOffset);
    field()->setText(all);
}

void FieldAccessible::insertText(int offset, const QString& text) {
    QString all = field()->text();
    all.insert(offset, text);
    field()->setText(all);
}

void FieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    QString all = field()->text();
    all.replace(startOffset, endOffset - startOffset, text);
    field()->setText(all);
}

QRect FieldAccessible::caretRect(int offset) const {
    // The field's own caret rectangle is not public: the caret at `offset` is found from the advance of the
    // text before it, placed as the field aligns its text.
    const QFontMetrics metrics(field()->font());
    const QRect contents = field()->contentsRect().marginsRemoved(field()->textMargins());
    const QString all = shownText();
    const int textWidth = metrics.horizontalAdvance(all);
    int left = contents.left() + 2;
    if (field()->alignment() & Qt::AlignHCenter)
        left = contents.center().x() - textWidth / 2;
    else if (field()->alignment() & Qt::AlignRight)
        left = contents.right() - 2 - textWidth;
    return QRect(left + metrics.horizontalAdvance(all.left(offset)), contents.top(), 1, contents.height());
}

namespace {

QAccessibleInterface* fieldFactory(const QString&, QObject* object) {
    auto* field = qobject_cast<QLineEdit*>(object);
    if (field && !isNumberField(field))
        return new FieldAccessible(field);
    return nullptr;
}

} // namespace

void installFieldAccessibility() {
    installAccessibleFactory("text field", fieldFactory);
}

bool holdsBackLeavingSelection(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::TextSelectionChanged)
        return false;
    const auto* field = qobject_cast<const QLineEdit*>(event.object());
    return field && !field->hasFocus();
}

} // namespace drevan
