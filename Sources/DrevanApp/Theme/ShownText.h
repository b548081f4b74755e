#pragma once

#include <QString>

namespace drevan {

// A goal title or project name as the views lay it out. The store keeps titles to 200 characters and names
// to 48, but another version or another program can store far longer ones; text layout costs grow with the
// whole text, not with the lines shown, so such a text is cut here, at a character boundary and with an
// ellipsis, before any view measures it. The limit is more than two lines of the widest title the app
// shows can hold. What is stored is never changed.
inline constexpr qsizetype kShownTextCharacters = 1000;

// `text` unchanged when it has at most `kShownTextCharacters` characters (grapheme clusters), else its
// first `kShownTextCharacters - 1` characters followed by "…".
QString shownText(const QString& text);

} // namespace drevan
