#pragma once

#include <Qt>

#include <optional>

namespace drevan {

// What a key monitor knows about one key press. `inAnchorWindow`: the press went to the window that holds
// the monitor's anchor; `editedFieldOverlaps`: a line edit has focus there and overlaps the anchor.
struct KeyPress final {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool inAnchorWindow = false;
    bool editedFieldOverlaps = false;
};

// Shift, Control, Alt and Meta refuse a key; the keypad flag, which arrow keys may carry, does not.
bool keyModifiersAllowed(Qt::KeyboardModifiers modifiers);

// Escape for the pane's draft: plain Escape in the anchor's window.
bool escapeCounts(const KeyPress& press);

// The chooser's search field: Down moves the highlight by +1, Up by −1.
std::optional<int> searchArrowStep(const KeyPress& press);

// An estimate field: Up steps the estimate by +1, Down by −1.
std::optional<int> estimateArrowStep(const KeyPress& press);

} // namespace drevan
