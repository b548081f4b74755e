#pragma once

#include <QString>

#include <limits>
#include <optional>

namespace drevan {

// A whole decimal number as update feeds write them: an optional leading '+' or '-', then ASCII digits
// only, within [minimum, maximum]. None for anything else (spaces, fractions, other scripts' digits).
inline std::optional<qint64> parseUpdateNumber(const QString& text,
                                               qint64 minimum = std::numeric_limits<qint64>::min(),
                                               qint64 maximum = std::numeric_limits<qint64>::max()) {
    const qsizetype start = (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
    if (start == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

} // namespace drevan
