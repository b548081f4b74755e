#pragma once

#include "DrevanApp/Accessibility/WindowActivation.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QString>

class QAccessibleInterface;

namespace drevan {

// What the app relies on of Qt's own AT-SPI bridge, which Qt keeps private and may change in any release,
// here and nowhere else (as Qt 6.4 has it):
// - its connection to the accessibility bus is the QDBusConnection called "a11y";
// - on it the application is the object /org/a11y/atspi/accessible/root, and every other element the object
//   /org/a11y/atspi/accessible/<QAccessible::uniqueId of the element>;
// - it tells screen readers a window was activated (window:activate, on which they read the window's name
//   before its focus) only for an element in the role Window (`activatedWindowRole`).
// QtAtSpiBridgeTest fails where the Qt in use no longer works so.
namespace QtAtSpiBridge {

// Qt's connection to the accessibility bus; not connected while no assistive technology has turned Qt's
// bridge on.
QDBusConnection connection();
// The object of `element` on that connection.
QString path(QAccessibleInterface* element);
// The object of the application.
QString rootPath();

} // namespace QtAtSpiBridge

// Sends AT-SPI's object:state-changed:<state> for `element` (on or off), as Qt's own bridge sends the states
// it forwards: from the application's connection to the accessibility bus, for the element's path there.
// Nothing is sent while no assistive technology has turned Qt's bridge on.
void relayStateChangeToAtSpi(QAccessibleInterface* element, const char* state, bool on);

} // namespace drevan
