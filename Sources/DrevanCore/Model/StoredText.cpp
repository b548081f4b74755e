#include "DrevanCore/Model/StoredText.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace drevan {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Offset of the first ill-formed sequence, or the size when there is none.
std::size_t firstInvalid(std::string_view bytes) noexcept {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        // U8_NEXT takes int32_t offsets; feed it a window of at most four bytes.
        const auto window = static_cast<int32_t>(bytes.size() - i < 4 ? bytes.size() - i : 4);
        int32_t j = 0;
        UChar32 c = 0;
        U8_NEXT(data + i, j, window, c);
        if (c < 0)
            return i;
        i += static_cast<std::size_t>(j);
    }
    return bytes.size();
}

} // namespace

bool isValidUTF8(std::string_view bytes) noexcept {
    return firstInvalid(bytes) == bytes.size();
}

std::string repairedUTF8(std::string_view bytes) {
    std::size_t bad = firstInvalid(bytes);
    if (bad == bytes.size())
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    out.append(bytes.substr(0, bad));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::size_t i = bad;
    while (i < bytes.size()) {
        if (data[i] < 0x80) {
            out.push_back(static_cast<char>(data[i]));
            ++i;
            continue;
        }
        const auto window = static_cast<int32_t>(bytes.size() - i < 4 ? bytes.size() - i : 4);
        int32_t j = 0;
        UChar32 c = 0;
        U8_NEXT(data + i, j, window, c);
        if (c < 0)
            out.append(kReplacement);
        else
            out.append(bytes.substr(i, static_cast<std::size_t>(j)));
        i += static_cast<std::size_t>(j);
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
