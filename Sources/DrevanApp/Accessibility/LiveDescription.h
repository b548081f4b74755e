#pragma once

#include <QString>

#include <functional>

class QAbstractButton;

namespace drevan {

// Gives `button` a description a screen reader reads from `describe` whenever it asks, as the keyboard lands
// on the button: what changes by the second beside it (the sidebar card's running time and goal). Set on the
// widget, such a text is told to screen readers at every change, and Orca speaks a new description of the
// control it is on: the time again each second while the keyboard stays. Read as asked, it is never told,
// and Orca reads the one of the moment each time the keyboard comes to the button. The button is heard as a
// push button by its own name. Called as the button is made, before a screen reader has met it.
void describeLive(QAbstractButton* button, std::function<QString()> describe);

} // namespace drevan
