#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace drevan {

// The whole number a finite double holds, when it lies inside the signed 64-bit range. Both bounds are
// exact doubles: -2^63 converts, 2^63 is one past the largest value, and everything below it converts
// without overflow. Decoders use it to accept a whole number written with a fraction part ("3.0").
inline std::optional<std::int64_t> wholeInt64(double d) noexcept {
    if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return static_cast<std::int64_t>(d);
    return std::nullopt;
}

} // namespace drevan
