#pragma once

#include <QAccessible>
#include <QStringList>

namespace drevan {

// Every accessibility factory of the app is installed through here, once, however often it is asked: each
// before the first widget it serves exists, as a screen reader that has met a widget keeps the element it
// was given for it.
//
// Qt 6.4 asks for an object's element (QAccessible::queryAccessibleInterface, qaccessible.cpp) class by
// class, from the object's own class up to QObject, and for each class asks the installed factories from the
// last installed to the first; the first that answers gives the element, kept for the object's life. Where
// two factories would take the same object, the one installed later wins, and as each is installed when its
// first widget is made, that order is the order in which the app first made those widgets. So each factory
// takes only the widgets no other takes (the plain field's leaves number fields to the number field's);
// installedAccessibleFactories() lists them in the order Qt asks them.
void installAccessibleFactory(const char* name, QAccessible::InterfaceFactory factory);

// The names of the factories installed so far, in the order Qt asks them: the last installed first.
QStringList installedAccessibleFactories();

} // namespace drevan
