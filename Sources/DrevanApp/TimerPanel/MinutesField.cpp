/*
 * A frameless, centred minutes line edit drawn over the ring, which turns Return, Enter, Escape
 * and focus loss into commit or cancel signals and keeps its ink colour and transparent base in
 * step with palette changes.
 */
#include "DrevanApp/TimerPanel/MinutesField.h"

#include "DrevanApp/Theme/Theme.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace drevan {

MinutesField::MinutesField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setAccessibleName(QStringLiteral("Default focus minutes"));
    setTextPixelSize(40);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyLook();
}

void MinutesField::setBoundText(const QString& text) {
    if (this->text() != text) {
        setText(text);
    }
}

void MinutesField::setTextPixelSize(int pixelSize) {
    setFont(Theme::font(pixelSize, QFont::Light));
}

void MinutesField::focusOnNextTurn() {
    // The QPointer lets the deferred call notice a field deleted in the meantime; a hidden or
    // windowless field is left unfocused.
    QTimer::singleShot(0, this, [field = QPointer<MinutesField>(this)] {
        if (!field || !field->window() || !field->isVisible()) {
            return;
        }
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

void MinutesField::keyPressEvent(QKeyEvent* event) {
    // Hidden, the field may still hold the focus for a moment; the key then belongs to what is on screen.
    if (!isVisible()) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Accepted and not handed to QLineEdit, so only this signal answers the key and the owner
        // decides what a commit does.
        emit commitRequested();
        return;
    case Qt::Key_Escape:
        event->accept();
        emit cancelRequested();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void MinutesField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Runs after the base handling for every focus loss, whatever its reason, so an unchanged text
    // still closes the editor.
    emit commitRequested();
}

void MinutesField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyLook();
    }
}

void MinutesField::applyLook() {
    // Drawn straight on the ring: no background, the ink colour of the scheme.
    QPalette p = palette();
    const QColor ink = Theme::color(IceSilver::ink, this);
    // setPalette sends a PaletteChange that calls this again, so returning when both colours
    // already match ends that loop.
    if (p.color(QPalette::Text) == ink && p.color(QPalette::Base) == Qt::transparent) {
        return;
    }
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

} // namespace drevan
