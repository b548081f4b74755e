/*
 * Picks one axis's scroll start by comparing the span with the visible range.
 */
#include "DrevanApp/Theme/RevealGeometry.h"

#include <algorithm>

namespace drevan {

int revealedViewStart(int viewStart, int viewLength, int spanStart, int spanLength, int maximum) noexcept {
    int start = viewStart;
    if (spanLength > viewLength || spanStart < viewStart)
        start = spanStart;
    else if (spanStart + spanLength > viewStart + viewLength)
        start = spanStart + spanLength - viewLength;
    // A negative maximum counts as zero, so the result is never negative.
    return std::clamp(start, 0, std::max(maximum, 0));
}

} // namespace drevan
