#include "DrevanApp/Accessibility/KeyboardActivation.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace drevan {

bool clickOnReturn(QAbstractButton* button, QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReturn || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    event->accept();
    if (!event->isAutoRepeat())
        button->click();
    return true;
}

} // namespace drevan
