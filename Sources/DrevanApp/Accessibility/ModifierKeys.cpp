/*
 * Tells whether a Qt key code is a modifier or lock key by matching it against a fixed list; any
 * other code, unknown ones included, gives false.
 */
#include "DrevanApp/Accessibility/ModifierKeys.h"

#include <Qt>

namespace drevan {

bool isModifierOrLockKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace drevan
