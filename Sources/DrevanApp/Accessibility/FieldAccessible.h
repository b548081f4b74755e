#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace drevan {

// A text field as screen readers meet it: an editable text holding the field's text, named by its accessible
// name (else its label), and described by its own description only. Qt's own element described a field by its
// placeholder, so Orca read "Add a goal…" again after the name that already said what the field is for, and
// after what was typed over it.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QLineEdit* field, QAccessible::Role role = QAccessible::EditableText);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editable text.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    QLineEdit* field() const;

private:
    // The field's text as it shows: dots for a password.
    QString shownText() const;
    QRect caretRect(int offset) const;
};

// Makes every text field of the app such a field (a number field stays the spin button it is made). Set once
// at start-up, before a screen reader has met a field.
void installFieldAccessibility();

// Whether `event` is Qt's word that a field the keyboard has left no longer has its text selected, which is
// held back. A field unselects its text as it loses the focus, which by then has already gone to the next
// control, though a screen reader has not yet been told so: Orca read it as the field's, "Text unselected.",
// before the next control.
bool holdsBackLeavingSelection(const QAccessibleEvent& event);

} // namespace drevan
