/*
 * Makes, parses and prints 128-bit identifiers. random fills 16 bytes from getrandom and stamps
 * the version-4 and variant bits. parse reads the 8-4-4-4-12 text through a 256-entry digit table.
 * The four printers share one formatter, which puts dashes before bytes 4, 6, 8 and 10 and uses
 * either the lower-case or the upper-case digit set.
 */
#include "DrevanCore/Model/UUID.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace drevan {

namespace {

constexpr std::size_t kTextLength = 36;

// Every byte value maps to -1 except '0'–'9', 'a'–'f' and 'A'–'F', which map to 0 through 15.
constexpr std::array<std::int8_t, 256> makeHexTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<std::int8_t>(10 + i);
        table['A' + i] = static_cast<std::int8_t>(10 + i);
    }
    return table;
}
constexpr auto kHexValues = makeHexTable();
// Where each byte's two digits start in the 8-4-4-4-12 form.
constexpr std::array<std::size_t, 16> kDigitPositions{0,  2,  4,  6,  9,  11, 14, 16,
                                                      19, 21, 24, 26, 28, 30, 32, 34};

constexpr const char* kLowerDigits = "0123456789abcdef";
constexpr const char* kUpperDigits = "0123456789ABCDEF";

void append(std::string& out, const UUID::Bytes& bytes, const char* digits) {
    // 16 bytes give 32 digits plus 4 dashes, which is exactly kTextLength, so the buffer needs no
    // terminator.
    char text[kTextLength];
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[n++] = '-';
        text[n++] = digits[bytes[i] >> 4];
        text[n++] = digits[bytes[i] & 0x0f];
    }
    out.append(text, n);
}

std::string format(const UUID::Bytes& bytes, const char* digits) {
    std::string text;
    text.reserve(kTextLength);
    append(text, bytes, digits);
    return text;
}

} // namespace

UUID UUID::random() {
    Bytes bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom can return fewer bytes than asked for or fail with EINTR, so the loop retries
        // until all 16 bytes are filled; any other error throws std::system_error.
        const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(n);
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return UUID(bytes);
}

// Table-driven: reading the whole history parses two or three identifiers per row.
std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != kTextLength || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    Bytes bytes{};
    int invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = kHexValues[static_cast<unsigned char>(text[kDigitPositions[i]])];
        const int low = kHexValues[static_cast<unsigned char>(text[kDigitPositions[i] + 1])];
        // Every table entry is -1 or 0–15, so invalid turns negative as soon as any of the 32
        // digits is not hexadecimal. The masks keep each byte well defined meanwhile, and such a
        // result is discarded.
        invalid |= high | low;
        bytes[i] = static_cast<std::uint8_t>(((high & 0x0f) << 4) | (low & 0x0f));
    }
    if (invalid < 0)
        return std::nullopt;
    return UUID(bytes);
}

std::string UUID::lowercased() const {
    return format(bytes_, kLowerDigits);
}
std::string UUID::uppercased() const {
    return format(bytes_, kUpperDigits);
}
void UUID::appendLowercased(std::string& out) const {
    append(out, bytes_, kLowerDigits);
}
void UUID::appendUppercased(std::string& out) const {
    append(out, bytes_, kUpperDigits);
}

} // namespace drevan
