#include "DrevanCore/Model/StoredText.h"

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace drevan {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length in bytes of the sequence that starts at `i`, negative when that sequence is ill-formed (its
// magnitude is then how many bytes U+FFFD stands for).
std::ptrdiff_t sequenceAt(std::string_view bytes, std::size_t i) noexcept {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (data[i] < 0x80)
        return 1;
    // U8_NEXT takes int32_t offsets; feed it a window of at most four bytes.
    const auto window = static_cast<int32_t>(bytes.size() - i < 4 ? bytes.size() - i : 4);
    int32_t length = 0;
    UChar32 c = 0;
    U8_NEXT(data + i, length, window, c);
    return c < 0 ? -std::ptrdiff_t{length} : std::ptrdiff_t{length};
}

// Offset of the first ill-formed sequence, or the size when there is none.
std::size_t firstInvalid(std::string_view bytes) noexcept {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto length = sequenceAt(bytes, i);
        if (length < 0)
            return i;
        i += static_cast<std::size_t>(length);
    }
    return bytes.size();
}

} // namespace

bool isValidUTF8(std::string_view bytes) noexcept {
    return firstInvalid(bytes) == bytes.size();
}

std::string repairedUTF8(std::string_view bytes) {
    std::size_t i = firstInvalid(bytes);
    if (i == bytes.size())
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    out.append(bytes.substr(0, i));
    while (i < bytes.size()) {
        const auto length = sequenceAt(bytes, i);
        const auto size = static_cast<std::size_t>(length < 0 ? -length : length);
        if (length < 0)
            out.append(kReplacement);
        else
            out.append(bytes.substr(i, size));
        i += size;
    }
    return out;
}

std::string storedText(std::string_view bytes) {
    const auto nul = bytes.find('\0');
    return repairedUTF8(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

std::string storedText(const void* bytes, std::size_t length) {
    if (bytes == nullptr || length == 0)
        return {};
    return storedText(std::string_view(static_cast<const char*>(bytes), length));
}

} // namespace drevan
