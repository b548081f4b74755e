#include "DrevanCore/Store/ProgressRows.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>

namespace drevan {

namespace {

// Hexadecimal digit values; 16 marks an upper-case digit, -1 anything else.
constexpr std::array<std::int8_t, 256> makeDigits() {
    std::array<std::int8_t, 256> digits{};
    for (auto& d : digits)
        d = -1;
    for (int c = '0'; c <= '9'; ++c)
        digits[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        digits[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        digits[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(16 + c - 'A' + 10);
    return digits;
}
constexpr std::array<std::int8_t, 256> kDigits = makeDigits();

// Where each byte's two digits start in the 8-4-4-4-12 text.
constexpr std::array<std::uint8_t, 16> kOffsets = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

} // namespace

std::optional<UUID> parseUUIDText(std::string_view text, bool lowerCaseOnly) noexcept {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    UUID::Bytes bytes{};
    int seen = 0; // every digit's value or'ed: negative for a non-digit, bit 4 set for an upper-case one
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = kDigits[static_cast<unsigned char>(text[kOffsets[i]])];
        const int low = kDigits[static_cast<unsigned char>(text[kOffsets[i] + 1])];
        seen |= high | low;
        bytes[i] = static_cast<std::uint8_t>(((high & 15) << 4) | (low & 15));
    }
    if (seen < 0 || (lowerCaseOnly && (seen & 16)))
        return std::nullopt;
    return UUID(bytes);
}

std::string_view columnText(sqlite3_stmt* statement, int column) noexcept {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return std::string_view(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

} // namespace drevan
