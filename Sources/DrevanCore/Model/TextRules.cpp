/*
 * Runs the Unicode text rules through ICU in three ways: byte walks with U8_NEXT for code-point
 * checks and trimming, UnicodeString conversion for normalization and case folding, and a
 * UText-backed break iterator for grapheme clusters. Functions that hand text to ICU first bound
 * its length with checkedLength, and ICU status codes go through check, so both kinds of failure
 * surface as DrevanError::database. No state is shared, and each call fetches its normalizer anew.
 */
#include "DrevanCore/Model/TextRules.h"

#include "DrevanCore/Model/DrevanError.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <limits>
#include <memory>

namespace drevan::text {

namespace {

// Only error codes throw: U_FAILURE is false for U_ZERO_ERROR and for ICU warnings, which pass
// silently, and the message carries ICU's own error name.
void check(UErrorCode status) {
    if (U_FAILURE(status))
        throw DrevanError::database(std::string("Text could not be processed: ") + u_errorName(status));
}

// ICU takes int32_t lengths; longer texts cannot come from a SQLite row or a user's field.
int32_t checkedLength(std::string_view utf8) {
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw DrevanError::database("Text is too long to process.");
    return static_cast<int32_t>(utf8.size());
}

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), checkedLength(utf8)));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Walks the code points of UTF-8 text; an ill-formed sequence (maximal subpart) reads as U+FFFD.
template <typename Visit> void forEachCodePoint(std::string_view utf8, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = checkedLength(utf8);
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past one code point or one ill-formed maximal subpart, so [start, i) is
        // the byte range handed to visit; a visit that returns false ends the walk early.
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            c = 0xFFFD;
        if (!visit(static_cast<char32_t>(c), start, i))
            return;
    }
}

bool isASCII(std::string_view utf8) {
    for (unsigned char c : utf8)
        if (c >= 0x80)
            return false;
    return true;
}

const icu::Normalizer2& normalizer(UNormalization2Mode mode) {
    UErrorCode status = U_ZERO_ERROR;
    // Both modes use ICU's built-in nfc data: UNORM2_COMPOSE gives NFC and UNORM2_DECOMPOSE gives
    // NFD. ICU owns the returned instance, so it is never deleted here.
    const icu::Normalizer2* instance = icu::Normalizer2::getInstance(nullptr, "nfc", mode, status);
    check(status);
    return *instance;
}

} // namespace

std::vector<std::string_view> graphemeClusters(std::string_view utf8) {
    std::vector<std::string_view> clusters;
    if (utf8.empty())
        return clusters;
    const int32_t length = checkedLength(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // The UText reads the caller's bytes without copying them, so the returned views point into
    // `utf8` and are valid only as long as it is.
    icu::LocalUTextPointer ut(utext_openUTF8(nullptr, utf8.data(), length, &status));
    check(status);
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    check(status);
    it->setText(ut.getAlias(), status);
    check(status);
    // Boundaries are native indexes, that is byte offsets into the UTF-8 text.
    int32_t start = it->first();
    // Each boundary from next() closes the cluster that began at the previous one. Example: e,
    // U+0301, x (4 bytes) gives boundaries 0, 3, 4, so one 3-byte cluster and one 1-byte cluster.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
        clusters.push_back(
            utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
        start = end;
    }
    return clusters;
}

std::size_t graphemeCount(std::string_view utf8) {
    // Example for the ICU-free path: "a\r\nb" has 4 bytes and one CR LF pair, so the count is 3.
    if (isASCII(utf8)) {
        // In ASCII only CR LF joins two code points into one character.
        std::size_t count = utf8.size();
        for (std::size_t i = 1; i < utf8.size(); ++i)
            if (utf8[i - 1] == '\r' && utf8[i] == '\n')
                --count;
        return count;
    }
    return graphemeClusters(utf8).size();
}

std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](char32_t c, int32_t, int32_t) {
        out.push_back(c);
        return true;
    });
    return out;
}

bool isWhiteSpace(char32_t codePoint) noexcept {
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint)) != 0;
}

std::string trimWhiteSpace(std::string_view utf8) {
    // first uses the size as a "not found" mark, and last becomes the end byte of the latest
    // non-white code point. Example: "  hi " gives first 2 and last 4, so "hi". Empty or all-white
    // text returns empty.
    std::size_t first = utf8.size();
    std::size_t last = 0;
    forEachCodePoint(utf8, [&](char32_t c, int32_t start, int32_t end) {
        if (!isWhiteSpace(c)) {
            if (first == utf8.size())
                first = static_cast<std::size_t>(start);
            last = static_cast<std::size_t>(end);
        }
        return true;
    });
    if (first == utf8.size())
        return {};
    return std::string(utf8.substr(first, last - first));
}

bool isControl(char32_t codePoint) noexcept {
    return u_charType(static_cast<UChar32>(codePoint)) == U_CONTROL_CHAR;
}

bool isFormat(char32_t codePoint) noexcept {
    return u_charType(static_cast<UChar32>(codePoint)) == U_FORMAT_CHAR;
}

bool containsControlOrFormat(std::string_view utf8) {
    bool found = false;
    forEachCodePoint(utf8, [&](char32_t c, int32_t, int32_t) {
        // found holds only the latest code point's result, but the walk stops the moment it is
        // true, so it ends true exactly when some code point matched; empty text gives false.
        found = isControl(c) || isFormat(c);
        return !found;
    });
    return found;
}

bool isLineBreak(char32_t codePoint) noexcept {
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

std::string nfc(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = normalizer(UNORM2_COMPOSE).normalize(toUnicode(utf8), status);
    check(status);
    return toUTF8(normalized);
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    return nfc(a) == nfc(b);
}

std::string caseFolded(std::string_view utf8) {
    icu::UnicodeString text = toUnicode(utf8);
    text.foldCase(U_FOLD_CASE_DEFAULT);
    return toUTF8(text);
}

std::string caseAndDiacriticFolded(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = normalizer(UNORM2_DECOMPOSE).normalize(toUnicode(utf8), status);
    check(status);
    icu::UnicodeString stripped;
    // Steps through the NFD text one code point at a time, one or two UTF-16 units by U16_LENGTH.
    // Only Mn marks are dropped, so spacing and enclosing marks stay. Example: "É" becomes E plus
    // U+0301, loses the mark, then folds to "e".
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    // Recomposing after stripping and folding gives texts that differ only in composition the same
    // key.
    const icu::UnicodeString composed = normalizer(UNORM2_COMPOSE).normalize(stripped, status);
    check(status);
    return toUTF8(composed);
}

bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b) {
    return caseAndDiacriticFolded(a) == caseAndDiacriticFolded(b);
}

} // namespace drevan::text
