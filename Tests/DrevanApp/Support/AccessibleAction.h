#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleInterface>
#include <QAccessibleTextInterface>
#include <QString>
#include <QWidget>

namespace drevan::testing {

// Runs a control's accessibility action ("Press", "Toggle"...) through the interface the desktop's AT-SPI
// bridge calls for a screen reader's DoAction; false when the control does not offer it.
inline bool accessibleAction(QWidget* control, const QString& action) {
    QAccessibleInterface* accessible = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// Replaces a text control's whole text as a screen reader's SetTextContents does; false when the control
// has no editable text.
inline bool accessibleSetText(QWidget* control, const QString& text) {
    QAccessibleInterface* accessible = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    if (!accessible || !accessible->editableTextInterface() || !accessible->textInterface())
        return false;
    accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), text);
    return true;
}

} // namespace drevan::testing
