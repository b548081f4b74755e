#include "DrevanApp/Theme/ShrinkingPart.h"

#include <algorithm>

namespace drevan {

int fittedPartSize(std::optional<int> room, int asked, int current, ShrinkingPart part) {
    if (!room)
        return part.full;
    // The content asks for the same with the part at any size, less the part's own height: what it asks
    // with the part at its full size is `asked` grown by what the part lacks of that size.
    const int lacking = asked + (part.full - current) - *room;
    return std::clamp(part.full - std::max(lacking, 0), part.least, part.full);
}

} // namespace drevan
