#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {

// Unicode text rules over ICU. Every function takes and returns UTF-8; ill-formed input bytes are read
// as U+FFFD. None of them throws except std::bad_alloc and, for an ICU failure that valid input never
// causes, DrevanError::database.
namespace text {

// The user-perceived characters (extended grapheme clusters) of the text, as slices of it, in order.
std::vector<std::string_view> graphemeClusters(std::string_view utf8);
// How many user-perceived characters (extended grapheme clusters) the text has.
std::size_t graphemeCount(std::string_view utf8);

// The code points of the text in order; each ill-formed sequence gives one U+FFFD.
std::u32string codePoints(std::string_view utf8);

// Whether the code point has the Unicode White_Space property (spaces, tab, line and paragraph
// separators, U+000A ... U+000D, U+0085).
bool isWhiteSpace(char32_t codePoint) noexcept;
// The text without leading and trailing White_Space code points.
std::string trimWhiteSpace(std::string_view utf8);

// General category Cc (control).
bool isControl(char32_t codePoint) noexcept;
// General category Cf (format).
bool isFormat(char32_t codePoint) noexcept;
// Whether any code point of the text is in Cc or Cf.
bool containsControlOrFormat(std::string_view utf8);
// Line breaks as the text rules see them: U+000A ... U+000D, U+0085, U+2028 and U+2029.
bool isLineBreak(char32_t codePoint) noexcept;

// Normalization Form C.
std::string nfc(std::string_view utf8);
// Whether both texts are canonically equivalent (equal after NFC).
bool canonicallyEquivalent(std::string_view a, std::string_view b);

// Full Unicode default case folding, locale independent (the same under "en_US_POSIX"): no diacritic or
// width folding.
std::string caseFolded(std::string_view utf8);
// Case folded and without combining diacritical marks (canonical decomposition, nonspacing marks
// removed), recomposed to NFC: the key under which two texts compare without regard to case and
// diacritics.
std::string caseAndDiacriticFolded(std::string_view utf8);
// Whether two texts are equal when case and diacritics are disregarded.
bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b);

} // namespace text
} // namespace drevan
