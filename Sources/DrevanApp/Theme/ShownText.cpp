#include "DrevanApp/Theme/ShownText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace drevan {

QString shownText(const QString& text) {
    // A character is at least one code unit: a short text needs no walk.
    if (text.size() <= kShownTextCharacters)
        return text;
    // The characters are found in a window at the start, so a long text is never walked to its end; the
    // window holds the limit's characters unless a few of them are hundreds of code units long.
    const qsizetype window = std::min(text.size(), 16 * kShownTextCharacters);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, QStringView(text).left(window));
    qsizetype counted = 0;
    qsizetype cut = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        if (next == window) {
            if (window == text.size())
                return text; // it ends within the limit
            break;
        }
        if (counted == kShownTextCharacters - 1)
            break;
        ++counted;
        cut = next;
    }
    return text.left(cut) + QChar(0x2026);
}

} // namespace drevan
