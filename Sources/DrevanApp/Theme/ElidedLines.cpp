/*
 * Wraps text with QTextLayout one line at a time up to the limit, folds any remainder into an
 * elided last line, and counts per thread how many texts it has laid out.
 */
#include "DrevanApp/Theme/ElidedLines.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

namespace drevan {

namespace {

thread_local std::uint64_t laidOut = 0;

} // namespace

std::uint64_t elidedLinesLaidOut() {
    return laidOut;
}

QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    // The count comes after the early return, so empty text, a zero width or a zero line count is
    // not counted as a layout.
    ++laidOut;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const qsizetype end = line.textStart() + line.textLength();
        // This branch runs only on the last allowed line when text is left after it; a text that
        // ends within the limit keeps its lines as laid out.
        if (i == maxLines - 1 && end < text.size()) {
            // The last line takes the rest, cut where it no longer fits; the sign follows the last word
            // left rather than a space.
            QString last =
                QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            static const QString ellipsis(QChar(0x2026));
            // Moves the ellipsis past any trailing space, so "read the …" becomes "read the…".
            if (last.endsWith(ellipsis))
                last = last.chopped(1).trimmed() + ellipsis;
            lines << last;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace drevan
