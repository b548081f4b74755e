/*
 * Finds, in a screen reader's spoken lines, the line that completes a control's reading, and picks
 * the line a window's focus is heard from; focusHeardFrom's result is what a test passes to
 * heardWhole as `from`.
 */
#include "SpokenFocus.h"

#include <algorithm>

namespace drevan::testing {

bool isKeyEcho(const QString& line) {
    return line.endsWith(QLatin1Char(' '));
}

std::optional<std::size_t> heardWhole(const QStringList& said, const QString& name, const QStringList& then,
                                      std::size_t from) {
    const QStringList lines = from < std::size_t(said.size()) ? said.mid(qsizetype(from)) : QStringList();
    std::optional<std::size_t> named;
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size() && !named; ++i) {
        if (isKeyEcho(lines[i]))
            continue;
        // An empty name matches the first line that is not echo; `at` keeps where the name starts
        // on that line.
        at = name.isEmpty() ? 0 : lines[i].indexOf(name);
        if (at >= 0)
            named = std::size_t(i);
    }
    if (!named)
        return std::nullopt;
    std::size_t whole = *named;
    for (const QString& part : then) {
        if (part.isEmpty())
            continue;
        std::optional<std::size_t> found;
        for (std::size_t i = *named; i < std::size_t(lines.size()) && !found; ++i)
            if (lines[qsizetype(i)].indexOf(part, i == *named ? at + name.size() : 0) >= 0)
                found = i;
        if (!found)
            return std::nullopt;
        whole = std::max(whole, *found);
    }
    return from + whole;
}

std::optional<std::size_t> focusHeardFrom(const KeyboardGiven& given, std::size_t announced) {
    if (announced > given.announced)
        return given.mark;
    if (given.hadIt && given.announced > 0)
        return given.before;
    return std::nullopt;
}

} // namespace drevan::testing
