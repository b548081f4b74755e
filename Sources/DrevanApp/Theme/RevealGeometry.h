#pragma once

namespace drevan {

// Where a scrolled view starts along one axis so that a span of its content shows: unmoved where the span
// shows whole already; else the least scrolling that shows it whole; a span longer than the view shows
// from its start (a control's top and leading edge hold its name). The result lies within 0 and `maximum`,
// the farthest the view scrolls. All in the content's coordinates.
int revealedViewStart(int viewStart, int viewLength, int spanStart, int spanLength, int maximum) noexcept;

} // namespace drevan
