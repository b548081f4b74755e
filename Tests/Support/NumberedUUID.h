#pragma once

#include "DrevanCore/Model/UUID.h"

#include <cstdint>

namespace drevan::testing {

// A predictable version-4 identifier: `family` in the first byte and `n` in the last four, so the lower-case
// texts of one family sort by `n`.
inline UUID numberedUUID(std::uint8_t family, std::uint32_t n) {
    UUID::Bytes bytes{};
    bytes[0] = family;
    bytes[6] = 0x40;
    bytes[8] = 0x80;
    bytes[12] = static_cast<std::uint8_t>(n >> 24);
    bytes[13] = static_cast<std::uint8_t>(n >> 16);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    return UUID(bytes);
}

} // namespace drevan::testing
