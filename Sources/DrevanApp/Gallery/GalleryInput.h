#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace drevan {

// A real mouse click (press and release through the application, which moves the keyboard focus as the
// button's focus policy says) on the shown sidebar row of a page. A view made by clicking a row the window
// lacks would show something else under the view's name: throws std::runtime_error instead.
void clickPageRow(QWidget& window, const QString& title);

// Real presses of `key` (with `modifiers`) on the control that has the focus in `window`, as the keyboard
// sends them: the window then shows the keyboard focus where they leave it. A view drawn as keys leave it
// draws where the user's keys go.
void pressKey(QWidget& window, Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace drevan
