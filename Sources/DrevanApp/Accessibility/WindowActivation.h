#pragma once

#include <QAccessible>

namespace drevan {

// The role a window's element takes for screen readers to hear of its activation, on which they read the
// window's name before its focus: Qt's bridge to them tells it only of an element in the role Window, whatever
// the window shows (the panel, a sheet). QtAtSpiBridgeTest fails where the Qt in use no longer works so.
constexpr QAccessible::Role activatedWindowRole = QAccessible::Window;

} // namespace drevan
