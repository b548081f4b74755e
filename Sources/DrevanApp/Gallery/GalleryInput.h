#pragma once

#include <QString>

class QWidget;

namespace drevan {

// A real mouse click (press and release through the application, which moves the keyboard focus as the
// button's focus policy says) on the shown sidebar row of a page. A view made by clicking a row the window
// lacks would show something else under the view's name: throws std::runtime_error instead.
void clickPageRow(QWidget& window, const QString& title);

} // namespace drevan
