#pragma once

#include "DrevanCore/Model/Models.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace drevan {

// What a search looks in: the goal title and the project label, in that order, joined by one space, leaving
// out whichever is absent.
QString sessionSearchText(const SessionRecord& session);

// Letter case folded as the locale folds it: full Unicode case folding, with Turkish and Azerbaijani keeping
// dotted and dotless i apart. Accents, width and spaces stay as they are.
QString foldedForSearch(QStringView text, const QLocale& locale);

// Each session's search text folded once per history, so that a keystroke folds only the search text and
// scans. The history positions it answers for are those of the span last passed to `ensureBuilt`.
class SessionSearchIndex final {
public:
    // The next search folds the history again (call it whenever the history is replaced).
    void invalidate() { built_ = false; }
    // Folds every session of the history unless that was done since the last `invalidate` under the same
    // locale. Texts folded before are reused.
    void ensureBuilt(std::span<const SessionRecord> history, const QLocale& locale);
    // The folded search text of the session at that history position. Only after `ensureBuilt`.
    const QString& folded(std::size_t position) const { return folded_[position]; }
    // The folded search text of any session, history or not.
    QString foldedFor(const SessionRecord& session, const QLocale& locale);
    // How many texts have gone through the case folding so far.
    std::int64_t foldCount() const noexcept { return foldCount_; }

private:
    void useLocale(const QLocale& locale);
    const QString& memoized(const QString& text);

    bool built_ = false;
    bool turkic_ = false;
    QLocale locale_{QLocale::c()};
    std::vector<QString> folded_;
    QHash<QString, QString> memo_; // search text -> folded text; many sessions share their goal and project
    std::int64_t foldCount_ = 0;
};

} // namespace drevan
