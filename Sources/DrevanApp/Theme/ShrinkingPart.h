#pragma once

#include <optional>

namespace drevan {

// The one part of a view that gives way where the view is lower than its content (the timer's ring, a
// first-run step's artwork): at its full size where the room holds the content, else as much smaller as the
// content is too high, never below its least size; what is still too high then scrolls. Sizes along the
// view's height, which the part's own height adds to one for one.
struct ShrinkingPart final {
    int full;
    int least;
};

// The part's size in a view that may be `room` high, whose content asks for `asked` with the part `current`
// high now. With no room known, the full size.
int fittedPartSize(std::optional<int> room, int asked, int current, ShrinkingPart part);

} // namespace drevan
