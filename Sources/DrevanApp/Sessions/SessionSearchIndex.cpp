/*
 * Folds letter case for search: plain ASCII is lowered directly, and anything else goes through
 * ICU, keeping dotted and dotless i apart under Turkish and Azerbaijani. SessionSearchIndex keeps
 * one folded text per history position and a memo from raw search text to folded text, so sessions
 * that share a goal and project are folded once. A locale change that switches the Turkic rule
 * drops both; a change that keeps the rule keeps them.
 */
#include "DrevanApp/Sessions/SessionSearchIndex.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace drevan {

namespace {

bool foldsTurkic(const QLocale& locale) {
    return locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
}

bool isASCII(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString fold(QStringView text, bool turkic) {
    // Plain ASCII folds to its lower case everywhere but under the Turkic rule for I.
    if (!turkic && isASCII(text))
        return text.toString().toLower();
    icu::UnicodeString folded(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
    folded.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    // Full folding can change the length (ß folds to "ss"), so the result takes the folded
    // buffer's own length.
    return QString(reinterpret_cast<const QChar*>(folded.getBuffer()), folded.length());
}

} // namespace

QString sessionSearchText(const SessionRecord& session) {
    QString text;
    if (session.goalTitle)
        text = QString::fromStdString(*session.goalTitle);
    if (session.projectLabel) {
        if (session.goalTitle)
            text += QLatin1Char(' ');
        text += QString::fromStdString(*session.projectLabel);
    }
    return text;
}

QString foldedForSearch(QStringView text, const QLocale& locale) {
    return fold(text, foldsTurkic(locale));
}

// Only the Turkic flag changes what fold produces, so other locale changes keep the memo and the
// built index.
void SessionSearchIndex::useLocale(const QLocale& locale) {
    if (locale == locale_)
        return;
    const bool turkic = foldsTurkic(locale);
    if (turkic != turkic_) {
        memo_.clear();
        built_ = false;
    }
    turkic_ = turkic;
    locale_ = locale;
}

const QString& SessionSearchIndex::memoized(const QString& text) {
    auto found = memo_.find(text);
    if (found == memo_.end()) {
        ++foldCount_;
        found = memo_.insert(text, fold(text, turkic_));
    }
    return found.value();
}

void SessionSearchIndex::ensureBuilt(std::span<const SessionRecord> history, const QLocale& locale) {
    useLocale(locale);
    // The index is reused only when its length still matches the history; a history replaced by
    // one of the same length needs invalidate().
    if (built_ && folded_.size() == history.size())
        return;
    // Texts of sessions that were deleted meanwhile would otherwise stay for the life of the page.
    if (memo_.size() > 2 * static_cast<qsizetype>(history.size()) + 64)
        memo_.clear();
    folded_.clear();
    folded_.reserve(history.size());
    for (const auto& session : history)
        folded_.push_back(memoized(sessionSearchText(session)));
    built_ = true;
}

// Returns a copy, so the result still holds after a later call clears the memo.
QString SessionSearchIndex::foldedFor(const SessionRecord& session, const QLocale& locale) {
    useLocale(locale);
    return memoized(sessionSearchText(session));
}

} // namespace drevan
