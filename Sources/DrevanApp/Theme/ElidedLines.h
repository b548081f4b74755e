#pragma once

#include <QStringList>

#include <cstdint>

class QFont;

namespace drevan {

// The lines `text` takes in `font` wrapped at `width` (at word boundaries, anywhere within a word too long
// for a line), at most `maxLines` of them. When text is left over, the last line holds the rest cut short
// with "…", so a text cut for room always says so; a text that fits comes back whole. Empty for an empty
// text, a width or a line count of zero.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines);

// How many texts `elidedLines` has laid out on this thread: the work the caches in front of it (a title's
// lines at each width) are there to save, which a page of a few hundred goals otherwise does thousands of
// times.
std::uint64_t elidedLinesLaidOut();

} // namespace drevan
