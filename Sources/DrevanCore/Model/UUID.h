#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace drevan {

// A 128-bit identifier. The database keeps it as lower-case text; the standard text form (JSON export,
// presence files, rank state) is upper-case.
class UUID final {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr UUID() = default;
    constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // A random version-4 identifier from the kernel's random source.
    static UUID random();
    // Accepts exactly the 36-character 8-4-4-4-12 form, hexadecimal digits in either case.
    static std::optional<UUID> parse(std::string_view text);

    std::string lowercased() const;
    std::string uppercased() const;
    // The same texts appended to `out`, for writers that build large outputs.
    void appendLowercased(std::string& out) const;
    void appendUppercased(std::string& out) const;
    const Bytes& bytes() const noexcept { return bytes_; }

    friend constexpr auto operator<=>(const UUID&, const UUID&) = default;
    friend constexpr bool operator==(const UUID&, const UUID&) = default;

private:
    Bytes bytes_{};
};

// Makes identifiers; injected so tests can predict them.
using UUIDMaker = std::function<UUID()>;

} // namespace drevan

template <> struct std::hash<drevan::UUID> {
    std::size_t operator()(const drevan::UUID& id) const noexcept {
        std::size_t h = 0;
        for (auto b : id.bytes())
            h = h * 131 + b;
        return h;
    }
};
