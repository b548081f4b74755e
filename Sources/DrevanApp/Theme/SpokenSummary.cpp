/*
 * Builds screen-reader text by plain string joining, keeping no state.
 */
#include "DrevanApp/Theme/SpokenSummary.h"

namespace drevan {

QString spokenSummary(const QStringList& sentences) {
    QString summary;
    for (const QString& part : sentences) {
        const QString sentence = part.trimmed();
        if (sentence.isEmpty())
            continue;
        if (!summary.isEmpty())
            summary += QLatin1Char(' ');
        summary += sentence;
        // The empty check above leaves at least one character. For example, {"Done", " ",
        // "Ready!"} gives "Done. Ready!".
        const QChar last = sentence.back();
        if (last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?'))
            summary += QLatin1Char('.');
    }
    return summary;
}

QString spokenFact(const QString& label, const QString& value) {
    return label + QLatin1Char(' ') + value;
}

} // namespace drevan
