#pragma once

class QAbstractButton;
class QKeyEvent;

namespace drevan {

// Return or Enter on a focused button clicks it, as Space does; answers whether the key was taken.
bool clickOnReturn(QAbstractButton* button, QKeyEvent* event);

} // namespace drevan
