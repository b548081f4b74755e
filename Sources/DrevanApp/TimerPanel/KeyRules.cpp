/*
 * Decides whether a key press counts for the pane's key monitors: any of Shift, Control, Alt or
 * Meta refuses it, and arrows also need the anchor's window and an overlapping edited field.
 */
#include "DrevanApp/TimerPanel/KeyRules.h"

namespace drevan {

bool keyModifiersAllowed(Qt::KeyboardModifiers modifiers) {
    return !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool escapeCounts(const KeyPress& press) {
    return press.key == Qt::Key_Escape && press.inAnchorWindow && keyModifiersAllowed(press.modifiers);
}

namespace {

std::optional<int> arrowStep(const KeyPress& press, int downStep) {
    if ((press.key != Qt::Key_Down && press.key != Qt::Key_Up) || !keyModifiersAllowed(press.modifiers) ||
        !press.inAnchorWindow || !press.editedFieldOverlaps) {
        return std::nullopt;
    }
    // Down yields downStep and Up its negation: search passes +1, estimate −1.
    return press.key == Qt::Key_Down ? downStep : -downStep;
}

} // namespace

std::optional<int> searchArrowStep(const KeyPress& press) {
    return arrowStep(press, +1);
}

std::optional<int> estimateArrowStep(const KeyPress& press) {
    return arrowStep(press, -1);
}

} // namespace drevan
