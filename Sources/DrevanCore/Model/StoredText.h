#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drevan {

// Text as read from a database column, made into valid UTF-8 so every writer downstream (JSON above
// all) gets well-formed text: it ends at the first NUL, and each ill-formed UTF-8 sequence (each maximal
// subpart, as the Unicode standard recommends) becomes U+FFFD. Never throws except std::bad_alloc.
std::string storedText(const void* bytes, std::size_t length);
std::string storedText(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (NUL bytes allowed). Never throws.
bool isValidUTF8(std::string_view bytes) noexcept;

// Each ill-formed UTF-8 sequence replaced by U+FFFD; NUL bytes are kept. Never throws except
// std::bad_alloc.
std::string repairedUTF8(std::string_view bytes);

} // namespace drevan
